// A document with its flag store and script machine over a game folder whose script
// archive the tests fill with assembled scripts, and a small step loop that runs a
// script the way the document's step does (ends, returns from functions).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/pelmor_doc.h"
#include "script/script.h"
#include "script/script_vm.h"
#include "tests/support/temp_dir.h"

// Script source is UTF-8 (test literals are compiled to Shift-JIS unless written u8"").
inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The compiled form of the source; a fault in the source fails the test.
std::vector<uint8_t> AssembleSource(const std::string& source);

// Source of a command family call: the arguments are given in the order the family pops
// them, so they are pushed in reverse, then the sub-command and the family id.
inline std::string FamilyCall(int id, int sub, const std::vector<long long>& args = {}) {
    std::string source;
    for (auto it = args.rbegin(); it != args.rend(); ++it) source += "push " + std::to_string(*it) + "\n";
    return source + "push " + std::to_string(sub) + "\npush " + std::to_string(id) + "\nfamily\n";
}

// Waits until the stream thread of every sound channel of the document has handled what
// the last period mixed by hand signalled.
void SettleSoundChannels(CPelmorDoc& doc);

class ScriptFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the document with a fresh one (flag store, save stores and machine made).
    void NewDocument();

    // The compiled form of the source; a fault in the source fails the test.
    static std::vector<uint8_t> Asm(const std::string& source);
    // A script of those bytes, not yet current.
    static std::shared_ptr<CScript> Make(const std::string& source, const std::string& name = "test.mes");
    // Writes the script archive (Encode on, as the game opens it) with these members.
    void PackScripts(const std::map<std::string, std::string>& sources);

    // Makes the script current and runs it: an end returns to the caller, a function's
    // return frees its frame. Answers the code that stopped it (1 when the last script
    // ended), or -1 when it was still running after `maxSteps` instructions.
    int Run(const std::shared_ptr<CScript>& script, int maxSteps = 10000);
    // Runs instructions of the current script until a code is thrown; answers it.
    int RunUntilCode(int maxSteps = 10000);

    // The message boxes shown since the last call, as their texts.
    static std::vector<std::string> Messages();

    CScriptVM& vm() { return *doc->GetScriptVM(); }
    FLAG_SET& flags() { return *doc->GetFlagStore(); }
    SCRIPT_VALUE Top() { return vm().GetStack().empty() ? SCRIPT_VALUE(-1, -1, "empty") : vm().GetStack().back(); }

    testing_support::TempDir dir;
    CPelmorDoc* doc = nullptr;
};
