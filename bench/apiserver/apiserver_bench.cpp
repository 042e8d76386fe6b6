// A request from another program through the API server: the connection,
// the "apiServer#exec" event, a page that answers at once through
// Api_Server_Result, and the response; for 1, 8 and 50 clients at once,
// each request on a fresh connection, beside the plain loopback server.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

#include "api_resources.h"
#include "bridgehelper/bridge_helper.h"
#include "load_bench.h"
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

ApiServer& apiServer() {
    static ApiServer s;
    return s;
}

void BM_ApiRoundTrip(benchmark::State& state) {
    loadbench::runClient(state, apiServer().port, "GET /status?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                         [](std::string const& a) { return a.find("{\"ok\":true}") != std::string::npos; });
}
void BM_PlainServer(benchmark::State& state) { loadbench::plain(state); }

LOAD_BENCHMARK(BM_ApiRoundTrip);
LOAD_BENCHMARK(BM_PlainServer);

}  // namespace
