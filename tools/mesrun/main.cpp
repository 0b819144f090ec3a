// mesrun: runs a compiled script headless in a document of a game folder.
//
//   mesrun GAMEDIR SCRIPT.mes
//
// The document starts as the game starts it (its Init), with SCRIPT.mes as the start-up
// script: the file at that path (absolute, or from the current folder) when there is
// one, else a loose file of that name in GAMEDIR or a member of its script archive. The
// script runs from pc 0, step by step as the game runs it, until its final opcode 0.
// Then one line is printed per value that differs (type, integer or text) from what it
// was right after Init, in this order and by index:
//
//   sv N = V   system variables        bf N = V   byte flags
//   wf N = V   word flags              vf N = V   value flags
//   tb N = V   temp bytes
//
// V is an integer, or a string in double quotes (UTF-8, with \\ \" \n escaped). Then
// "error: TEXT" for each error the run reported, in order (UTF-8, line breaks as \n).
//
// Exit status: 0 when the run reached its end; 1, with one line on standard error, when
// the script (or the document) could not be loaded; 2, after the report and one line on
// standard error, when the game quit or failed before the script's end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/config_keys.h"
#include "app/exceptions.h"
#include "app/input.h"
#include "app/pelmor_app.h"
#include "app/pelmor_view.h"
#include "app/xml_document.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "render/direct3d_app.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"
#include "script/script.h"

namespace {

const char kUsage[] = "usage: mesrun GAMEDIR SCRIPT.mes";

std::string OneLine(const std::string& sjis) {
    std::string text = plat::SjisToUtf8(sjis), line;
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

std::string Quoted(const std::string& sjis) {
    std::string text = plat::SjisToUtf8(sjis), quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            quoted += {'\\', c};
        else if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

std::string Show(const SCRIPT_VALUE& v) { return v.IsString() ? Quoted(v.text) : std::to_string(v.value); }
std::string Show(uint8_t v) { return std::to_string(v); }
std::string Show(uint16_t v) { return std::to_string(v); }

// An element missing on one side counts as its initial value.
template <typename T>
void Report(std::string& out, const char* kind, const std::vector<T>& before, const std::vector<T>& after) {
    const size_t n = std::max(before.size(), after.size());
    for (size_t i = 0; i < n; ++i) {
        const T a = i < before.size() ? before[i] : T();
        const T b = i < after.size() ? after[i] : T();
        if (!(a == b)) out += std::string(kind) + " " + std::to_string(i) + " = " + Show(b) + "\n";
    }
}

void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int Fail(const std::string& sjisText) {
    std::fprintf(stderr, "mesrun: %s\n", OneLine(sjisText).c_str());
    return 1;
}

// The window, renderer and input that the document's start-up needs, headless.
bool StartFrame(std::string* error) {
    if (!plat::InitVideo(error)) return false;
    CPelmorView* view = GetView();
    view->Create();
    if (HRESULT hr = GetDirect3DApp()->Initialize(); hr != 1) {
        *error = "the renderer did not start";
        return false;
    }
    GetInput()->Create(view->GetHandle());
    return true;
}

void StopFrame() {
    CPelmorApp::DeleteSingletons();
    plat::QuitVideo();
}

// The script at `path` when that names a file: the user's own file, read as it is (the
// game's rule that names from data stay inside its folders is for names from data).
// Null when there is no such file; throws CString (Shift-JIS) when it cannot be had.
std::shared_ptr<CScript> LoadScriptFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!plat::ReadWholeFile(path, bytes, &error))
        throw CString(plat::Utf8ToSjis(path + ": cannot read: " + plat::ErrorText(error)));
    auto script = std::make_shared<CScript>();
    // Named as a script of the game is, by its file name.
    script->LoadBytes(plat::Utf8ToSjis(std::filesystem::path(path).filename().string()), std::move(bytes));
    return script;
}

int Run(const std::string& gameDir, const std::string& scriptName) {
    // A path is taken from the current folder, before the game's folder becomes it.
    std::shared_ptr<CScript> scriptFile;
    try {
        scriptFile = LoadScriptFile(scriptName);
    } catch (const CString& text) {
        return Fail(text);
    }
    std::error_code ec;
    std::filesystem::path game = std::filesystem::canonical(gameDir, ec);
    if (ec || !std::filesystem::is_directory(game)) return Fail(gameDir + ": no such game folder");
    // The game names its files from its own folder.
    if (chdir(game.c_str()) != 0) return Fail(gameDir + ": cannot enter the game folder");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::message_box_recorder::Enable();

    g_App.SetProgramPath(plat::WindowsPath(game.string() + "/") + "vessrane");
    g_App.InitPaths();
    // Only this run sees the setting: the configuration is never written.
    g_App.GetConfigStore()->SetString(config_keys::kStartUpScript.path, plat::Utf8ToSjis(scriptName));

    std::string error;
    if (!StartFrame(&error)) {
        StopFrame();
        return Fail(error);
    }
    CPelmorDoc* doc = nullptr;
    try {
        doc = GetDocument();
        if (scriptFile)
            doc->InitWithStartScript(std::move(scriptFile));
        else
            doc->Init();
    } catch (const CExecException& e) {
        StopFrame();
        return Fail(e.GetText());
    }
    const FLAG_SET before = *doc->GetFlagStore();
    plat::message_box_recorder::Take();

    // The game shows an execution failure as it ends; it counts as an error reported.
    std::string failure;
    std::vector<plat::message_box_recorder::Record> boxes;
    try {
        while (doc->Step() != 0) {
        }
        // The last script's end leaves no script current; a quit leaves it there.
        if (doc->GetCurrentScript()) failure = "the game quit before the script's end";
        boxes = plat::message_box_recorder::Take();
    } catch (const CExecException& e) {
        failure = "the run failed before the script's end";
        boxes = plat::message_box_recorder::Take();
        boxes.push_back({e.GetText(), "", 0});
    }

    const FLAG_SET& after = *doc->GetFlagStore();
    std::string report;
    Report(report, "sv", before.systemVariables, after.systemVariables);
    Report(report, "bf", before.byteFlags, after.byteFlags);
    Report(report, "wf", before.wordFlags, after.wordFlags);
    Report(report, "vf", before.valueFlags, after.valueFlags);
    Report(report, "tb", before.tempBytes, after.tempBytes);
    for (const auto& box : boxes) report += "error: " + OneLine(box.text) + "\n";
    Write(report);
    std::fflush(stdout);
    StopFrame();
    if (!failure.empty()) {
        Fail(failure);
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "mesrun: %s\n", kUsage);
        return 1;
    }
    return Run(argv[1], argv[2]);
}
