// The update service's client: a form POST over HTTPS that names the file wanted, with
// basic authentication once the server asks for it, and the answer's body written to
// a game file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/http_request.h"

class CFile;

// The service's address as cracked by Connect. Host names and paths longer than the
// buffers the client keeps for them (2047 bytes) are refused.
struct URL_COMPONENTSA {
    enum Scheme { INTERNET_SCHEME_UNKNOWN, INTERNET_SCHEME_HTTP, INTERNET_SCHEME_HTTPS };
    Scheme scheme = INTERNET_SCHEME_UNKNOWN;
    std::string hostName;
    unsigned port = 0;
    std::string urlPath;
};

class CHttpClient {
public:
    // Credentials are offered only after the server itself answers 401.
    CHttpClient(plat::HttpCredentials credentials, plat::HttpOptions options);
    ~CHttpClient();
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    // Cracks the address and prepares the connection. Only https is accepted: the access
    // code and the password must never cross the network in the clear.
    bool Connect(const std::string& url);
    // Asks for `fileName`; true when the service answers 200. A 401 is answered once with
    // the credentials; a second 401, a proxy's 407 (never answered with our credentials)
    // or any other status is a failure.
    bool Post(const std::string& fileName);
    // Writes the answer's body to `file` in chunks of at most 4096 bytes; false when the
    // transfer or a write fails, or the body grows past `maxBytes`.
    bool ReadBody(CFile& file, uint64_t maxBytes);
    // Ends the request and the connection, those that are open.
    void Close();

    const URL_COMPONENTSA& GetUrlComponents() const { return m_Url; }
    // The status of the last answer (0 when none came).
    long GetStatus() const { return m_Status; }

private:
    bool Send(const plat::HttpCredentials* credentials);

    plat::HttpCredentials m_Credentials;
    plat::HttpOptions m_Options;
    URL_COMPONENTSA m_Url;
    std::string m_Address;
    std::unique_ptr<plat::HttpRequest> m_Request;  // null when closed
    std::string m_FileName;
    long m_Status = 0;
};

// The form body: "code=" and the access code (string-table entry 111), "&name=" and the
// file name, each in Base64UrlEncode.
std::string BuildUpdateRequestBody(const std::string& accessCode, const std::string& fileName);
