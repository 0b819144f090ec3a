/*
 * Starts and waits for child processes, signs test programs and runs the Python update server.
 * Test and server talk through files in one folder: the test writes config.json, the server
 * reports its port in port and its requests in requests.log. The UpdateServer constructor needs
 * its steps in order, certificate, first plan, process, port, and giving up early leaves port_ at
 * 0.
 */
#include "tests/update/update_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace update_test {
namespace {

// Starting a program elsewhere lets the system reap children by itself; waiting for our
// own needs the default handling back for a while.
class DefaultChildHandling {
public:
    DefaultChildHandling() {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sigaction(SIGCHLD, &sa, &saved_);
    }
    ~DefaultChildHandling() { sigaction(SIGCHLD, &saved_, nullptr); }

private:
    struct sigaction saved_ {};
};

pid_t Spawn(const std::vector<std::string>& argv, bool quiet) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (quiet) dup2(null, STDERR_FILENO);
        execvp(args[0], args.data());
        // _exit skips the parent's exit handlers and unflushed streams; 127 is what RunCommand
        // then answers for a program not found.
        _exit(127);
    }
    return pid;
}

// A missing file reads as an empty string, which lets Requests answer an empty list after
// ClearRequests.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int RunCommand(const std::vector<std::string>& argv) {
    // Set before the child starts: one that ended while SIGCHLD was ignored would leave no status
    // for waitpid, and the result would be -1.
    DefaultChildHandling handling;
    pid_t pid = Spawn(argv, true);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForFile(const std::string& path, int ms) {
    // Looks at 0, 10 and so on up to ms itself, so 200 gives 21 looks and 0 still gives one.
    for (int waited = 0; waited <= ms; waited += 10) {
        if (plat::FileExists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

SigningKey::SigningKey() {
    // sodium_init answers 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(publicKey.data(), secretKey);
}

std::string SigningKey::PublicHex() const {
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, publicKey.data(), publicKey.size());
    return hex;
}

std::string SigningKey::Sign(const std::string& payload) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                         secretKey);
    return payload + std::string(reinterpret_cast<const char*>(signature), sizeof signature);
}

// The rename makes the marker appear with its text complete, so a test may read it as soon as
// WaitForFile sees it.
std::string MarkerScript(const std::string& text) {
    // The signature bytes that follow are never read: the script ends first.
    return "#!/bin/sh\necho '" + text + "' > updater-ran.tmp && mv updater-ran.tmp updater-ran\nexit 0\n";
}

UpdateServer::UpdateServer(const std::string& folder) : folder_(folder), cert_(folder + "/cert.pem") {
    std::string key = folder + "/key.pem";
    if (RunCommand({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                    "-out", cert_}) != 0)
        return;
    Configure("{}");
    std::string portFile = folder + "/port";
    pid_ = Spawn({"python3", testing_support::TestDataDir() + "/update_server.py", cert_, key, folder + "/config.json",
                  folder + "/requests.log", portFile},
                 false);
    if (pid_ < 0 || !WaitForFile(portFile, 20000)) return;
    port_ = static_cast<unsigned>(std::stoul(ReadFile(portFile)));
}

UpdateServer::~UpdateServer() {
    // kill with -1 would signal every process the user may reach.
    if (pid_ <= 0) return;
    DefaultChildHandling handling;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

void UpdateServer::Configure(const std::string& json) const {
    plat::WriteWholeFile(folder_ + "/config.json", json.data(), json.size());
}

std::vector<Request> UpdateServer::Requests() const {
    std::vector<Request> requests;
    std::istringstream log(ReadFile(folder_ + "/requests.log"));
    std::string line;
    Request current;
    while (std::getline(log, line)) {
        // A record counts only once its blank line is there, so one still being written is left
        // out.
        if (line.empty()) {
            if (!current.fields.empty()) requests.push_back(current);
            current = Request();
            continue;
        }
        // The first colon followed by a space splits, so 'A: b:c' gives A and b:c.
        size_t colon = line.find(": ");
        if (colon != std::string::npos) current.fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return requests;
}

void UpdateServer::ClearRequests() const { unlink((folder_ + "/requests.log").c_str()); }

}  // namespace update_test
