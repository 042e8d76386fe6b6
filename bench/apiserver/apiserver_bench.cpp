// A request from another program through the API server: the connection,
// the "apiServer#exec" event, a page that answers at once through
// Api_Server_Result, and the response; for one client and for sixteen at
// once. The baseline is a bare loopback request and reply: a thread per
// connection that reads the request and writes a fixed answer.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "api_resources.h"
#include "bridgehelper/bridge_helper.h"
#include "http/http_test_client.h"
#include "pocketjson/parser.h"

namespace {

using tw7::api::apiServerState;

template <class R>
void call(char const* method, std::string const& data) {
    std::string const settings = std::string(R"({"method":")") + method + "\"}";
    std::uint32_t const id = bridge_call<R>(settings.c_str(), "{}", "{}", data.c_str());
    std::size_t length = 0;
    BridgeHelperGetResponse(id, nullptr, &length);
    std::string buffer(length + 1, '\0');
    BridgeHelperGetResponse(id, buffer.data(), &length);
}

void answerAtOnce(char const* type, char const* data, void*) {
    if (std::string(type) != tw7::api::kExecEvent) return;
    std::string const ctxId = pocketjson::parse(data, pocketjson::ParseOption())["ctxId"].toString();
    call<tw7::bridge::Api_Server_Result>(
        "PUT", R"({"result": {"ctxId": ")" + ctxId + R"(", "statusCode": 200, "result": {"ok": true}}})");
}

struct ApiServer {
    std::thread thread;
    std::uint16_t port = 0;
    ApiServer() {
        BridgeHelperAddEventCallback(&answerAtOnce, this);
        thread = std::thread([] { call<tw7::bridge::Api_Server>("POST", R"({"port": 0})"); });
        while (port == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            port = tw7::http::listeningPort(apiServerState().control);
        }
    }
    ~ApiServer() {
        // Not through the resource: its logger may be gone at exit.
        tw7::http::stopServer(apiServerState().control);
        thread.join();
        BridgeHelperRemoveEventCallback(this);
    }
};

// Reads up to the blank line and answers a fixed reply.
struct BareServer {
    int listening = -1;
    std::uint16_t port = 0;
    std::thread thread;
    BareServer() {
        listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listening, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listening, 64);
        socklen_t size = sizeof a;
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            while (true) {
                int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) return;
                std::thread([fd] {
                    std::string request;
                    char chunk[4096];
                    while (request.find("\r\n\r\n") == std::string::npos) {
                        ssize_t const n = ::recv(fd, chunk, sizeof chunk, 0);
                        if (n <= 0) break;
                        request.append(chunk, static_cast<std::size_t>(n));
                    }
                    static std::string const reply =
                        "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 11\r\n\r\n{\"ok\":true}";
                    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                    ::shutdown(fd, SHUT_WR);
                    ::close(fd);
                }).detach();
            }
        });
    }
    ~BareServer() {
        ::shutdown(listening, SHUT_RDWR);
        ::close(listening);
        thread.join();
    }
};

ApiServer& apiServer() {
    static ApiServer s;
    return s;
}

BareServer& bareServer() {
    static BareServer s;
    return s;
}

std::string const kRequest = "GET /status?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

void run(benchmark::State& state, std::uint16_t port) {
    for (auto _ : state) {
        auto answer = tw7::http::testing::exchange(port, {kRequest});
        if (!answer || answer->find("{\"ok\":true}") == std::string::npos) state.SkipWithError("no answer");
    }
}

void BM_ApiRoundTrip(benchmark::State& state) { run(state, apiServer().port); }
void BM_BareLoopback(benchmark::State& state) { run(state, bareServer().port); }

BENCHMARK(BM_ApiRoundTrip)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_BareLoopback)->Threads(1)->Threads(16)->UseRealTime();

}  // namespace
