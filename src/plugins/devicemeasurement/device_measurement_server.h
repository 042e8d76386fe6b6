// The web server that the measured device's browser loads: the page, the
// polling exchange through which the page learns which colour to show and
// reports which it shows, and the sequence that measures patches on that
// screen with the sensor lying on it.
//
// "/State" is the exchange; every other path serves the page, since the
// page that points the device here builds the address from host and port
// alone. The first device that loads the page is bound: from then on every
// other address gets 403 until the next start.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "http/port_value.h"
#include "http/server.h"
#include "libgaugedevice.h"
#include "pocketjson/value.h"

namespace tw7::devmeas {

enum DevicePagePhase : std::int32_t { Ready = 0, Measure = 1, Complete = 2 };

inline constexpr std::int32_t kMeasureCancelled = static_cast<std::int32_t>(0x8000000Cu);
inline constexpr std::int32_t kPatchNotShown = static_cast<std::int32_t>(0x80000013u);
inline constexpr std::int32_t kLowContrast = static_cast<std::int32_t>(0x80010004u);
// A sequence asked for while one runs; it touches neither page nor sensor.
inline constexpr std::int32_t kMeasurementBusy = static_cast<std::int32_t>(0x80010005u);
// A warning of the measurement-device library that counts as success.
inline constexpr std::int32_t kDeviceUnknownSuccess = static_cast<std::int32_t>(0x80000006u);

inline bool succeeded(std::int32_t code) { return code >= 0 || code == kDeviceUnknownSuccess; }

// A manual-reset event.
class PatchShownEvent {
public:
    void set();
    void reset();
    // True when the event is (or becomes) set within the wait.
    bool wait(int milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

class DeviceMeasurementPageState {
public:
    // Back to the state of a fresh start.
    void reset();
    // The base of every answer: dated, not cached, closing.
    static http::HttpResponse baseResponse();
    http::HttpResponse handleRequest(http::ClientInfo const& client, http::HttpRequest const& request);

    // For the measurement sequence.
    void showColour(double red, double green, double blue);
    void setPhase(DevicePagePhase phase);
    PatchShownEvent& patchShown() { return patchShown_; }

    DevicePagePhase phase();
    std::string boundClient();

private:
    std::mutex lock_;
    DevicePagePhase phase_ = Ready;
    double red_ = 0, green_ = 0, blue_ = 0;
    PatchShownEvent patchShown_;
    std::string boundClient_;
};

class DeviceMeasurementServerRouter : public http::IHttpRouter {
public:
    explicit DeviceMeasurementServerRouter(DeviceMeasurementPageState* page) : page_(page) {}
    http::HttpResponse route(http::ClientInfo const& client, http::HttpRequest const& request) const override {
        return page_->handleRequest(client, request);
    }

private:
    DeviceMeasurementPageState* page_;
};

class DeviceMeasurementServerRouterFactory : public http::IHttpRouterFactory {
public:
    explicit DeviceMeasurementServerRouterFactory(DeviceMeasurementPageState* page) : page_(page) {}
    http::IHttpRouter* create() override { return new DeviceMeasurementServerRouter(page_); }

private:
    DeviceMeasurementPageState* page_;
};

// Told of every measured patch, on the measuring thread.
class IDeviceMeasurementDelegate {
public:
    virtual void progress(std::uint32_t index, colour const& measured, std::uint32_t count) = 0;

protected:
    ~IDeviceMeasurementDelegate() = default;
};

class DeviceMeasurementServer {
public:
    static DeviceMeasurementServer& instance();

    bool isRunning();
    // Serves on the port until stopped (0), or fails at once to bind or
    // listen (http::kServerStartFailed). A start while serving ends the
    // earlier serving call, which then returns 0.
    std::int32_t start(std::uint16_t port);
    void stop();
    // The module's stop and its unload: the server stops, and its
    // connection threads and the serving calls have ended before the page
    // state and the module go.
    void shutDown();
    // The calls that serve now (the starting export counts them).
    http::ServingCalls& servingCalls() { return servingCalls_; }

    std::int32_t measurePatches(IDeviceMeasurementDelegate& delegate, std::vector<colour> const& patches,
                                std::uint32_t startIndex, GDHandle sensor, std::uint32_t compensationIndex,
                                std::vector<colour>& results);
    void cancelMeasurement();
    bool isMeasuring();

    http::HttpServerControl& control() { return control_; }
    DeviceMeasurementPageState& page() { return page_; }

    // How long the page has to show a patch: waits of waitMs, this many.
    void setShowWaits(int waits, int waitMs) {
        showWaits_ = waits;
        showWaitMs_ = waitMs;
    }

    DeviceMeasurementServer() : factory_(&page_) {}
    ~DeviceMeasurementServer() { shutDown(); }
    DeviceMeasurementServer(DeviceMeasurementServer const&) = delete;
    DeviceMeasurementServer& operator=(DeviceMeasurementServer const&) = delete;

private:
    std::int32_t showPatch(colour const& patch);
    std::int32_t checkContrast(GDHandle sensor);
    bool cancelRequested();
    std::int32_t endSequence(std::int32_t code);

    http::HttpServerControl control_;
    http::ServingCalls servingCalls_;
    std::mutex measurementLock_;
    std::uint32_t measurementFlags_ = 0;
    DeviceMeasurementPageState page_;
    DeviceMeasurementServerRouterFactory factory_;
    int showWaits_ = 30;
    int showWaitMs_ = 1000;
};

using http::readPort;

}  // namespace tw7::devmeas
