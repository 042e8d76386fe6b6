// Fixtures of the device measurement tests: a server served on a free
// loopback port, a browser stand-in that shows what the page is told on the
// world's tablet, and that tablet.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include <bridgehelper/bridge_helper.h>

#include "bridge/bridge_template.h"
#include "device_measurement_server.h"
#include "pocketjson/parser.h"
#include "twtest/bridge_call.h"
#include "http/http_test_client.h"
#include "twsim/twsim_device_display.h"

namespace tw7::devmeas::testing {

using http::testing::exchange;

// One resource request through the object, as the export makes it; the
// answer text parsed ({"error", "value"}).
struct Answer {
    int status = 0;
    pocketjson::Value body;
    pocketjson::Value const& value() const { return body["value"]; }
    std::string errorMessage() const { return body["error"]["message"].toString(std::string()); }
    std::string errorName() const { return body["error"]["name"].toString(std::string()); }
    std::string message() const { return errorMessage(); }
    std::string name() const { return errorName(); }
};

template <class R>
Answer call(char const* method, std::string const& query, std::string const& data) {
    std::string const settings = twtest::bridge_settings(method);
    auto id = bridge_call<R>(settings.c_str(), "{}", query.c_str(), data.c_str());
    auto raw = twtest::bridge_collect(BridgeHelperGetResponse, id);
    return {raw.status, pocketjson::parse(raw.text, pocketjson::ParseOption())};
}

// Serves a server object of the test's own on a free port.
class Serving {
public:
    explicit Serving(DeviceMeasurementServer& server) : server_(server) { begin(); }
    ~Serving() { end(); }
    void begin() {
        thread_ = std::thread([this] { result = server_.start(0); });
        port = 0;
        for (int i = 0; i < 500 && (port == 0 || !server_.isRunning()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            port = http::listeningPort(server_.control());
        }
    }
    void end() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::thread thread_;
    std::int32_t result = -1;
    std::uint16_t port = 0;

private:
    DeviceMeasurementServer& server_;
};

// A browser stand-in: polls the exchange like the page, shows each colour it
// is told on the world's tablet (where the sensor lies) and reports it.
class FakePage {
public:
    FakePage(std::uint16_t port, std::string state) : port_(port), state_(std::move(state)) {
        thread_ = std::thread([this] { run(); });
    }
    ~FakePage() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        int shown[3] = {255, 255, 255};
        while (!stop_) {
            std::string body = std::to_string(shown[0]) + "," + std::to_string(shown[1]) + "," + std::to_string(shown[2]);
            auto answer = exchange(port_, {"POST " + state_ + " HTTP/1.1\r\nContent-Length: " +
                                           std::to_string(body.size()) + "\r\n\r\n" + body});
            if (answer) {
                auto text = answer->substr(answer->find("\r\n\r\n") + 4);
                int r, g, b;
                if (std::sscanf(text.c_str(), "measure,%d,%d,%d", &r, &g, &b) == 3) {
                    tws_show_device_patch("tablet", r / 255.0, g / 255.0, b / 255.0);
                    shown[0] = r;
                    shown[1] = g;
                    shown[2] = b;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::uint16_t port_;
    std::string state_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

char const kTablet[] = R"({"name": "tablet", "whiteLuminance": 320,
    "panel": {"red": {"x": 0.64, "y": 0.33}, "green": {"x": 0.30, "y": 0.60}, "blue": {"x": 0.15, "y": 0.06},
              "white": {"x": 0.3127, "y": 0.3290}, "black": {"Y": 0.4}, "response": [2.2, 2.2, 2.2]}})";

}  // namespace tw7::devmeas::testing
