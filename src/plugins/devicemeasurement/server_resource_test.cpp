/*
 * Drives the server resource through the built module, as a caller outside the plug-in would, and
 * talks to the served port over real sockets. POST blocks while the server runs, so it goes on a
 * thread of its own and the test polls GET to learn when it is serving. The steps build on one
 * another, using one port throughout.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "http/http_test_client.h"
#include "twtest/bridge_call.h"

namespace {

using tw7::http::testing::freePort;

class ServerResource : public ::testing::Test {
protected:
    twtest::BridgeLibrary module{TW_BIN_DIR, "libtw7DeviceMeasurement_x64.so"};

    twtest::BridgeAnswer call(char const* method, std::string const& data = "") {
        auto answer = module.call("DeviceMeasurement_Server", method, "{}", "{}", data);
        // Status -1 marks a call that gave no answer at all, so it cannot pass for a real status.
        return answer.value_or(twtest::BridgeAnswer{-1, ""});
    }
    // Gives up after 1000 tries with 2 ms pauses, a little over two seconds, without failing; the
    // checks that follow must notice.
    void waitRunning(bool running) {
        for (int i = 0; i < 1000; ++i) {
            bool const now = call("GET").text.find("\"isRunning\":true") != std::string::npos;
            if (now == running) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(ServerResource, StartWatchStopThroughTheFourTexts) {
    ASSERT_TRUE(module.ok());
    std::uint16_t const port = freePort();
    twtest::BridgeAnswer started;
    // The port goes in as text here and as a number further down, and both forms must be accepted.
    std::thread post([&] { started = call("POST", "{\"port\": \"" + std::to_string(port) + "\"}"); });
    waitRunning(true);
    EXPECT_EQ(call("GET").text.find("pagePath"), std::string::npos) << "the address is host and port alone";
    std::string const page = "/";

    auto answer = tw7::http::testing::exchange(port, {"GET " + page + " HTTP/1.1\r\n\r\n"});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    answer = tw7::http::testing::exchange(port, {"GET " + page + " HTTP/1.1\r\n\r\n"}, 5000, "127.0.0.2");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u);

    // The same port while serving: the earlier POST answers 200, the new one serves.
    twtest::BridgeAnswer restarted;
    std::thread again([&] { restarted = call("POST", "{\"port\": " + std::to_string(port) + "}"); });
    // Joining first proves that the second POST ended the first; started may be read only after
    // this.
    post.join();
    EXPECT_EQ(started.status, 200) << started.text;
    waitRunning(true);
    EXPECT_EQ(call("DELETE").status, 200);
    again.join();
    EXPECT_EQ(restarted.status, 200) << restarted.text;
    EXPECT_NE(call("GET").text.find("\"isRunning\":false"), std::string::npos);
    EXPECT_EQ(call("DELETE").status, 200);  // with nothing running

    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    // Lets the bind succeed although connections closed a moment ago may still linger on this
    // port.
    int const reuse = 1;
    ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    // With the port held by another listener, start fails at once, so this POST needs no thread.
    auto busy = call("POST", "{\"port\": " + std::to_string(port) + "}");
    ::close(holder);
    EXPECT_EQ(busy.status, 500);
    EXPECT_NE(busy.text.find("InternalError"), std::string::npos) << busy.text;
    EXPECT_NE(busy.text.find("Failed to start device measurement server"), std::string::npos) << busy.text;
    EXPECT_NE(call("GET").text.find("\"isRunning\":false"), std::string::npos);

    auto put = call("PUT", "{}");
    EXPECT_EQ(put.status, 405);
    EXPECT_NE(put.text.find("PUT method is not allowed."), std::string::npos) << put.text;
}

}  // namespace
