// The device measurement server with 1, 8 and 50 clients polling the
// "/State" exchange while a patch is wanted; beside the plain server.
#include <thread>

#include "device_measurement_server.h"
#include "load_bench.h"

namespace {

// One device measurement server lives for the whole process: the first call of shared() starts it
// on its own thread, and the benchmark's client threads then reach it through the port found here.
struct Server {
    tw7::devmeas::DeviceMeasurementServer server;
    std::thread thread;
    std::uint16_t port = 0;
    Server() {
        thread = std::thread([this] { server.start(0); });
        // Port 0 lets the system choose, so the constructor waits until the server runs and its
        // port can be read.
        while (port == 0 || !server.isRunning()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            port = tw7::http::listeningPort(server.control());
        }
        server.page().showColour(0.5, 0.25, 1);
    }
    ~Server() {
        // join() waits for start() to return, so stop() has to come first.
        server.stop();
        thread.join();
    }
};

Server& shared() {
    static Server s;
    return s;
}

void BM_DeviceMeasurementServer(benchmark::State& state) {
    // Matches the colour shown above in 8 bits: 0.5 * 255 = 127.5 gives 128, 0.25 * 255 = 63.75
    // gives 64.
    std::string const body = "128,64,255";
    loadbench::runClient(state, shared().port,
                         "POST /State HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
                         [](std::string const& a) { return a.find("measure,128,64,255") != std::string::npos; });
}
void BM_PlainServer(benchmark::State& state) { loadbench::plain(state); }

LOAD_BENCHMARK(BM_DeviceMeasurementServer);
LOAD_BENCHMARK(BM_PlainServer);

}  // namespace
