/*
 * Posts a form naming one file and streams the answer into a CFile. The calls run in order:
 * Connect checks the address and creates the request, Post sends it and judges the status,
 * ReadBody drains the body. Without a successful Connect the latter two return false. Problems in
 * sending, status or transfer are reported on stderr.
 */
#include "core/http_client.h"

#include <cstdio>

#include "core/base64_url.h"
#include "core/file.h"
#include "core/str_util.h"

namespace {

constexpr size_t kUrlBufferSize = 2048;
constexpr uint32_t kChunkSize = 4096;

const std::vector<std::string>& RequestHeaders() {
    static const std::vector<std::string> headers = {
        "Content-type: application/x-www-form-urlencoded",
        "Pragma: no-cache",
        "Cache-Control: private, no-cache, no-store, must-revalidate",
    };
    return headers;
}

}  // namespace

std::string BuildUpdateRequestBody(const std::string& accessCode, const std::string& fileName) {
    return "code=" + Base64UrlEncode(accessCode) + "&name=" + Base64UrlEncode(fileName);
}

CHttpClient::CHttpClient(plat::HttpCredentials credentials, plat::HttpOptions options)
    : m_Credentials(std::move(credentials)), m_Options(std::move(options)) {}

CHttpClient::~CHttpClient() { Close(); }

bool CHttpClient::Connect(const std::string& url) {
    // Closing first means a refused address leaves no request behind, so a following Post fails
    // instead of reusing the old address.
    Close();
    plat::UrlParts parts;
    if (!plat::CrackUrl(url, &parts)) return false;
    if (parts.scheme != "https") return false;
    if (parts.host.size() >= kUrlBufferSize || parts.path.size() >= kUrlBufferSize) return false;
    m_Url.scheme = URL_COMPONENTSA::INTERNET_SCHEME_HTTPS;
    m_Url.hostName = parts.host;
    m_Url.port = parts.port;
    m_Url.urlPath = parts.path;
    m_Address = url;
    m_Request = std::make_unique<plat::HttpRequest>();
    return true;
}

bool CHttpClient::Send(const plat::HttpCredentials* credentials) {
    // Cleared before sending, so a retry that gets no answer reports 0 and not the earlier 401.
    m_Status = 0;
    std::string body = BuildUpdateRequestBody(LoadStringResource(111), m_FileName);
    if (!m_Request->Post(m_Address, RequestHeaders(), body, credentials, m_Options)) {
        // libcurl's general text only: it never names the host.
        std::fprintf(stderr, "Update check: no answer from the update service (%s)\n", m_Request->ErrorText().c_str());
        return false;
    }
    m_Status = m_Request->Status();
    return true;
}

bool CHttpClient::Post(const std::string& fileName) {
    if (!m_Request) return false;
    m_FileName = fileName;
    if (!Send(nullptr)) return false;
    // Only the server's own challenge is answered, and only once.
    if (m_Status == 401 && !m_Credentials.user.empty()) {
        // The whole form is posted again, and m_Status now holds the second answer; another 401
        // therefore falls through to the failure below.
        if (!Send(&m_Credentials)) return false;
    }
    if (m_Status == 200) return true;
    std::fprintf(stderr, "Update check: the update service answered %ld for %s\n", m_Status, fileName.c_str());
    return false;
}

// A false result leaves the bytes already written in the file, and CFile does not learn of a
// broken or oversized download. Calling Close on a CREATE_ALWAYS file would then commit the
// partial data; destroying it unclosed drops it.
bool CHttpClient::ReadBody(CFile& file, uint64_t maxBytes) {
    if (!m_Request) return false;
    char buffer[kChunkSize];
    uint64_t total = 0;
    for (;;) {
        int64_t n = m_Request->Read(buffer, sizeof buffer);
        if (n < 0) {
            std::fprintf(stderr, "Update check: the download of %s broke off (%s)\n", m_FileName.c_str(),
                         m_Request->ErrorText().c_str());
            return false;
        }
        if (n == 0) return true;
        total += static_cast<uint64_t>(n);
        // Checked before the write, so the file never receives more than the limit. With maxBytes
        // 5000 and two full chunks, the total reaches 8192 and only the first 4096 bytes are
        // written.
        if (total > maxBytes) {
            std::fprintf(stderr, "Update check: the download of %s is larger than %llu bytes; it was dropped\n",
                         m_FileName.c_str(), static_cast<unsigned long long>(maxBytes));
            return false;
        }
        if (!file.Write(buffer, static_cast<uint32_t>(n))) return false;
    }
}

void CHttpClient::Close() {
    if (m_Request) m_Request->Close();
    m_Request.reset();
}
