#include "http/server.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "http/http_load_check.h"
#include "http/http_test_client.h"

namespace tw7::http {
namespace {

using testing::exchange;

// Answers 200 with the method number, path and body; "/throw" throws and
// "/slow" waits before answering.
class EchoRouter : public IHttpRouter {
public:
    HttpResponse route(ClientInfo const& client, HttpRequest const& request) const override {
        if (request.path == "/throw") throw std::runtime_error("router failure");
        if (request.path == "/slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
        HttpResponse response;
        response.appendBody(std::to_string(request.method) + " " + request.path + " " + request.bodyText() + " " +
                            client.address);
        return response;
    }
};

class EchoFactory : public IHttpRouterFactory {
public:
    IHttpRouter* create() override { return new EchoRouter; }
};

class BaseFactory : public IHttpRouterFactory {
public:
    IHttpRouter* create() override { return new IHttpRouter; }
};

// Runs a server on a free loopback port for one test.
class Served {
public:
    explicit Served(IHttpRouterFactory& factory, std::function<void(HttpServerControl&)> setup = {}) {
        if (setup) setup(control);
        thread = std::thread([this, &factory] { result = runServer(control, 0, true, factory); });
        for (int i = 0; i < 500 && port == 0; ++i) {
            port = listeningPort(control);
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~Served() { stop(); }
    void stop() {
        stopServer(control);
        if (thread.joinable()) thread.join();
        shutDownServer(control);
    }
    HttpServerControl control;
    std::thread thread;
    std::int32_t result = -1;
    std::uint16_t port = 0;
};

std::string const kAnswerHead = "HTTP/1.1 200 OK\r\n\r\n";

TEST(HttpServer, AnswersOnceTheRequestIsComplete) {
    EchoFactory factory;
    Served served(factory);
    ASSERT_NE(served.port, 0);
    struct Case {
        char const* name;
        std::vector<std::string> pieces;
        std::string answer;
    };
    Case const cases[] = {
        {"one piece", {"GET /a HTTP/1.1\r\n\r\n"}, kAnswerHead + "1 /a  127.0.0.1"},
        {"in pieces",
         {"POST /St", "ate HTTP/1.1\r\nContent-Length: 5\r\n", "\r\n1,2", ",3"},
         kAnswerHead + "3 /State 1,2,3 127.0.0.1"},
        {"lower-case length", {"PUT /b HTTP/1.1\r\ncontent-length: 2\r\n\r\n", "xy"}, kAnswerHead + "4 /b xy 127.0.0.1"},
        {"length abc", {"POST /c HTTP/1.1\r\nContent-Length: abc\r\n\r\n"}, kAnswerHead + "3 /c  127.0.0.1"},
        {"longer body kept", {"POST /d HTTP/1.1\r\nContent-Length: 1\r\n\r\nabc"}, kAnswerHead + "3 /d abc 127.0.0.1"},
        {"unknown method", {"BREW /e HTTP/1.1\r\n\r\n"}, kAnswerHead + "0 /e  127.0.0.1"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(exchange(served.port, c.pieces), c.answer) << c.name;
    }
}

TEST(HttpServer, ClosesBadOrOverBoundRequestsUnanswered) {
    EchoFactory factory;
    Served served(factory, [](HttpServerControl& control) {
        control.maxRequestBytes = 256;
        control.idleTimeoutMs = 200;
    });
    struct Case {
        char const* name;
        std::vector<std::string> pieces;
    };
    Case const cases[] = {
        {"no colon", {"GET / HTTP/1.1\r\nNoColon\r\n\r\n"}},
        {"empty first line", {"\r\nGET / HTTP/1.1\r\n\r\n"}},
        {"body never arrives", {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"}},
        {"chunked", {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"}},
        {"too large", {"POST / HTTP/1.1\r\n\r\n" + std::string(300, 'x')}},
        {"length past the bound", {"POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\n"}},
        {"silent client", {}},
        {"router throws", {"GET /throw HTTP/1.1\r\n\r\n"}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(exchange(served.port, c.pieces, 3000), std::string()) << c.name;
    }
    // The server still serves after all of them.
    EXPECT_EQ(exchange(served.port, {"GET /z HTTP/1.1\r\n\r\n"}), kAnswerHead + "1 /z  127.0.0.1");
}

TEST(HttpServer, BaseRouterAnswersNotFound) {
    BaseFactory factory;
    Served served(factory);
    EXPECT_EQ(exchange(served.port, {"GET / HTTP/1.1\r\n\r\n"}), "HTTP/1.1 404 Not Found\r\n\r\n");
}

TEST(HttpServer, StopEndsTheLoopButAnswersRequestsInProgress) {
    EchoFactory factory;
    Served served(factory);
    ASSERT_TRUE(isServerRunning(served.control));
    std::uint16_t port = served.port;
    std::optional<std::string> slow;
    std::thread client([&] { slow = exchange(port, {"GET /slow HTTP/1.1\r\n\r\n"}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    served.stop();
    EXPECT_EQ(served.result, 0);
    EXPECT_FALSE(isServerRunning(served.control));
    EXPECT_EQ(served.control.flags & kServerRunning, kServerRunning);  // bit 0 stays set
    EXPECT_EQ(testing::connectTo(port), -1);
    client.join();
    EXPECT_EQ(slow, kAnswerHead + "1 /slow  127.0.0.1");
}

TEST(HttpServer, BusyPortFailsAndANewerStartReplacesAnEarlierLoop) {
    EchoFactory factory;
    Served first(factory);
    HttpServerControl other;
    EXPECT_EQ(runServer(other, first.port, true, factory), kServerStartFailed);

    // A restart on the same control without waiting: the earlier loop returns 0.
    std::int32_t second = -1;
    stopServer(first.control);
    std::thread restart([&] { second = runServer(first.control, 0, true, factory); });
    first.thread.join();
    EXPECT_EQ(first.result, 0);
    std::uint16_t port = 0;
    for (int i = 0; i < 500 && port == 0; ++i) {
        port = listeningPort(first.control);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(exchange(port, {"GET /n HTTP/1.1\r\n\r\n"}), kAnswerHead + "1 /n  127.0.0.1");
    stopServer(first.control);
    restart.join();
    EXPECT_EQ(second, 0);
}

TEST(HttpServer, RestartsOnTheSamePortAfterServing) {
    EchoFactory factory;
    std::uint16_t port;
    {
        Served served(factory);
        port = served.port;
        EXPECT_EQ(exchange(port, {"GET /a HTTP/1.1\r\n\r\n"}), kAnswerHead + "1 /a  127.0.0.1");
    }
    HttpServerControl control;
    std::int32_t result = -1;
    std::thread again([&] { result = runServer(control, port, true, factory); });
    for (int i = 0; i < 500 && listeningPort(control) == 0 && result == -1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(listeningPort(control), port);
    stopServer(control);
    again.join();
    EXPECT_EQ(result, 0);
}

// No bound on connections: far more held open than a small cap would allow
// neither refuse nor reset the requests beside them, and the held ones are
// still answered once they finish their requests.
TEST(HttpServer, ConnectionsHeldOpenDoNotStopOthers) {
    EchoFactory factory;
    Served served(factory);
    // Opened one by one: the listen queue is short.
    std::vector<int> held;
    for (int i = 0; i < 100; ++i) {
        held.push_back(testing::connectTo(served.port));
        ASSERT_TRUE(testing::eventually([&] { return served.control.activeConnections.load() == i + 1; }));
    }
    std::string answer;
    EXPECT_EQ(testing::exchangeOnce(served.port, "GET /x HTTP/1.1\r\n\r\n", answer), testing::Outcome::Answered);
    EXPECT_EQ(answer, kAnswerHead + "1 /x  127.0.0.1");
    for (int fd : held) {
        testing::sendText(fd, "GET /h HTTP/1.1\r\n\r\n");
        EXPECT_EQ(testing::readToClose(fd), kAnswerHead + "1 /h  127.0.0.1");
        ::close(fd);
    }
}

TEST(HttpServer, ServesClientsBesideHeldConnectionsAndLeavesNothingBehind) {
    EchoFactory factory;
    Served served(factory);
    testing::expectServedUnderLoad(served.port, served.control.activeConnections, "POST /State HTTP/1.1\r\nContent-Length: 5\r\n\r\n1,2,3",
                                   [](std::string const& a) { return a == kAnswerHead + "3 /State 1,2,3 127.0.0.1"; });
}

// A connection that waits for the rest of its request and one whose router
// is busy: the shut-down ends the first without its idle timeout, lets the
// second answer, and has joined both threads on return.
TEST(HttpServer, ShutDownEndsEveryConnectionAndJoinsItsThread) {
    EchoFactory factory;
    Served served(factory, [](HttpServerControl& control) { control.idleTimeoutMs = 60000; });
    int const cut = testing::connectTo(served.port);
    int const slow = testing::connectTo(served.port);
    testing::sendText(cut, "GET /cut");
    testing::sendText(slow, "GET /slow HTTP/1.1\r\n\r\n");
    for (int i = 0; i < 200 && served.control.activeConnections.load() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(served.control.activeConnections.load(), 2);
    shutDownServer(served.control);
    EXPECT_EQ(served.control.activeConnections.load(), 0);
    EXPECT_TRUE(served.control.connections.empty());
    EXPECT_EQ(testing::readToClose(cut), std::string());
    EXPECT_EQ(testing::readToClose(slow), kAnswerHead + "1 /slow  127.0.0.1");
    ::close(cut);
    ::close(slow);
    served.thread.join();
    EXPECT_EQ(served.result, 0);
}

}  // namespace
}  // namespace tw7::http
