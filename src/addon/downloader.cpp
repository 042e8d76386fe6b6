/*
 * Downloads HTTP and HTTPS addresses with libcurl, trying one proxy route after another until one
 * succeeds. download checks the address, lists the routes and gives runAttempt a new Attempt for
 * each; libcurl calls back into that Attempt with header lines and body chunks, which go on to the
 * caller's writer or header reader. downloadFile, downloadData and downloadFileName wrap download
 * with callbacks of their own. Cancelling goes through one flag in the Updater instance, which
 * concurrent downloads therefore share.
 */
#include "downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "callback.h"
#include "logger.h"
#include "proxy.h"
#include "updater.h"

namespace plg {

namespace {

// Counts the first send too, so a request is repeated at most nine times.
constexpr int kMaxSends = 10;
constexpr long kReceiveTimeoutSeconds = 30;
constexpr const char* kUserAgent = "libAddon/1.0";

Logger& log() { return Logger::instance(); }

std::atomic<bool>& cancelFlag() { return Updater::instance().cancelRequested; }

// Takes the cancel request if one is pending.
bool takeCancel() { return cancelFlag().exchange(false); }

void globalInit() {
    // The static makes the global initialisation run once, even if several threads start their
    // first download together.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)done;
}

// One deleter for three kinds of libcurl object; the pointer type selects the matching release
// function.
struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for the negative values a plain char can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

// Leaves out untouched when it returns false, since the fields are assigned after the last check.
bool splitUrl(const std::string& url, SplitUrl& out) {
    if (url.size() > kMaxUrlLength) return false;
    std::unique_ptr<CURLU, CurlFree> u(curl_url());
    // The flag lets addresses with schemes unknown to libcurl parse; the http and https check
    // below then turns them away.
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return false;
    auto part = [&](CURLUPart which, std::string& text) {
        char* value = nullptr;
        if (curl_url_get(u.get(), which, &value, 0) != CURLUE_OK) return false;
        text = value;
        // libcurl allocates the part, so it is copied and released here.
        curl_free(value);
        return true;
    };
    std::string scheme, host, port, path, query;
    if (!part(CURLUPART_SCHEME, scheme) || !part(CURLUPART_HOST, host)) return false;
    // Port, path and query are optional, so a failed lookup just leaves the text empty.
    part(CURLUPART_PORT, port);
    part(CURLUPART_PATH, path);
    part(CURLUPART_QUERY, query);
    scheme = lower(scheme);
    if ((scheme != "http" && scheme != "https") || host.empty()) return false;
    out.scheme = scheme;
    out.host = host;
    out.port = port;
    // The extra 1 is the question mark: "/a/b?x=1" gives 4 + 3 + 1 = 8.
    out.requestTargetLength = path.size() + (query.empty() ? 0 : query.size() + 1);
    return true;
}

namespace {

// Named goes through the given proxy. The other two both connect without one and differ in what is
// logged and notified: PlatformDefault means the automatic lookup found no candidate, Direct that
// it is off and no manual proxy is set.
enum class Route { Named, PlatformDefault, Direct };

// The state of one try over one route. The pointers are borrowed from download and runAttempt and
// have to outlive the transfer; code is the caller's own variable, so a value set here carries
// over to the next route.
struct Attempt {
    const Downloader::Writer* writer = nullptr;
    const Downloader::HeaderReader* headerReader = nullptr;
    bool headerOnly = false;
    int32_t* code = nullptr;
    CURL* curl = nullptr;

    bool responseSeen = false;  // any status line arrived
    bool statusChecked = false;
    bool statusFailed = false;
    bool cancelled = false;
    bool writerFailed = false;
    bool headersRead = false;   // header-only request answered
    bool headerFailed = false;
    uint64_t received = 0;
    uint32_t contentLength = 0;
    std::vector<std::pair<std::string, std::string>> headers;

    // Status and length, once per response, before any of its body.
    bool checkStatus() {
        // Later chunks of the same response get the remembered verdict.
        if (statusChecked) return !statusFailed;
        statusChecked = true;
        long status = 0;
        if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = 0;
        logFormatted(log(), kLogDebug, "Status code is %d.", static_cast<int>(status));
        // Integer division accepts 200 to 299: 204 / 100 is 2, while 304 / 100 is 3 and fails. A
        // status that could not be read was set to 0 and fails too.
        if (status / 100 != 2) {
            *code = PLG_E_HTTP_STATUS(status);
            statusFailed = true;
            return false;
        }
        curl_off_t length = -1;
        // A length that is unknown or does not fit 32 bits becomes 0, which the code below treats
        // as unknown: progress is then -1 and the completeness check is skipped.
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0 ||
            length > 0xFFFFFFFF)
            length = 0;
        contentLength = static_cast<uint32_t>(length);
        return true;
    }

    bool readHeaders() {
        // Set before the reader runs, so that runAttempt does not ask it a second time after the
        // body callback has done so. headerFailed holds its verdict.
        headersRead = true;
        if (!headerReader || !*headerReader || !(*headerReader)(headers)) {
            headerFailed = true;
            return false;
        }
        return true;
    }

    // Returning false makes onBody report 0 bytes, which libcurl answers by ending the transfer
    // with CURLE_WRITE_ERROR. The status is checked first, so the body of an error page never
    // reaches the writer.
    bool takeChunk(const uint8_t* data, size_t size) {
        if (!checkStatus()) return false;
        if (headerOnly) {
            readHeaders();
            return false;  // no body is read; the transfer stops here
        }
        if (takeCancel()) {
            cancelled = true;
            *code = PLG_E_DOWNLOAD_CANCELLED;
            logFormatted(log(), kLogDebug, "Cancel downloading.");
            return false;
        }
        if (writer && *writer && !(*writer)(data, size)) {
            writerFailed = true;
            return false;
        }
        received += size;
        char message[64];
        // With 512 of 2048 bytes received, the message is "512/2048" and the progress 0.25.
        if (contentLength > 0) {
            std::snprintf(message, sizeof message, "%llu/%u", static_cast<unsigned long long>(received), contentLength);
            notify("Downloader.downloading", message, static_cast<double>(received) / contentLength);
        } else {
            std::snprintf(message, sizeof message, "%llu/-", static_cast<unsigned long long>(received));
            notify("Downloader.downloading", message, -1);
        }
        return true;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* a = static_cast<Attempt*>(user);
        size_t n = size * count;
        return a->takeChunk(reinterpret_cast<const uint8_t*>(data), n) ? n : 0;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* a = static_cast<Attempt*>(user);
        size_t n = size * count;
        // The line libcurl passes is not zero-terminated, so its length has to be given.
        std::string line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {  // a new response: a redirect or an interim answer came before
            a->responseSeen = true;
            a->headers.clear();
            // Makes the status be judged anew: after a 301 followed by a 200, the headers and
            // status of the 200 are what count.
            a->statusChecked = false;
            return n;
        }
        auto colon = line.find(':');
        // Names are lowered so that lookups can compare them directly; values keep their case.
        // Splitting at the first colon keeps later colons in the value.
        if (colon != std::string::npos) a->headers.emplace_back(lower(trim(line.substr(0, colon))), trim(line.substr(colon + 1)));
        return n;
    }
};

bool isResendError(CURLcode rc) {
    // The connection went away before any answer: sending the GET again is
    // safe, as the platform's own "send again" request is.
    return rc == CURLE_GOT_NOTHING || rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR;
}

// Runs one route to its end and returns true only for a complete answer. A false return need not
// have set the code; download fills in a general one.
bool runAttempt(const Downloader& d, const std::string& url, const SplitUrl& split, Route route,
                const std::string& proxy, Attempt& a) {
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    switch (route) {
        case Route::Named: logFormatted(log(), kLogDebug, "Proxy is %s", redactForLog(proxy).c_str()); break;
        case Route::PlatformDefault: logFormatted(log(), kLogDebug, "No proxy."); break;
        case Route::Direct: logFormatted(log(), kLogDebug, "Manual no proxy."); break;
    }
    notify("Downloader.download.proxy",
           route == Route::Named ? proxy : route == Route::PlatformDefault ? "direct" : "manual direct", -1);
    if (!curl) {
        logFormatted(log(), kLogError, "WinHttpOpen failed %d.", static_cast<int>(CURLE_FAILED_INIT));
        return false;
    }
    a.curl = curl.get();
    CURL* c = curl.get();
    std::unique_ptr<curl_slist, CurlFree> headerList;
    for (const std::string& h : d.headers) {
        curl_slist* next = curl_slist_append(headerList.get(), h.c_str());
        if (!next) return false;
        // Appending returns the head of the same list, so the old pointer is let go before the
        // reset, which would otherwise free the list still in use. If appending fails, the pointer
        // still owns the earlier entries and frees them.
        headerList.release();
        headerList.reset(next);
    }
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // A secure download never continues over plain HTTP.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, split.scheme == "https" ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(d.connectTimeoutSeconds) * 1000L);
    // Together with the next option this ends a transfer that stays below 1 byte a second for 30
    // seconds. It does not limit the total time of a long download.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kReceiveTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    if (!d.extraCaFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, d.extraCaFile.c_str());
    // The routes were chosen from the user's settings already; an empty
    // proxy text keeps libcurl from reading the environment again.
    curl_easy_setopt(c, CURLOPT_PROXY, route == Route::Named ? proxy.c_str() : "");
    // libcurl does not copy this list, so headerList has to live until the transfer is over.
    if (headerList) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Attempt::onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &a);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Attempt::onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &a);

    for (int send = 1;; ++send) {
        CURLcode rc = curl_easy_perform(c);
        if (rc == CURLE_OK) {
            // An answer without a body never reaches onBody, so its status is checked here, as are
            // its headers in the next line.
            if (!a.checkStatus()) return false;
            if (a.headerOnly) return a.headersRead || a.readHeaders();
            // Catches a cancel that came after the last chunk was taken.
            if (takeCancel()) {
                a.cancelled = true;
                *a.code = PLG_E_DOWNLOAD_CANCELLED;
                logFormatted(log(), kLogDebug, "Cancel downloading.");
                return false;
            }
            if (a.contentLength > 0 && a.received < a.contentLength) {
                logFormatted(log(), kLogError, "Download incomplete. Downloaded %d bytes, Content-Length %d bytes.",
                             static_cast<int>(a.received), static_cast<int>(a.contentLength));
                return false;
            }
            return true;
        }
        // True only for a header-only request whose reader accepted the headers; the other stops
        // count as failures.
        if (rc == CURLE_WRITE_ERROR) {
            // Stopped by ourselves: header-only request answered, a bad
            // status, a cancel, or a writer that could not take the data.
            return a.headersRead && !a.headerFailed;
        }
        if (rc == CURLE_PARTIAL_FILE) {
            logFormatted(log(), kLogError, "Download incomplete. Downloaded %d bytes, Content-Length %d bytes.",
                         static_cast<int>(a.received), static_cast<int>(a.contentLength));
            return false;
        }
        // Sends again only while no status line has arrived. Sends 1 to 9 may be repeated; a
        // failure of the tenth is final.
        if (!a.responseSeen && isResendError(rc) && send < kMaxSends) {
            logFormatted(log(), kLogWarning, "WinHttpSendRequest failed %d. Retry request %d.", static_cast<int>(rc), send);
            std::this_thread::sleep_for(std::chrono::milliseconds(d.resendPauseMs));
            continue;
        }
        if (a.responseSeen)
            logFormatted(log(), kLogError, "WinHttpReadData failed %d.", static_cast<int>(rc));
        else
            logFormatted(log(), kLogError, "WinHttpSendRequest failed %d.", static_cast<int>(rc));
        return false;
    }
}

}  // namespace

// The return value decides, not the code alone: a refused address returns false with code left as
// the caller set it. Success sets PLG_OK.
bool Downloader::download(const std::string& url, const Writer& writer, const HeaderReader& headerReader,
                          bool headerOnly, int32_t& code) {
    globalInit();
    cancelFlag() = false;
    std::vector<std::string> candidates;
    if (autoProxy) candidates = proxyCandidates(url);
    // The flag was cleared on entry, so this finds a cancel made while the proxy lookup was
    // running.
    if (takeCancel()) {
        code = PLG_E_DOWNLOAD_CANCELLED;
        return false;
    }
    logFormatted(log(), kLogDebug, "Downloading %s", redactForLog(url).c_str());
    notify("Downloader.download", url, 0);
    SplitUrl split;
    if (!splitUrl(url, split) || split.host.size() > kMaxUrlPartLength ||
        split.requestTargetLength > kMaxUrlPartLength) {
        notify("Downloader.download.error.downloadFailed", url, -1);
        return false;
    }
    cancelFlag() = false;  // a request made since the start is dropped

    // Candidates keep the order of the lookup. The manual proxy is used only when autoProxy is
    // off, and the list is never empty after this block.
    std::vector<std::pair<Route, std::string>> routes;
    for (const std::string& c : candidates) routes.emplace_back(Route::Named, c);
    if (routes.empty()) {
        if (autoProxy)
            routes.emplace_back(Route::PlatformDefault, std::string());
        else if (!manualProxy.empty())
            routes.emplace_back(Route::Named, manualProxy);
        else
            routes.emplace_back(Route::Direct, std::string());
    }
    for (const auto& [route, proxy] : routes) {
        Attempt a;
        a.writer = &writer;
        a.headerReader = &headerReader;
        a.headerOnly = headerOnly;
        a.code = &code;
        if (runAttempt(*this, url, split, route, proxy, a)) {
            logFormatted(log(), kLogDebug, "Finish downloading.");
            code = PLG_OK;
            if (!headerOnly) notify("Downloader.download.size", std::to_string(a.received), 1);
            return true;
        }
        const uint32_t c = static_cast<uint32_t>(code);
        // Keeps a cancel and codes whose upper 16 bits are 0x8007, such as 0x80070005. Anything
        // else, a value nobody set included, becomes PLG_E_DOWNLOAD_FAILED.
        if ((c & 0xFFFF0000u) != 0x80070000u && code != PLG_E_DOWNLOAD_CANCELLED) code = PLG_E_DOWNLOAD_FAILED;
        // A cancel ends the whole download; other failures go on to the next route.
        if (a.cancelled) break;
    }
    notify("Downloader.download.error.downloadFailed", url, -1);
    return false;
}

// Writes to a neighbour of the target with ".download" added and renames it at the end. An
// existing target stays in place until the new file is complete, and being in the same folder lets
// the rename work without copying.
bool Downloader::downloadFile(const std::string& url, const Path& target, int32_t& code) {
    Path folder = parentOf(target);
    if (folder == target || (!isDirectory(folder) && !makeDirectories(folder))) return false;
    Path temporary(target.string() + ".download");
    // Made anew and written only through the descriptor that made it: in a
    // folder another user may write, a link left at that name would have the
    // download overwrite the file it names.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        // The stream owns the descriptor only once fdopen has succeeded; until then it has to be
        // closed by hand.
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    Writer writer = [file](const uint8_t* data, uint64_t size) {
        // A short write, as on a full disk, returns false and so stops the transfer.
        return std::fwrite(data, 1, static_cast<size_t>(size), file) == size;
    };
    bool ok = download(url, writer, nullptr, false, code);
    // fclose stands first so that it runs after a failed download too. It also flushes buffered
    // data, so its result is part of the success.
    ok = std::fclose(file) == 0 && ok;
    if (!ok || code < 0) {
        unlink(temporary.c_str());
        if (ok && code >= 0) code = PLG_E_DOWNLOAD_FAILED;
        return false;
    }
    if (isFile(target) && !isDirectory(target)) unlink(target.c_str());
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        code = PLG_E_DOWNLOAD_FAILED;
        return false;
    }
    return true;
}

std::vector<uint8_t> Downloader::downloadData(const std::string& url, int32_t& code) {
    std::vector<uint8_t> bytes;
    Writer writer = [&bytes](const uint8_t* data, uint64_t size) {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    };
    // Drops the bytes received before a failure, so a partial body is never returned. An empty
    // result can also be a successful download of an empty body.
    if (!download(url, writer, nullptr, false, code)) bytes.clear();
    return bytes;
}

// From attachment; filename="a.zip" this takes a.zip. The name has to stand in double quotes;
// without both of them the function returns false and leaves name alone.
bool fileNameFromContentDisposition(const std::string& value, std::string& name) {
    auto start = value.find("filename=");
    if (start != std::string::npos) {
        // The lengths of the two keys, 9 and 10 characters, so the search for the quote starts
        // behind the equals sign.
        start += 9;
    } else if ((start = value.find("filename*=")) != std::string::npos) {
        start += 10;
    } else {
        return false;
    }
    auto open = value.find('"', start);
    if (open == std::string::npos) return false;
    auto close = value.find('"', open + 1);
    if (close == std::string::npos) return false;
    name = value.substr(open + 1, close - open - 1);
    return true;
}

bool Downloader::downloadFileName(const std::string& url, std::string& name, int32_t& code) {
    HeaderReader reader = [&name](const std::vector<std::pair<std::string, std::string>>& headers) {
        for (const auto& [key, value] : headers)
            if (key == "content-disposition") return fileNameFromContentDisposition(value, name);
        return false;
    };
    // Passing true for headerOnly ends the transfer at the first body chunk, before a writer would
    // be needed.
    return download(url, nullptr, reader, true, code);
}

}  // namespace plg
