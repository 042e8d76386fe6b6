// The exchange a measured device's page makes every 700 ms: one POST of the
// shown colour to "<page>State" over a fresh loopback connection, answered
// while a patch is wanted. Parallel runs stand for several pages polling at
// once (a second device gets 403 from the same server code); the counter
// "threads" is the most connection threads seen at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "device_measurement_server.h"
#include "http/http_test_client.h"

namespace {

using namespace tw7;

struct Server {
    devmeas::DeviceMeasurementServer server;
    std::thread thread;
    std::uint16_t port = 0;
    std::string request;

    Server() {
        thread = std::thread([this] { server.start(0); });
        while (port == 0 || !server.isRunning()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            port = http::listeningPort(server.control());
        }
        server.page().showColour(0.5, 0.25, 1);
        std::string const body = "128,64,255";
        request = "POST " + server.pagePath() + "State HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\n\r\n" + body;
    }
    ~Server() {
        server.stop();
        thread.join();
    }
};

Server& shared() {
    static Server s;
    return s;
}

void BM_StateExchange(benchmark::State& state) {
    Server& s = shared();
    int most = 0;
    for (auto _ : state) {
        auto answer = http::testing::exchange(s.port, {s.request});
        if (!answer || answer->find("measure,128,64,255") == std::string::npos) state.SkipWithError("no answer");
        most = std::max(most, s.server.control().activeConnections.load());
    }
    state.counters["threads"] = benchmark::Counter(most, benchmark::Counter::kAvgThreads);  // mean of each thread's highest
}
BENCHMARK(BM_StateExchange)->ThreadRange(1, 16)->UseRealTime();

}  // namespace
