// One download over HTTP or HTTPS: GET through each proxy route in turn until
// one attempt succeeds, the body handed on chunk by chunk. Made for one call
// from the current settings (Updater::createDownloader) and dropped after it.
// Runs on the caller's thread; only the framework's cancel flag is shared
// with other threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "path.h"

namespace plg {

// The longest host, and the longest request target (path and query), that a
// download takes; and the longest URL it takes, which is those two with the
// longest scheme and port. A longer URL is refused before anything parses it,
// so that no parse whose depth grows with the text (the proxy choice's) ever
// meets one.
inline constexpr size_t kMaxUrlPartLength = 2047;
inline constexpr size_t kMaxUrlLength =
    sizeof("https://") - 1 + kMaxUrlPartLength + sizeof(":65535") - 1 + kMaxUrlPartLength;

// What a download connects to, as libcurl splits the URL: user information
// skipped, an IPv6 address with its brackets.
struct SplitUrl {
    std::string scheme;  // lower case
    std::string host;
    std::string port;  // empty when the URL names none
    size_t requestTargetLength = 0;  // path and query as sent
};

// False for a URL that is not http or https, has no host, or is longer than
// kMaxUrlLength; a download also refuses a longer host or request target
// than kMaxUrlPartLength.
bool splitUrl(const std::string& url, SplitUrl& out);

class Downloader {
public:
    // Body bytes; false stops the attempt.
    using Writer = std::function<bool(const uint8_t* data, uint64_t size)>;
    // Response headers (name lower-cased -> value) of a header-only request;
    // false fails the attempt.
    using HeaderReader = std::function<bool(const std::vector<std::pair<std::string, std::string>>& headers)>;

    int32_t connectTimeoutSeconds = 30;
    int32_t resolveTimeoutSeconds = 0;  // unlimited
    bool autoProxy = true;
    std::string manualProxy;
    std::string proxyBypass;  // carried over, not read
    std::string proxyOther;   // carried over, not read
    std::vector<std::string> headers;  // additional request header lines
    // A CA file trusted in place of the system's; empty in normal use (only
    // tests, with their own certificate authority, set it).
    std::string extraCaFile;
    // Pause between sends of one attempt.
    int32_t resendPauseMs = 10;

    // code is preset by the caller and left alone when no attempt is made.
    bool download(const std::string& url, const Writer& writer, const HeaderReader& headerReader, bool headerOnly,
                  int32_t& code);
    // Into the file through "<target>.download" beside it.
    bool downloadFile(const std::string& url, const Path& target, int32_t& code);
    // Empty when the download failed.
    std::vector<uint8_t> downloadData(const std::string& url, int32_t& code);
    // The file name that Content-Disposition proposes (between its quotes).
    bool downloadFileName(const std::string& url, std::string& name, int32_t& code);
};

// The quoted file name of a Content-Disposition value; false without one.
bool fileNameFromContentDisposition(const std::string& value, std::string& name);

}  // namespace plg
