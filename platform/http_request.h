// HTTPS requests over libcurl, in the shape the game's update client expects of its
// network layer: send a request and learn the status once the answer's headers are in,
// then read the body in chunks.
//
// Certificates are always checked (peer and host name); a CA file may be named to trust
// a particular certificate, never to switch the check off. Redirects are not followed.
// The proxy comes from the environment as the system is configured, and no credential
// of ours is ever offered to a proxy. Nothing about a request is printed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The parts of an absolute http or https URL.
struct UrlParts {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // as written, without brackets for an IPv6 address
    unsigned port = 0;   // the scheme's port when the URL names none
    std::string path;    // "/" at least; a query is kept after its "?"
};

// False for anything that is not an absolute http or https URL with a host.
bool CrackUrl(const std::string& url, UrlParts* parts);

struct HttpOptions {
    // A PEM file of certificates to trust besides (in place of) the system's store;
    // empty: the system's store.
    std::string caFile;
    long connectTimeoutMs = 10000;
    // A transfer that moves no byte for this long is abandoned.
    long stallTimeoutSeconds = 30;
    // No transfer may take longer than this, however slowly it moves.
    long totalTimeoutSeconds = 600;
};

struct HttpCredentials {
    std::string user;
    std::string password;
};

class HttpRequest {
public:
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Sends a POST of `body` to `url` with exactly these header lines ("Name: value"),
    // and basic authentication with `credentials` when given. Returns once the final
    // answer's headers have arrived (or the transfer has ended): true with Status() set,
    // false when nothing usable came back. A request still open is abandoned first.
    bool Post(const std::string& url, const std::vector<std::string>& headers, const std::string& body,
              const HttpCredentials* credentials, const HttpOptions& options);
    // The answer's status code (0 before an answer).
    long Status() const { return status_; }
    // Reads up to n bytes of the answer's body: the count read, 0 at its end, -1 when
    // the transfer failed.
    int64_t Read(void* buffer, size_t n);
    // Ends the request, whatever its state.
    void Close();
    // libcurl's general description of the last failure (never names a host or a
    // credential); empty when none.
    const std::string& ErrorText() const { return error_; }

private:
    struct Impl;
    bool Drive();  // one round of network work; false when the transfer cannot go on

    std::unique_ptr<Impl> impl_;
    long status_ = 0;
    std::string error_;
};

}  // namespace plat
