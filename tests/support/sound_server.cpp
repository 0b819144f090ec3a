/*
 * Runs a PulseAudio server as a child process and records what is played to it with a second
 * child. The constructor starts the server and waits for its socket; a failure leaves a reason to
 * read instead of a running server. Recording goes to a file in the object's own folder, which is
 * measured while it grows and decoded into samples once the recorder has ended. The folder holds
 * the socket and the recording, so it has to outlive both children.
 */
#include "tests/support/sound_server.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

constexpr char kServer[] = "/usr/bin/pulseaudio";
constexpr char kRecorder[] = "/usr/bin/parec";

// Starts the program with its output and errors thrown away; -1 when it cannot.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    // These pointers lead into args, which the caller keeps alive until the spawn returns.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    // Pointers are taken after the last string is in place, since a growing vector would move the
    // strings and leave them dangling.
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, and searches no PATH, so
    // argv[0] has to be a full path.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Asks the child to stop, reaps it and resets the pid, so a second call does nothing. The guard
// matters: kill with 0 or -1 would signal whole groups of processes.
void End(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

}  // namespace

SoundServer::SoundServer() {
    if (access(kServer, X_OK) != 0 || access(kRecorder, X_OK) != 0) {
        failure_ = "PulseAudio (pulseaudio, pulseaudio-utils) is not installed";
        return;
    }
    // SDL loads the client library itself and unloads it when its audio ends; held loaded,
    // what it keeps for the process keeps the library's name, which the project's leak
    // suppressions know.
    dlopen("libpulse.so.0", RTLD_NOW | RTLD_NODELETE);
    // A home and runtime folder of its own: nothing of a user's session is touched, and no
    // other test's server is met.
    const std::string socket = folder_.File("native");
    // With -n no default script is loaded, leaving the two modules named here. Staying in the
    // foreground keeps this pid the server's own, so End reaches it; the idle time of -1 keeps it
    // up without clients.
    server_ = Spawn({kServer, "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                     "--use-pid-file=no", "--system=no", "-L",
                     "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                     "module-null-sink sink_name=out rate=44100 channels=2"},
                    {"HOME=" + folder_.Path(), "XDG_RUNTIME_DIR=" + folder_.Path(),
                     "XDG_CONFIG_HOME=" + folder_.Path()});
    if (server_ <= 0) {
        failure_ = "PulseAudio did not start";
        return;
    }
    // The socket's appearance is the sign of readiness; 100 rounds of 50 ms allow about 5 seconds.
    for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists(socket)) return;
        if (waitpid(server_, nullptr, WNOHANG) == server_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    End(server_);
    failure_ = "PulseAudio did not come up";
}

SoundServer::~SoundServer() {
    // The recorder is a client of the server, so it goes first.
    End(recorder_);
    End(server_);
}

std::string SoundServer::Address() const { return "unix:" + folder_.File("native"); }

bool SoundServer::StartRecording() {
    if (!Running() || recorder_ > 0) return false;
    recorder_ = Spawn({kRecorder, "--server=" + Address(), "--device=out.monitor", "--raw", "--format=s16le",
                       "--rate=44100", "--channels=2", "--latency-msec=20", folder_.File("heard.raw")},
                      {"HOME=" + folder_.Path()});
    return recorder_ > 0;
}

size_t SoundServer::RecordedBytes() const {
    // Before the recorder has made its file, file_size reports an error as the largest value,
    // which becomes 0 here.
    std::error_code ignored;
    const auto size = std::filesystem::file_size(folder_.File("heard.raw"), ignored);
    return size == static_cast<std::uintmax_t>(-1) ? 0 : static_cast<size_t>(size);
}

std::vector<int16_t> SoundServer::StopRecording() {
    // The recorder must be gone before the file is read, or it could still be growing.
    End(recorder_);
    std::ifstream in(folder_.File("heard.raw"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    // Low byte first: 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives -1. Going through uint8_t keeps
    // a negative char from spreading its sign into the high byte.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
}

}  // namespace testing_support
