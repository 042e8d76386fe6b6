#include "http/http_message.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace tw7::http {
namespace {

std::map<std::int32_t, std::string> const kMethods = {
    {UNKNOWN, "UNKNOWN"}, {GET, "GET"},         {HEAD, "HEAD"},       {POST, "POST"},   {PUT, "PUT"},
    {DELETE, "DELETE"},   {CONNECT, "CONNECT"}, {OPTIONS, "OPTIONS"}, {TRACE, "TRACE"}, {PATCH, "PATCH"},
};

std::map<std::int32_t, std::string> const kVersions = {
    {HTTP_UNKNOWN, ""}, {HTTP_0_9, "HTTP/0.9"}, {HTTP_1_0, "HTTP/1.0"}, {HTTP_1_1, "HTTP/1.1"},
};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

template <typename Map>
auto findIn(Map& headers, std::string_view name) {
    auto it = headers.begin();
    for (; it != headers.end(); ++it) {
        if (equalsIgnoringCase(it->first, name)) break;
    }
    return it;
}

}  // namespace

std::string const& methodText(HttpMethod method) {
    auto it = kMethods.find(method);
    return it == kMethods.end() ? kMethods.at(UNKNOWN) : it->second;
}

std::string const& versionText(HttpVersion version) {
    auto it = kVersions.find(version);
    return it == kVersions.end() ? kVersions.at(HTTP_UNKNOWN) : it->second;
}

HttpMethod methodFromText(std::string_view text) {
    for (auto const& [number, name] : kMethods) {
        if (name == text) return static_cast<HttpMethod>(number);
    }
    return UNKNOWN;
}

HttpVersion versionFromText(std::string_view text) {
    if (text.empty()) return HTTP_UNKNOWN;
    for (auto const& [number, name] : kVersions) {
        if (name == text) return static_cast<HttpVersion>(number);
    }
    return HTTP_UNKNOWN;
}

HeaderMap::const_iterator findHeader(HeaderMap const& headers, std::string_view name) {
    return findIn(headers, name);
}

HeaderMap::iterator findHeader(HeaderMap& headers, std::string_view name) { return findIn(headers, name); }

void HttpResponse::setHeader(std::string const& name, std::string const& value) {
    auto it = findHeader(headers, name);
    if (it != headers.end()) {
        it->second = value;
    } else {
        headers.emplace(name, value);
    }
}

void HttpResponse::appendBody(std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }

Bytes HttpResponse::serialize() const {
    std::string head = versionText(version) + " " + std::to_string(status) + " " + reason + "\r\n";
    for (auto const& [name, value] : headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    Bytes out(head.begin(), head.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::string httpDate(std::int64_t secondsSinceEpoch) {
    static char const* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static char const* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t const at = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    ::gmtime_r(&at, &utc);
    char date[64];
    std::snprintf(date, sizeof(date), "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday % 7], utc.tm_mday,
                  months[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return date;
}

}  // namespace tw7::http
