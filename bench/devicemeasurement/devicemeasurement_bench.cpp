// The exchange a measured device's page makes every 700 ms: one POST of the
// shown colour to "<page>State" over a fresh loopback connection, answered
// while a patch is wanted. Parallel runs stand for several pages polling at
// once (a second device gets 403 from the same server code); the counter
// "threads" is the most connection threads seen at once. Also the trial
// profile build of a 17-point cube that every check and file load runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <thread>

#include "device_measurement_server.h"
#include "http/http_test_client.h"
#include "load_bench.h"
#include "profile_creation.h"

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
        request = "POST /State HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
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

// The same exchange with 1, 8 and 50 clients, one request per fresh
// connection with its latency, beside the plain server.
void BM_DeviceMeasurementServer(benchmark::State& state) {
    loadbench::runClient(state, shared().port, shared().request,
                         [](std::string const& a) { return a.find("measure,128,64,255") != std::string::npos; });
}
void BM_PlainServer(benchmark::State& state) { loadbench::plain(state); }
LOAD_BENCHMARK(BM_DeviceMeasurementServer);
LOAD_BENCHMARK(BM_PlainServer);

// A 17-point cube measured on an additive display with a 2.2 response.
pocketjson::Value cubeDocument() {
    int const n = 17;
    std::vector<pocketjson::Value> patches;
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) {
                double const v[3] = {std::pow(r / 16.0, 2.2), std::pow(g / 16.0, 2.2), std::pow(b / 16.0, 2.2)};
                pocketjson::Value rgb(pocketjson::Type::Object), xyz(pocketjson::Type::Object);
                rgb["R"] = r / 16.0;
                rgb["G"] = g / 16.0;
                rgb["B"] = b / 16.0;
                xyz["X"] = 0.3 + 100 * (0.4124 * v[0] + 0.3576 * v[1] + 0.1805 * v[2]);
                xyz["Y"] = 0.3 + 100 * (0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]);
                xyz["Z"] = 0.3 + 100 * (0.0193 * v[0] + 0.1192 * v[1] + 0.9505 * v[2]);
                pocketjson::Value patch(pocketjson::Type::Object);
                patch["RGB"] = rgb;
                patch["XYZ"] = xyz;
                patches.push_back(patch);
            }
    pocketjson::Value setting(pocketjson::Type::Object);
    setting["patchType"] = "3DLUT";
    setting["lut3DGridCount"] = n;
    pocketjson::Value doc(pocketjson::Type::Object);
    doc["patchSetting"] = setting;
    doc["measurementData"] = pocketjson::Value(patches);
    return doc;
}

void BM_TrialBuild17(benchmark::State& state) {
    pocketjson::Value const doc = cubeDocument();
    for (auto _ : state) {
        if (devmeas::trialBuildFails(doc)) state.SkipWithError("the cube did not build");
    }
}
BENCHMARK(BM_TrialBuild17)->Unit(benchmark::kMillisecond);

}  // namespace
