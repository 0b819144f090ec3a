// A document sized as the sample game sizes its flags (with the save-slot table and the
// model's value flags), with a choice history, a save folder of its own, a capture layer
// the test paints, a fixed local time and confirmations answered by the test.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "render/dib.h"
#include "screens/confirm_dialog.h"
#include "screens/load_dialog.h"
#include "screens/save_dialog.h"
#include "screens/save_slot_table.h"
#include "script/choice_history.h"
#include "script/keyed_value_store.h"
#include "script/save_journal.h"
#include "script/value_file.h"
#include "tests/script/script_fixture.h"

// The pages with a capture layer of the test's own in place of the document's.
class TestSaveDialog : public CSaveDialog {
public:
    TestSaveDialog() { capture.Create(1280, 720); }
    ILayer* GetCaptureLayer() override { return &capture; }
    using ISaveLoad::MakeThumbnailBytes;
    CDIB capture;
};

class TestLoadDialog : public CLoadDialog {
public:
    using CLoadDialog::LoadSaveNumber;
};

// What the confirmation runner answers: Create's result and the run's answer.
struct DialogScript {
    int created = 0;
    int answer = 0;
    std::vector<int> kindsAsked;
};
inline DialogScript g_DialogScript;
inline int ScriptedDialog(int kind, int, int* answer) {
    g_DialogScript.kindsAsked.push_back(kind);
    if (g_DialogScript.created == 1) *answer = g_DialogScript.answer;
    return g_DialogScript.created;
}

class SaveFixture : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        SizeFlags(4000, 1000, save_slots::kTableSize, 256);
        doc->CreateChoiceHistory();
        SetTime(2025, 3, 7, 14, 5, 9);
        g_DialogScript = {};
        SetConfirmDialogRunner(ScriptedDialog);
        plat::atomic_file_test::Reset();
        save_journal_test::StopAfterSteps(-1);
        // The pages bind the document when they are made.
        m_Saves = std::make_unique<TestSaveDialog>();
        m_Loads = std::make_unique<TestLoadDialog>();
    }
    void TearDown() override {
        m_Saves.reset();
        m_Loads.reset();
        SetConfirmDialogRunner(nullptr);
        plat::test_clock::ClearLocalTime();
        save_journal_test::StopAfterSteps(-1);
        ScriptFixture::TearDown();
    }

    void SizeFlags(size_t bytes, size_t words, size_t temps, size_t values) {
        flags().byteFlags.resize(bytes);
        flags().wordFlags.resize(words);
        flags().tempBytes.resize(temps);
        flags().valueFlags.resize(values);
    }
    static void SetTime(int year, int month, int day, int hour, int minute, int second) {
        plat::test_clock::SetLocalTime({static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                        static_cast<uint16_t>(day), static_cast<uint16_t>(hour),
                                        static_cast<uint16_t>(minute), static_cast<uint16_t>(second)});
    }

    TestSaveDialog& saves() { return *m_Saves; }
    TestLoadDialog& loads() { return *m_Loads; }
    CSaveSlotTable table() { return CSaveSlotTable(flags().tempBytes); }
    int32_t ValueFlag(size_t i) { return flags().valueFlags[i].value; }

    // Native path of a file of the save folder.
    std::string SavePath(const std::string& name) const { return dir.File("savedata/" + name); }
    bool SaveFileExists(const std::string& name) const { return plat::FileExists(SavePath(name)); }
    std::string SaveFile(const std::string& name) const { return dir.Read("savedata/" + name); }
    // Every file of the save folder with its bytes.
    std::map<std::string, std::string> SaveFolder() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : plat::ListFolder(dir.File("savedata")))
            if (plat::FileExists(SavePath(name))) files[name] = SaveFile(name);
        return files;
    }
    // Removes the files of the save folder but "keep" and those `kept` names.
    void RemoveSaveFiles(const std::function<bool(const std::string&)>& kept = nullptr) const {
        for (const std::string& name : plat::ListFolder(dir.File("savedata"))) {
            if (name == "keep" || (kept && kept(name))) continue;
            EXPECT_EQ(unlink(SavePath(name).c_str()), 0) << name;
        }
    }
    static std::string Number(unsigned n) {
        char text[8];
        std::snprintf(text, sizeof text, "%03u", n);
        return text;
    }

    // Flag file n as read from disk; a failed read fails the test.
    FLAG_SET ReadFlagFile(unsigned n) {
        FLAG_SET set;
        std::vector<uint8_t> bytes;
        const std::string data = SaveFile("FLAG" + Number(n));
        bytes.assign(data.begin(), data.end());
        CValueReader reader(bytes);
        EXPECT_TRUE(set.Read(reader)) << "FLAG" << Number(n) << ": " << reader.GetError();
        return set;
    }
    template <typename T>
    bool ReadFile(const std::string& name, T& into) {
        const std::string data = SaveFile(name);
        std::vector<uint8_t> bytes(data.begin(), data.end());
        CValueReader reader(bytes);
        return !data.empty() && into.Read(reader);
    }

    // Runs a load: the document code it threw, or -1 when it returned.
    template <typename F>
    static int CodeOf(F load) {
        try {
            load();
        } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
            return code;
        }
        return -1;
    }

    std::unique_ptr<TestSaveDialog> m_Saves;
    std::unique_ptr<TestLoadDialog> m_Loads;
};
