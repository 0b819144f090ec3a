// The program's entry: set up the platform, then path and settings set-up, start-up,
// the main loop and exit of the application object.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/pelmor_app.h"
#include "platform/display_connection.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/window.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    // Data files are named relative to the program's folder, as the game expects to be
    // started there.
    std::string program = plat::ProgramFile();
    if (size_t slash = program.find_last_of('/'); slash != std::string::npos && slash > 0)
        if (chdir(program.substr(0, slash).c_str()) != 0) std::perror("chdir");
    // Should the display go away where the program cannot end by its usual way, the
    // settings are still written.
    plat::SetDisplayLostLastWords([] { g_App.SaveBeforeSuddenEnd(); });
    std::string error;
    if (!plat::InitVideo(&error)) {
        g_App.MessageBox(std::string("画面の初期化に失敗しました。\n") + plat::Utf8ToSjis(error), 0x10);
        return 1;
    }
    g_App.SetCommandLine(commandLine);
    g_App.InitPaths();
    if (g_App.InitInstance() == 1) g_App.Run();
    g_App.ExitInstance();
    // The one write of the user configuration, after everything that may change it has
    // stopped; a copy that never held the single-instance lock writes nothing.
    g_App.SaveConfig();
    plat::QuitVideo();
    return 0;
}
