#include "platform/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

extern char** environ;

namespace plat {
namespace {

bool Spawn(const std::string& program, bool searchPath, const std::vector<std::string>& arguments,
           const std::string& workingDir) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The child starts in its own folder; posix_spawn has no portable "chdir" step
    // before glibc 2.29's extension, so a short-lived fork does it.
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Detach from our process group so the child outlives the game's exit.
        setsid();
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(127);
        if (searchPath)
            execvp(program.c_str(), argv.data());
        else
            execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The child is not waited for; it is reaped automatically.
    return true;
}

struct IgnoreChildren {
    IgnoreChildren() {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sa.sa_flags = SA_NOCLDWAIT;
        sigaction(SIGCHLD, &sa, nullptr);
    }
};

}  // namespace

bool OpenWithDesktop(const std::string& utf8Target) {
    static IgnoreChildren reaper;
    return Spawn("xdg-open", true, {utf8Target}, "");
}

bool StartProgram(const std::string& nativeProgram, const std::vector<std::string>& arguments,
                  const std::string& nativeWorkingDir) {
    static IgnoreChildren reaper;
    if (access(nativeProgram.c_str(), X_OK) != 0) return false;
    return Spawn(nativeProgram, false, arguments, nativeWorkingDir);
}

}  // namespace plat
