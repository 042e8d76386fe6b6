#include "http/parser.h"

#include <gtest/gtest.h>

namespace tw7::http {
namespace {

TEST(HttpParser, RequestLines) {
    struct Case {
        std::string text;
        HttpMethod method;
        std::string path;
        std::map<std::string, std::string> query;
        HttpVersion version;
    };
    Case const cases[] = {
        {"post / http/1.0\r\n\r\n", POST, "/", {}, HTTP_1_0},
        {"GET /State HTTP/1.1\r\n\r\n", GET, "/State", {}, HTTP_1_1},
        {"BREW /pot HTTP/1.1\r\n\r\n", UNKNOWN, "/pot", {}, HTTP_1_1},
        {"GET /a?x=1&y&x=2 HTTP/1.1\r\n\r\n", GET, "/a", {{"x", "2"}}, HTTP_1_1},
        {"GET /a?k=&b=1=2 HTTP/0.9\r\n\r\n", GET, "/a", {{"k", ""}, {"b", "1"}}, HTTP_0_9},
        {"GET /%41+b HTTP/2\r\n\r\n", GET, "/%41+b", {}, HTTP_UNKNOWN},
    };
    for (auto const& c : cases) {
        auto request = parser::parseRequest(c.text);
        ASSERT_TRUE(request.succeeded()) << c.text;
        EXPECT_EQ(request.value().method, c.method) << c.text;
        EXPECT_EQ(request.value().path, c.path) << c.text;
        EXPECT_EQ(request.value().query, c.query) << c.text;
        EXPECT_EQ(request.value().version, c.version) << c.text;
    }
}

TEST(HttpParser, HeadersAndBody) {
    auto request = parser::parseRequest(
        "PUT /x HTTP/1.1\r\ncontent-length: 5 \r\n\tHost :\t example \r\nX-A: 1\r\nX-A: 2\r\n\r\nab\r\n\r\ncd");
    ASSERT_TRUE(request.succeeded());
    auto const& headers = request.value().headers;
    EXPECT_EQ(headers.at("Host"), "example");
    EXPECT_EQ(headers.at("X-A"), "2");
    auto length = findHeader(headers, "Content-Length");
    ASSERT_NE(length, headers.end());
    EXPECT_EQ(length->first, "content-length");
    EXPECT_EQ(length->second, "5");
    EXPECT_EQ(request.value().bodyText(), "ab\r\n\r\ncd");
}

TEST(HttpParser, MalformedRequests) {
    for (std::string text : {
             "\r\nGET / HTTP/1.1\r\n\r\n",           // begins with an empty line
             "GET / HTTP/1.1\r\nNoColon\r\n\r\n",    // header line without ':'
             "GET /\r\n\r\n",                        // request line without version
             "GET / HTTP/1.1\r\nA: 1",               // header block never ends
             "GET / HTTP/1.1\r\nA: 1\r\n",           // nor here
         }) {
        EXPECT_FALSE(parser::parseRequest(text).succeeded()) << text;
    }
}

TEST(HttpParser, Split) {
    using V = std::vector<std::string>;
    EXPECT_EQ(parser::split("a&&b", "&"), (V{"a", "", "b"}));
    EXPECT_EQ(parser::split("k=", "="), (V{"k", ""}));
    EXPECT_EQ(parser::split("", ","), V{});
    EXPECT_EQ(parser::split(",", ","), (V{"", ""}));
}

TEST(HttpResponse, SerialisesInNameOrderAndSetsCaseInsensitively) {
    HttpResponse response;
    response.setHeader("Server", "s");
    response.setHeader("Content-type", "text/html");
    response.setHeader("Date", "d");
    response.setHeader("Cache-Control", "c");
    response.setHeader("Connection", "close");
    response.setHeader("Pragma", "p");
    response.setHeader("Content-Type", "text/plain");
    response.appendBody("hi");
    auto const bytes = response.serialize();
    std::string const out(bytes.begin(), bytes.end());
    EXPECT_EQ(out,
              "HTTP/1.1 200 OK\r\nCache-Control: c\r\nConnection: close\r\nContent-type: text/plain\r\n"
              "Date: d\r\nPragma: p\r\nServer: s\r\n\r\nhi");

    HttpResponse odd;
    odd.version = static_cast<HttpVersion>(11);
    odd.status = 500;
    odd.reason = "Bad";
    auto const oddBytes = odd.serialize();
    EXPECT_EQ(std::string(oddBytes.begin(), oddBytes.end()), " 500 Bad\r\n\r\n");
}

TEST(HttpTables, MethodsAndVersions) {
    EXPECT_EQ(methodText(PATCH), "PATCH");
    EXPECT_EQ(methodText(static_cast<HttpMethod>(42)), "UNKNOWN");
    EXPECT_EQ(versionText(HTTP_1_1), "HTTP/1.1");
    EXPECT_EQ(versionFromText("HTTP/1.1"), 257);
    EXPECT_EQ(methodFromText("get"), UNKNOWN);  // lookups are exact; the parser upper-cases
}

}  // namespace
}  // namespace tw7::http
