// Parsing of one buffered HTTP/1.x request: request line, query, header
// block and raw body. Paths and query values are kept exactly as received.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "http/http_message.h"

namespace tw7::http::parser {

struct RequestLine {
    HttpMethod method = UNKNOWN;
    std::string path;
    std::map<std::string, std::string> query;
    HttpVersion version = HTTP_UNKNOWN;
};

// Pieces between delimiters, empty ones included; an empty text gives none.
std::vector<std::string> split(std::string_view text, std::string_view delimiter);

// A cursor over the buffer. readUntil fails (code 1) at the end of the buffer
// or, for a delimiter other than CRLF, when a CRLF comes first; a failed read
// leaves the cursor where it was.
class Cursor {
public:
    explicit Cursor(std::string_view buffer) : buffer_(buffer) {}
    HttpResult<std::string> readUntil(std::string_view delimiter);
    std::string_view rest() const { return buffer_.substr(position_); }

private:
    std::string_view buffer_;
    std::size_t position_ = 0;
};

std::map<std::string, std::string> parseQuery(std::string_view text);
HttpResult<RequestLine> parseRequestLine(Cursor& cursor);
HttpResult<HeaderMap> parseHeaders(Cursor& cursor);
HttpResult<HttpRequest> parseRequest(std::string_view buffer);

}  // namespace tw7::http::parser
