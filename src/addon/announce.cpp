/*
 * Answers with the announcement document from a cache and fetches it again once the cached text
 * has reached its time to live. A fetched document is parsed, brought into a fixed shape and
 * written out again; that text is what gets cached and copied to the caller. A caller asks for the
 * size with a null buffer first, and the fetch made then normally serves the second call too.
 */
#include "announce.h"

#include <chrono>
#include <cstring>
#include <iterator>

#include <pocketjson/pocketjson.h>

#include "text_file.h"
#include "updater.h"

namespace plg {

namespace {

int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The document text, or a failure code.
Plg_Error fetch(const std::string& url, std::string& text) {
    if (url.rfind("file://", 0) == 0) {
        text = readTextFile(Path(url.substr(7)));
        return text.empty() ? PLG_E_DOWNLOAD_FAILED : PLG_OK;
    }
    Downloader d = Updater::instance().createDownloader();
    int32_t code = PLG_OK;
    std::vector<uint8_t> bytes = d.downloadData(url, code);
    text.assign(bytes.begin(), bytes.end());
    // Cuts the text at the first zero byte; without one, find returns npos and the whole text
    // stays.
    text = text.substr(0, text.find('\0'));
    if (text.empty()) return code < 0 ? code : PLG_E_DOWNLOAD_FAILED;
    return code < 0 ? code : PLG_OK;
}

}  // namespace

Plg_Error getApplicationAnnounce(ApplicationInformation::AnnounceCache& cache, const std::string& url, char* buffer,
                                 uint32_t* size) {
    if (!size) return PLG_E_FAILED;
    const uint32_t ttl = static_cast<uint32_t>(cache.timeToLive);
    const int64_t now = nowSeconds();
    std::string answer;
    // With a time to live of 60, an age of 59 seconds is served from the cache and an age of 60 is
    // fetched again. The failure returns below leave the cached text as it was.
    if (!cache.text.empty() && now - cache.fetchTime < static_cast<int64_t>(ttl)) {
        answer = cache.text;
    } else {
        std::string text;
        Plg_Error code = fetch(url, text);
        if (code < 0) return code;
        pocketjson::Value document;
        if (!pocketjson::parse(document, text, 0)) return PLG_E_ANNOUNCE_LIST_INVALID;
        if (!document.isObject()) document = pocketjson::Value(pocketjson::Type::Object);
        // A missing member and an empty one both end up as an empty array.
        if (document["announces"].size() == 0) document["announces"] = pocketjson::Value(pocketjson::Type::Array);
        // A document that cannot be written whole (a number that reads as
        // infinity) is refused, never handed out or cached cut short.
        if (!pocketjson::Serializer::serialize(std::back_inserter(answer), document, 0, nullptr))
            return PLG_E_ANNOUNCE_LIST_INVALID;
        cache.text = answer;
        cache.fetchTime = now;
    }
    const uint64_t needed = answer.size() + 1;
    if (!buffer) {
        *size = static_cast<uint32_t>(needed);
        return PLG_OK;
    }
    if (*size < needed) return PLG_E_FAILED;
    std::memcpy(buffer, answer.c_str(), needed);
    return PLG_OK;
}

void setApplicationAnnounceUrl(ApplicationInformation& app, const std::string& url) {
    if (url == app.announceUrl) return;
    app.announceUrl = url;
    // The empty text alone forces the next fetch, so fetchTime can stay.
    app.announceCache.text.clear();
}

}  // namespace plg
