// The API server as other programs reach it: requests over loopback (raw and
// through curl), a test page that answers the "apiServer#exec" events through
// Api_Server_Result, and the start and stop of the server.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <regex>
#include <thread>

#include "api_resources.h"
#include "bridgehelper/bridge_helper.h"
#include "http/http_test_client.h"
#include "http/port_value.h"
#include "pocketjson/parser.h"
#include "twtest/bridge_call.h"

namespace {

using tw7::api::apiServerState;

template <class R>
twtest::BridgeAnswer call(char const* method, std::string const& data = "") {
    std::string const settings = twtest::bridge_settings(method);
    auto id = bridge_call<R>(settings.c_str(), "{}", "{}", data.c_str());
    return twtest::bridge_collect(BridgeHelperGetResponse, id);
}

pocketjson::Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

std::string answerText(std::string const& ctxId, std::string const& rest) {
    return R"({"result": {"ctxId": ")" + ctxId + "\"" + (rest.empty() ? "" : ", " + rest) + "}}";
}

// The page: records every event; answers at once with what `answer` gives
// (nothing when it gives an empty text), else leaves the request waiting.
class TestPage {
public:
    TestPage() { BridgeHelperAddEventCallback(&TestPage::onEvent, this); }
    ~TestPage() { BridgeHelperRemoveEventCallback(this); }

    std::function<std::string(pocketjson::Value const& event)> answer;
    std::function<void(std::string const& text)> send = [](std::string const& text) {
        call<tw7::bridge::Api_Server_Result>("PUT", text);
    };

    std::vector<pocketjson::Value> events() {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }
    // Waits until n events have come.
    bool waitFor(std::size_t n) {
        for (int i = 0; i < 2500; ++i) {
            if (events().size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    static void onEvent(char const* type, char const* data, void* user) {
        auto* self = static_cast<TestPage*>(user);
        if (std::string(type) != tw7::api::kExecEvent) return;
        pocketjson::Value event = parse(data);
        {
            std::lock_guard<std::mutex> hold(self->lock_);
            self->events_.push_back(event);
        }
        if (!self->answer) return;
        std::string const text = self->answer(event);
        if (!text.empty()) self->send(text);
    }
    std::mutex lock_;
    std::vector<pocketjson::Value> events_;
};

// The server of the test's own state, started by POST on a thread.
class Serving {
public:
    // Returns once this POST's own loop listens (an earlier server's socket
    // does not count) or the POST has ended; a stop sent before the loop
    // started would leave it serving and the join hanging.
    explicit Serving(std::string const& data = R"({"port": 0})") {
        tw7::http::HttpServerControl& control = apiServerState().control;
        std::uint64_t const before = generationOf(control);
        thread_ = std::thread([this, data] {
            result = call<tw7::bridge::Api_Server>("POST", data);
            ended_ = true;
        });
        for (int i = 0; i < 2500 && !ended_; ++i) {
            if (generationOf(control) != before) {
                port = tw7::http::listeningPort(control);
                if (port != 0) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~Serving() { stop(); }
    void stop() {
        if (!thread_.joinable()) return;
        call<tw7::bridge::Api_Server>("DELETE");
        thread_.join();
    }
    std::uint16_t port = 0;
    twtest::BridgeAnswer result;

private:
    static std::uint64_t generationOf(tw7::http::HttpServerControl& control) {
        std::lock_guard<std::mutex> hold(control.lock);
        return control.generation;
    }
    std::thread thread_;
    std::atomic<bool> ended_{false};
};

struct Reply {
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

Reply split(std::string const& raw) {
    Reply r;
    std::size_t const end = raw.find("\r\n\r\n");
    if (end == std::string::npos) return r;
    std::string const head = raw.substr(0, end);
    r.body = raw.substr(end + 4);
    std::size_t start = 0;
    bool first = true;
    while (start <= head.size()) {
        std::size_t const eol = std::min(head.find("\r\n", start), head.size());
        std::string const line = head.substr(start, eol - start);
        if (first) {
            r.statusLine = line;
            first = false;
        } else {
            std::size_t const colon = line.find(": ");
            r.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        }
        start = eol + 2;
    }
    return r;
}

std::string exchange(std::uint16_t port, std::string const& request, int waitMs = 5000) {
    auto answer = tw7::http::testing::exchange(port, {request}, waitMs);
    return answer.value_or("<none>");
}

class ApiServerTest : public ::testing::Test {
protected:
    void TearDown() override {
        call<tw7::bridge::Api_Server>("DELETE");
        apiServerState().answerWaitMs = tw7::api::kAnswerWaitMs;
    }
};

TEST_F(ApiServerTest, RoundTripThroughCurl) {
    TestPage page;
    page.answer = [](pocketjson::Value const& e) {
        return answerText(e["ctxId"].toString(), R"("statusCode": 404, "result": {"a":1})");
    };
    Serving server;
    ASSERT_NE(server.port, 0);
    std::string const command = "curl -s -i --max-time 10 -X PATCH -H 'X-Test: yes' --data-binary 'pay load' "
                                "'http://127.0.0.1:" + std::to_string(server.port) + "/a/b?x=1&y=2&flag'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string raw;
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) raw.append(chunk, n);
    ASSERT_EQ(::pclose(pipe), 0) << raw;

    Reply const reply = split(raw);
    EXPECT_EQ(reply.statusLine, "HTTP/1.1 404 Not Found");
    std::vector<std::string> names;
    for (auto const& [name, value] : reply.headers) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cache-Control", "Connection", "Content-Length", "Content-Type", "Date",
                                               "Server"}));
    EXPECT_EQ(reply.headers[0].second, "no-store; no-cache; must-revalidate");
    EXPECT_EQ(reply.headers[1].second, "close");
    EXPECT_EQ(reply.headers[2].second, "7");
    EXPECT_EQ(reply.headers[3].second, "application/json; charset=UTF-8");
    EXPECT_TRUE(std::regex_match(reply.headers[4].second,
                                 std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|"
                                            "Oct|Nov|Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d GMT")))
        << reply.headers[4].second;
    EXPECT_EQ(reply.headers[5].second, "Tintwise 7 API Server");
    EXPECT_EQ(reply.body, R"({"a":1})");

    auto const events = page.events();
    ASSERT_EQ(events.size(), 1u);
    pocketjson::Value const& e = events[0];
    EXPECT_EQ(e["method"].toString(), "PATCH");
    EXPECT_EQ(e["url"].toString(), "/a/b");
    EXPECT_EQ(e["query"].serialize(pocketjson::SerializeOption()), R"({"x":"1","y":"2"})");
    EXPECT_EQ(e["header"]["X-Test"].toString(), "yes");
    EXPECT_EQ(e["body"].toString(), "pay load");
    EXPECT_TRUE(std::regex_match(e["ctxId"].toString(), std::regex("[0-9A-F]{16}"))) << e["ctxId"].toString();
    server.stop();
    EXPECT_EQ(server.result.status, 200) << server.result.text;
}

TEST_F(ApiServerTest, AnswersAndEventData) {
    TestPage page;
    std::string pageAnswer;
    page.answer = [&](pocketjson::Value const& e) { return answerText(e["ctxId"].toString(), pageAnswer); };
    Serving server;
    ASSERT_NE(server.port, 0);
    struct Case {
        char const* answer;
        char const* request;
        char const* statusLine;
        char const* body;
        char const* event;  // the event's data without its ctxId
    } const cases[] = {
        {R"("statusCode": 200, "result": "x")", "GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK", R"("x")",
         R"({"body":"","header":null,"method":"GET","query":null,"url":"/"})"},
        {R"("statusCode": 413, "result": [1, 2])", "FOO /up?a=b=c&d HTTP/1.1\r\nHost: h\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", "[1,2]",
         R"({"body":"","header":{"Host":"h"},"method":"UNKNOWN","query":{"a":"b"},"url":"/up"})"},
        {R"("statusCode": 201)", "POST /p HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 201 Created", "",
         R"({"body":"abc","header":{"Content-Length":"3"},"method":"POST","query":null,"url":"/p"})"},
        {R"("result": null)", "DELETE /d HTTP/1.1\r\n\r\n", "HTTP/1.1 0 ", "null",
         R"({"body":"","header":null,"method":"DELETE","query":null,"url":"/d"})"},
        {R"("statusCode": 418, "result": {})", "put /x HTTP/1.0\r\n\r\n", "HTTP/1.1 418 ", "{}",
         R"({"body":"","header":null,"method":"PUT","query":null,"url":"/x"})"},
        {R"("statusCode": "426", "result": 1.5)", "OPTIONS * HTTP/1.1\r\n\r\n", "HTTP/1.1 426 Upgrade Required",
         "1.5", R"({"body":"","header":null,"method":"OPTIONS","query":null,"url":"*"})"},
    };
    std::size_t seen = 0;
    for (auto const& c : cases) {
        pageAnswer = c.answer;
        Reply const reply = split(exchange(server.port, c.request));
        EXPECT_EQ(reply.statusLine, c.statusLine) << c.request;
        EXPECT_EQ(reply.body, c.body) << c.request;
        bool lengthFound = false;
        for (auto const& [name, value] : reply.headers) {
            if (name == "Content-Length") {
                lengthFound = true;
                EXPECT_EQ(value, std::to_string(std::string(c.body).size())) << c.request;
            }
        }
        EXPECT_TRUE(lengthFound) << c.request;
        ASSERT_TRUE(page.waitFor(++seen));
        pocketjson::Value event = page.events().back();
        event.erase("ctxId");
        EXPECT_EQ(event.serialize(pocketjson::SerializeOption()), c.event) << c.request;
    }
    // A connection that sends nothing parseable is closed unanswered, the page never asked.
    EXPECT_EQ(exchange(server.port, "garbage\r\n\r\n"), "");
    EXPECT_EQ(page.events().size(), seen);
}

TEST_F(ApiServerTest, RequestsAnsweredOutOfOrder) {
    TestPage page;  // answers nothing by itself
    Serving server;
    ASSERT_NE(server.port, 0);
    std::string first, second;
    std::thread a([&] { first = exchange(server.port, "GET /first HTTP/1.1\r\n\r\n"); });
    ASSERT_TRUE(page.waitFor(1));
    std::thread b([&] { second = exchange(server.port, "GET /second HTTP/1.1\r\n\r\n"); });
    ASSERT_TRUE(page.waitFor(2));
    auto const events = page.events();
    std::string const idFirst = events[0]["ctxId"].toString(), idSecond = events[1]["ctxId"].toString();
    EXPECT_NE(idFirst, idSecond);
    EXPECT_EQ(apiServerState().pending.size(), 2u);

    // An identifier that waits nowhere: 200 and nothing else.
    EXPECT_EQ(call<tw7::bridge::Api_Server_Result>("PUT", answerText("0000000000000000", R"("statusCode": 200)")).status,
              200);
    EXPECT_EQ(call<tw7::bridge::Api_Server_Result>("PUT", R"({"result": 5})").status, 200);
    EXPECT_EQ(call<tw7::bridge::Api_Server_Result>("PUT", "").status, 200);
    page.send(answerText(idSecond, R"("statusCode": 202, "result": "second")"));
    b.join();
    EXPECT_EQ(split(second).statusLine, "HTTP/1.1 202 Accepted");
    EXPECT_EQ(split(second).body, R"("second")");
    EXPECT_TRUE(first.empty());  // still waiting
    page.send(answerText(idFirst, R"("statusCode": 200, "result": "first")"));
    a.join();
    EXPECT_EQ(split(first).body, R"("first")");
    EXPECT_EQ(apiServerState().pending.size(), 0u);
}

TEST_F(ApiServerTest, UnansweredRequestTimesOut) {
    apiServerState().answerWaitMs = 300;
    TestPage page;
    Serving server;
    ASSERT_NE(server.port, 0);
    Reply const reply = split(exchange(server.port, "GET /slow HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(reply.statusLine, "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(reply.body, R"({"message":"Processing timed out."})");
    ASSERT_EQ(reply.headers.size(), 6u);
    EXPECT_EQ(reply.headers[2].second, "35");
    EXPECT_EQ(apiServerState().pending.size(), 0u);
    // The late answer finds nothing.
    ASSERT_TRUE(page.waitFor(1));
    page.send(answerText(page.events()[0]["ctxId"].toString(), R"("statusCode": 200)"));
    EXPECT_EQ(apiServerState().pending.size(), 0u);
}

// Listening sockets on the port, from the kernel's table.
int listenersOn(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    int count = 0;
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    while (std::getline(table, line)) {
        std::istringstream in(line);
        std::string slot, local, remote, state;
        in >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == wanted) ++count;
    }
    return count;
}

using tw7::http::testing::freePort;

TEST_F(ApiServerTest, StopRestartAndAPortInUse) {
    TestPage page;
    page.answer = [](pocketjson::Value const& e) { return answerText(e["ctxId"].toString(), R"("statusCode": 200)"); };
    std::uint16_t const port = freePort();
    std::string const data = R"({"port": ")" + std::to_string(port) + "\"}";
    auto first = std::make_unique<Serving>(data);
    ASSERT_EQ(first->port, port);
    {
        // The same port again: the earlier POST ends with 200, one listener stays.
        Serving second(R"({"port": )" + std::to_string(port) + "}");
        first->stop();  // its DELETE stops the second too; the first POST had ended already
        EXPECT_EQ(first->result.status, 200);
    }
    EXPECT_EQ(listenersOn(port), 0);
    Serving third(data);
    ASSERT_EQ(third.port, port);
    Serving fourth(data);  // a restart while the third serves
    for (int i = 0; i < 500 && listenersOn(port) != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(listenersOn(port), 1);
    EXPECT_EQ(split(exchange(port, "GET / HTTP/1.1\r\n\r\n")).statusLine, "HTTP/1.1 200 OK");
    fourth.stop();
    third.stop();
    EXPECT_EQ(third.result.status, 200);
    EXPECT_EQ(listenersOn(port), 0);
    EXPECT_EQ(call<tw7::bridge::Api_Server>("DELETE").status, 200);  // nothing running

    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    int const reuse = 1;
    ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    auto busy = call<tw7::bridge::Api_Server>("POST", data);
    ::close(holder);
    EXPECT_EQ(busy.status, 500);
    EXPECT_EQ(parse(busy.text)["error"]["name"].toString(), "InternalError");
    EXPECT_EQ(parse(busy.text)["error"]["message"].toString(), "Failed to start API server");
    EXPECT_EQ(apiServerState().control.listening, tw7::http::kInvalidSocket);
}

// Remote access is the start's own choice: with it the server listens on
// every local address, which another loopback address shows without leaving
// the machine; without it only 127.0.0.1 answers.
TEST_F(ApiServerTest, RemoteAccessListensOnEveryAddress) {
    TestPage page;
    page.answer = [](pocketjson::Value const& e) { return answerText(e["ctxId"].toString(), R"("statusCode": 200)"); };
    auto answersAt = [](std::uint16_t port, char const* address) {
        int fd = tw7::http::testing::connectTo(port, address);
        if (fd < 0) return false;
        tw7::http::testing::sendText(fd, "GET /where HTTP/1.1\r\n\r\n");
        auto const raw = tw7::http::testing::readToClose(fd);
        ::close(fd);
        return raw && split(*raw).statusLine == "HTTP/1.1 200 OK";
    };
    struct Case {
        char const* allow;
        bool everyAddress;
    } const cases[] = {
        {"true", true}, {"2", true}, {R"("True")", false}, {"false", false}, {nullptr, false},
    };
    for (auto const& c : cases) {
        std::string const data =
            c.allow ? std::string(R"({"port": 0, "allowRemoteAccess": )") + c.allow + "}" : R"({"port": 0})";
        Serving server(data);
        ASSERT_NE(server.port, 0) << data;
        EXPECT_TRUE(answersAt(server.port, "127.0.0.1")) << data;
        EXPECT_EQ(answersAt(server.port, "127.0.0.2"), c.everyAddress) << data;
    }
}

TEST(ApiServerInput, PortAndRemoteAccessReadings) {
    struct PortCase {
        char const* json;
        std::uint16_t port;
    } const ports[] = {
        {"70000", 0},   {"-1", 0},      {"8080", 8080},   {R"("0x1F90")", 8080}, {R"("010")", 8},
        {R"("12a")", 0}, {"80.6", 81},  {"true", 1},      {"null", 0},           {"[80]", 0},
        {R"("")", 0},   {"65535.4", 65535},
    };
    for (auto const& c : ports) EXPECT_EQ(tw7::http::readPort(parse(c.json)), c.port) << c.json;
    struct RemoteCase {
        pocketjson::Value value;
        bool allowed;
    } const remotes[] = {
        {parse("true"), true},    {parse("false"), false},  {parse(R"("true")"), true},
        {parse(R"("True")"), false}, {parse(R"("1")"), false}, {parse("1"), true},
        {parse("0"), false},      {parse("0.5"), true},     {pocketjson::Value(std::nan("")), true},
        {parse("null"), false},   {parse("{}"), false},
    };
    for (auto const& c : remotes)
        EXPECT_EQ(tw7::api::readAllowRemoteAccess(c.value), c.allowed) << c.value.serialize(pocketjson::SerializeOption());
    EXPECT_EQ(tw7::api::reasonPhrase(416), "Range Not Satisfiable");
    EXPECT_EQ(tw7::api::reasonPhrase(414), "URI Too Long");
    EXPECT_EQ(tw7::api::reasonPhrase(306), "");
    EXPECT_EQ(tw7::api::reasonPhrase(0), "");
}

TEST(ApiServerModule, ThroughItsExports) {
    twtest::BridgeLibrary module{TW_BIN_DIR, "libtw7ApiServer_x64.so"};
    ASSERT_TRUE(module.ok());
    auto get = module.call("Api_Server", "GET", "{}", "{}", "");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    EXPECT_NE(get->text.find("GET method is not allowed."), std::string::npos) << get->text;
    EXPECT_EQ(module.call("Api_Server_Result", "POST", "{}", "{}", "")->status, 405);
    EXPECT_EQ(module.call("Api_Server_Result", "PUT", "{}", "{}", "{}")->status, 200);
    EXPECT_EQ(module.call("Api_Server", "DELETE", "{}", "{}", "")->status, 200);

    TestPage page;
    page.send = [&](std::string const& text) { module.call("Api_Server_Result", "PUT", "{}", "{}", text); };
    page.answer = [](pocketjson::Value const& e) {
        return answerText(e["ctxId"].toString(), R"("statusCode": 200, "result": {"ok": true})");
    };
    std::uint16_t const port = freePort();
    twtest::BridgeAnswer served;
    std::thread post([&] { served = *module.call("Api_Server", "POST", "{}", "{}", "{\"port\": " + std::to_string(port) + "}"); });
    std::string reply;
    for (int i = 0; i < 1000 && (reply.empty() || reply == "<none>"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        reply = exchange(port, "GET /module HTTP/1.1\r\n\r\n", 2000);
    }
    EXPECT_EQ(split(reply).body, R"({"ok":true})");
    module.call("Api_Server", "DELETE", "{}", "{}", "");
    post.join();
    EXPECT_EQ(served.status, 200) << served.text;
}

}  // namespace
