#include "http/parser.h"

#include <algorithm>

namespace tw7::http::parser {
namespace {

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string strip(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

HttpError malformed() { return HttpError(kMalformed); }

}  // namespace

std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t found = text.find(delimiter, start);
        if (found == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
}

HttpResult<std::string> Cursor::readUntil(std::string_view delimiter) {
    std::size_t found = buffer_.find(delimiter, position_);
    if (found == std::string_view::npos) return malformed();
    if (delimiter != "\r\n") {
        std::size_t lineEnd = buffer_.find("\r\n", position_);
        if (lineEnd != std::string_view::npos && lineEnd < found) return malformed();
    }
    std::string token(buffer_.substr(position_, found - position_));
    position_ = found + delimiter.size();
    return token;
}

std::map<std::string, std::string> parseQuery(std::string_view text) {
    std::map<std::string, std::string> query;
    for (auto const& piece : split(text, "&")) {
        auto parts = split(piece, "=");
        if (parts.size() < 2) continue;
        query[parts[0]] = parts[1];
    }
    return query;
}

HttpResult<RequestLine> parseRequestLine(Cursor& cursor) {
    auto method = cursor.readUntil(" ");
    if (!method.succeeded()) return malformed();
    auto target = cursor.readUntil(" ");
    if (!target.succeeded()) return malformed();
    auto version = cursor.readUntil("\r\n");
    if (!version.succeeded()) return malformed();

    RequestLine line;
    line.method = methodFromText(upper(method.value()));
    std::string const& t = target.value();
    std::size_t mark = t.find('?');
    if (mark == std::string::npos) {
        line.path = t;
    } else {
        line.path = t.substr(0, mark);
        line.query = parseQuery(std::string_view(t).substr(mark + 1));
    }
    line.version = versionFromText(upper(version.value()));
    return line;
}

HttpResult<HeaderMap> parseHeaders(Cursor& cursor) {
    HeaderMap headers;
    while (true) {
        auto name = cursor.readUntil(":");
        auto line = cursor.readUntil("\r\n");
        if (!name.succeeded()) {
            if (line.succeeded() && line.value().empty()) return headers;
            return malformed();
        }
        if (!line.succeeded()) return malformed();
        headers[strip(name.value())] = strip(line.value());
    }
}

HttpResult<HttpRequest> parseRequest(std::string_view buffer) {
    Cursor cursor(buffer);
    auto line = parseRequestLine(cursor);
    if (!line.succeeded()) return malformed();
    auto headers = parseHeaders(cursor);
    if (!headers.succeeded()) return malformed();

    HttpRequest request;
    RequestLine& l = line.value();
    request.method = l.method;
    request.path = std::move(l.path);
    request.query = std::move(l.query);
    request.version = l.version;
    request.headers = std::move(headers.value());
    std::string_view body = cursor.rest();
    request.body.assign(body.begin(), body.end());
    return request;
}

}  // namespace tw7::http::parser
