/*
 * Runs one HTTP POST at a time on libcurl's multi interface, so that the status can be returned
 * before the body has been read. Post sets up the handle and repeats Drive until the headers are
 * in; Read repeats it whenever no unread bytes are left. The libcurl callbacks run inside those
 * calls and leave what arrives in Impl, where a pause limits how much body piles up. The transfer
 * advances only while Post or Read is running, so the caller has to keep reading.
 */
#include "platform/http_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat {
namespace {

// libcurl's global setup has to precede its other calls; call_once keeps that true when several
// threads make their first request together.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Above this much unread body the transfer waits for the reader.
constexpr size_t kMaxPending = 1 << 20;

// The text belongs to libcurl, so it is copied and then released with curl_free. A part that is
// absent gives the same empty string as a failure.
std::string UrlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return std::string();
    std::string result = text;
    curl_free(text);
    return result;
}

}  // namespace

bool CrackUrl(const std::string& text, UrlParts* parts) {
    GlobalInit();
    CURLU* url = curl_url();
    if (!url) return false;
    bool ok = false;
    // Only a complete URL with its scheme is accepted; nothing is guessed.
    if (curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        std::string scheme = UrlPart(url, CURLUPART_SCHEME);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string host = UrlPart(url, CURLUPART_HOST);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        // Without this flag a URL that names no port would give an empty string here and be
        // refused below.
        std::string port = UrlPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
        std::string path = UrlPart(url, CURLUPART_PATH);
        std::string query = UrlPart(url, CURLUPART_QUERY);
        if ((scheme == "http" || scheme == "https") && !host.empty() && !port.empty()) {
            parts->scheme = scheme;
            parts->host = host;
            parts->port = static_cast<unsigned>(std::strtoul(port.c_str(), nullptr, 10));
            parts->path = path.empty() ? "/" : path;
            // The fragment is not asked for, so "/a?b#c" is kept as "/a?b".
            if (!query.empty()) parts->path += "?" + query;
            ok = true;
        }
    }
    curl_url_cleanup(url);
    return ok;
}

// The multi handle stays from one transfer to the next, while the easy handle, the header list and
// the flags belong to a single transfer and go with EndTransfer.
struct HttpRequest::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string pending;     // body bytes received; those from pendingPos on are unread
    size_t pendingPos = 0;
    bool headersDone = false;
    bool done = false;
    bool paused = false;
    CURLcode result = CURLE_OK;
    // The code of the latest status line, by which OnHeader tells the end of an interim answer
    // from the end of the final one.
    long seenStatus = 0;

    ~Impl() {
        EndTransfer();
        if (multi) curl_multi_cleanup(multi);
    }

    // The order matters: the easy handle leaves the multi handle before it is cleaned up, and the
    // header list is freed last because libcurl uses it without copying. Repeating the call only
    // resets the fields.
    void EndTransfer() {
        if (easy) {
            if (multi) curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (headers) {
            curl_slist_free_all(headers);
            headers = nullptr;
        }
        pending.clear();
        pendingPos = 0;
        headersDone = done = paused = false;
        result = CURLE_OK;
        seenStatus = 0;
    }

    // Receives one header line at a time, without a terminating zero. "HTTP/1.1 200 OK" has its
    // first space at 8, so the number is read from 9 on. Returning anything but n would make
    // libcurl abort the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        size_t n = size * count;
        std::string line(data, n);
        if (line.compare(0, 5, "HTTP/") == 0) {
            size_t space = line.find(' ');
            self->seenStatus = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
        } else if ((line == "\r\n" || line == "\n") && self->seenStatus >= 200) {
            // An interim answer (1xx) is followed by the real one.
            self->headersDone = true;
        }
        return n;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        // Nothing may be appended before pausing, since libcurl delivers the same chunk again
        // afterwards. The test comes before the append, so the unread part can pass the limit by
        // up to one chunk.
        if (self->pending.size() - self->pendingPos >= kMaxPending) {
            self->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        self->pending.append(data, size * count);
        self->headersDone = true;
        return size * count;
    }
};

HttpRequest::HttpRequest() : impl_(std::make_unique<Impl>()) { GlobalInit(); }

HttpRequest::~HttpRequest() = default;

bool HttpRequest::Post(const std::string& url, const std::vector<std::string>& headers, const std::string& body,
                       const HttpCredentials* credentials, const HttpOptions& options) {
    Close();
    status_ = 0;
    error_.clear();
    Impl& s = *impl_;
    if (!s.multi) s.multi = curl_multi_init();
    s.easy = curl_easy_init();
    if (!s.multi || !s.easy) {
        error_ = "out of memory";
        return false;
    }
    // curl_slist_append copies the string and returns the list's head, which has to be stored each
    // time.
    for (const std::string& h : headers) s.headers = curl_slist_append(s.headers, h.c_str());
    // No header of libcurl's own beyond what HTTP needs (host, length).
    s.headers = curl_slist_append(s.headers, "Accept:");
    // A name with nothing after the colon removes libcurl's own header; with Expect left in, a
    // larger body could wait for a 100 answer first.
    s.headers = curl_slist_append(s.headers, "Expect:");

    CURL* e = s.easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The size has to be set before the body: COPYPOSTFIELDS copies that many bytes, and would
    // otherwise stop at the first zero byte.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.headers);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    // Together with the next option: an average below one byte per second over the stall time ends
    // the transfer.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which does not suit a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A proxy's own answers to CONNECT are not the server's answer.
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
    if (credentials) {
        // Basic authentication with the server only: the proxy settings stay untouched,
        // so these never answer a proxy's challenge.
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(e, CURLOPT_USERNAME, credentials->user.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, credentials->password.c_str());
    }
    if (curl_multi_add_handle(s.multi, e) != CURLM_OK) {
        error_ = "cannot start the transfer";
        return false;
    }
    // Body bytes may already be waiting in pending when this loop ends; Read hands them out first.
    while (!s.headersDone && !s.done)
        if (!Drive()) break;
    if (!s.headersDone && (!s.done || s.result != CURLE_OK)) {
        if (error_.empty()) error_ = curl_easy_strerror(s.result);
        return false;
    }
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status_);
    // A 404 or 500 is an answer too and returns true; the caller judges the code through Status().
    return status_ != 0;
}

// Lets libcurl do what it can at once, notes whether the transfer ended, then waits up to 200 ms
// for network activity. A failed transfer still returns true, with done and result set; false
// means the multi handle itself failed.
bool HttpRequest::Drive() {
    Impl& s = *impl_;
    int running = 0;
    if (curl_multi_perform(s.multi, &running) != CURLM_OK) {
        s.done = true;
        s.result = CURLE_FAILED_INIT;
        error_ = "transfer failed";
        return false;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == s.easy) {
            s.done = true;
            s.result = msg->data.result;
            if (s.result != CURLE_OK) error_ = curl_easy_strerror(s.result);
        }
    }
    // Waiting would be pointless here: a finished transfer has nothing to come, and a paused one
    // moves again only when Read resumes it.
    if (s.done || s.paused) return true;
    curl_multi_poll(s.multi, nullptr, 0, 200, nullptr);
    return true;
}

// When a transfer ends in error, the bytes received before it are still handed out, and -1 follows
// once they are used up. With 10000 bytes pending and n = 4096, the calls return 4096, 4096 and
// 1808.
int64_t HttpRequest::Read(void* buffer, size_t n) {
    Impl& s = *impl_;
    if (!s.easy) return -1;
    // The loop below tests pending.empty(), so a buffer read to its end has to be emptied here or
    // no new data would be fetched.
    if (s.pendingPos == s.pending.size()) {
        s.pending.clear();
        s.pendingPos = 0;
    }
    while (s.pending.empty() && !s.done) {
        if (s.paused) {
            // Cleared before resuming, because OnBody may run inside the call and set it again.
            s.paused = false;
            // May hand over the held-back bytes at once, through OnBody.
            curl_easy_pause(s.easy, CURLPAUSE_CONT);
            continue;
        }
        if (!Drive()) return -1;
    }
    if (!s.pending.empty()) {
        size_t count = std::min(n, s.pending.size() - s.pendingPos);
        std::memcpy(buffer, s.pending.data() + s.pendingPos, count);
        s.pendingPos += count;
        return static_cast<int64_t>(count);
    }
    return s.result == CURLE_OK ? 0 : -1;
}

// Status() and ErrorText() keep their values after this, while Read returns -1 until the next
// Post.
void HttpRequest::Close() { impl_->EndTransfer(); }

}  // namespace plat
