// Requests, responses and the small records of the embedded HTTP server.
// Header maps are ordered by the exact bytes of their names and searched
// case-insensitively; names keep the spelling they were first stored with.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mtk/result.h"

namespace tw7::http {

enum HttpMethod : std::int32_t {
    UNKNOWN = 0,
    GET = 1,
    HEAD = 2,
    POST = 3,
    PUT = 4,
    DELETE = 5,
    CONNECT = 6,
    OPTIONS = 7,
    TRACE = 8,
    PATCH = 9,
};

// Major version in the high byte, minor in the low byte.
enum HttpVersion : std::int32_t {
    HTTP_UNKNOWN = 0,
    HTTP_0_9 = 9,
    HTTP_1_0 = 256,
    HTTP_1_1 = 257,
};

using HeaderMap = std::map<std::string, std::string>;
using Bytes = std::vector<std::uint8_t>;

// Text of a method or version; an unknown number gives "UNKNOWN" / empty.
std::string const& methodText(HttpMethod method);
std::string const& versionText(HttpVersion version);
// Number of an exact (already upper-cased) text; 0 when not in the table.
HttpMethod methodFromText(std::string_view text);
HttpVersion versionFromText(std::string_view text);

// First entry whose ASCII-lower-cased name equals the lower-cased wanted name.
HeaderMap::const_iterator findHeader(HeaderMap const& headers, std::string_view name);
HeaderMap::iterator findHeader(HeaderMap& headers, std::string_view name);

class HttpError : public std::exception {
public:
    explicit HttpError(std::int32_t code = 0) noexcept : code_(code) {}
    ~HttpError() override = default;
    const char* what() const noexcept override { return message_.c_str(); }
    std::int32_t code() const noexcept { return code_; }
    std::string const& message() const noexcept { return message_; }

private:
    std::int32_t code_;  // 0 no error, 1 malformed input
    std::string message_;
};

// A value with the error of its making; it succeeded when the code is 0.
template <typename T>
class HttpResult : public mtk::ResultBase<T, HttpError> {
public:
    using mtk::ResultBase<T, HttpError>::ResultBase;
    ~HttpResult() override = default;
    bool succeeded() const noexcept { return this->error().code() == 0; }
};

inline constexpr std::int32_t kMalformed = 1;

struct HttpRequest {
    HttpMethod method = UNKNOWN;
    std::string path;
    std::map<std::string, std::string> query;
    HttpVersion version = HTTP_UNKNOWN;
    HeaderMap headers;
    Bytes body;

    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

struct HttpResponse {
    HttpVersion version = HTTP_1_1;
    std::int32_t status = 200;
    std::string reason = "OK";
    HeaderMap headers;
    Bytes body;

    // Replaces the value of a case-insensitively equal entry (its name keeps
    // its spelling), else inserts.
    void setHeader(std::string const& name, std::string const& value);
    void appendBody(std::string_view text);
    // Status line, headers in map order, blank line, body. Nothing is added.
    Bytes serialize() const;
};

// The time in UTC as a Date header writes it: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string httpDate(std::int64_t secondsSinceEpoch);

struct ClientInfo {
    std::string address;  // dotted IPv4
    std::uint16_t port = 0;  // host order
};

}  // namespace tw7::http
