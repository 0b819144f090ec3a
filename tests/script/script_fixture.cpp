/*
 * Gives script tests a document of their own and ways to run scripts in it. Set-up writes the
 * game's file layout into a temporary directory, points the application's paths there and builds
 * the document with its stores and script VM. Test source is assembled to bytes, then either
 * loaded straight into a script or packed into the archive that FileInfo.xml names. The run
 * helpers step the VM and turn the document codes it throws into return values.
 */
#include "tests/script/script_fixture.h"

#include <chrono>
#include <thread>

#include "core/win_app.h"
#include "media/wave_manager.h"
#include "platform/message_box.h"
#include "screens/script_host.h"
#include "tests/support/sound_threads.h"
#include "tools/arctool/arc_writer.h"
#include "tools/mestool/mes_assembler.h"

void ScriptFixture::SetUp() {
    dir.Write("savedata/keep", "");
    dir.Write("FileInfo.xml", "<?xml?>\n<GameFile><ScriptArchive><File>" + dir.WindowsPath() +
                                  "script.arc</File></ScriptArchive></GameFile>\n");
    // Empties the recorder, so that boxes left by an earlier test don't count in this one.
    plat::message_box_recorder::Take();
    App().SetProgramPath(dir.WindowsPath() + "vessrane");
    App().InitPaths();
    // The document reaches the hub and the presentations as in the game.
    RegisterScriptHost();
    NewDocument();
}

void ScriptFixture::NewDocument() {
    ReleaseDocument();
    doc = GetDocument();
    doc->CreateFlagStore();
    doc->CreateSaveStores();
    doc->CreateScriptVM();
}

void ScriptFixture::TearDown() {
    ReleaseDocument();
    plat::message_box_recorder::Take();
}

std::vector<uint8_t> ScriptFixture::Asm(const std::string& source) { return AssembleSource(source); }

std::vector<uint8_t> AssembleSource(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The failure is recorded but not fatal: the caller still gets whatever bytes there are.
    if (!mestool::Assemble(source, bytes, &error)) ADD_FAILURE() << "source does not assemble: " << error;
    return bytes;
}

std::shared_ptr<CScript> ScriptFixture::Make(const std::string& source, const std::string& name) {
    auto script = std::make_shared<CScript>();
    script->LoadBytes(name, Asm(source));
    return script;
}

void ScriptFixture::PackScripts(const std::map<std::string, std::string>& sources) {
    std::vector<arctool::Member> members;
    for (const auto& [name, source] : sources) members.push_back({name, Asm(source)});
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(arctool::BuildArchive(members, arctool::Packing::Lzss, archive, &error)) << error;
    dir.Write("script.arc", archive);
}

// Returns the first code thrown, script ends included, without going back to a calling script; -1
// means that maxSteps instructions threw none.
int ScriptFixture::RunUntilCode(int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        try {
            vm().ExecuteInstruction(doc->GetCurrentScript());
        } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
            return code;
        }
    }
    return -1;
}

int ScriptFixture::Run(const std::shared_ptr<CScript>& script, int maxSteps) {
    doc->SetScript(script);
    for (int i = 0; i < maxSteps; ++i) {
        try {
            vm().ExecuteInstruction(doc->GetCurrentScript());
        } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
            // A return drops its local frame before the caller resumes; a plain script end has
            // none to drop here.
            if (code == CPelmorDoc::DOCUMENT_RETURN) doc->PopLocalFrame();
            if (code != CPelmorDoc::DOCUMENT_END_SCRIPT && code != CPelmorDoc::DOCUMENT_RETURN) return code;
            // False means that no caller is left, so the outermost script's own code is the
            // result.
            if (!doc->ReturnFromScript()) return code;
        }
    }
    return -1;
}

std::vector<std::string> ScriptFixture::Messages() {
    std::vector<std::string> texts;
    for (const auto& box : plat::message_box_recorder::Take()) texts.push_back(box.text);
    return texts;
}

void SettleSoundChannels(CPelmorDoc& doc) {
    // One deadline for all lists together, not 20 seconds for each channel.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int list = 0; list < CPelmorDoc::kChannelListCount; ++list) {
        for (auto& channel : doc.GetSoundChannels(static_cast<CPelmorDoc::SoundChannelList>(list))) {
            while (!testing_support::StreamThreadIdle(channel->GetStream())) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a stream thread did not catch up";
                std::this_thread::yield();
            }
        }
    }
}
