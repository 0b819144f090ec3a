// What the update tests share: a local HTTPS stand-in for the update service (started and
// stopped by the test, with a self-signed certificate the test makes), signed programs,
// and child processes run to the end.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "platform/signature.h"

namespace update_test {

// Runs a program (searched in PATH) to its end; answers its exit status, -1 when it
// could not be run.
int RunCommand(const std::vector<std::string>& argv);

// Waits up to `ms` milliseconds for a file to appear.
bool WaitForFile(const std::string& path, int ms);

// An Ed25519 key pair made for one test.
struct SigningKey {
    SigningKey();
    std::string PublicHex() const;
    // `payload` followed by its signature.
    std::string Sign(const std::string& payload) const;
    plat::SigningPublicKey publicKey{};
    unsigned char secretKey[64];
};

// A shell script that writes `text` into the file "updater-ran" of its working folder.
std::string MarkerScript(const std::string& text);

struct Request {
    std::map<std::string, std::string> fields;  // "Request", each header, "Body"
    std::string Field(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }
};

class UpdateServer {
public:
    // Makes a self-signed certificate for 127.0.0.1 in `folder` and starts the server.
    explicit UpdateServer(const std::string& folder);
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    bool Running() const { return port_ != 0; }
    unsigned Port() const { return port_; }
    const std::string& CertificateFile() const { return cert_; }
    // The JSON answer plan (see update_server.py); read again for every request.
    void Configure(const std::string& json) const;
    std::vector<Request> Requests() const;
    void ClearRequests() const;

private:
    std::string folder_;
    std::string cert_;
    pid_t pid_ = -1;
    unsigned port_ = 0;
};

}  // namespace update_test
