/*
 * Measures colour patches on a remote screen by pairing a polled web page with a sensor. Serving
 * threads enter through handleRequest, while the measuring thread runs measurePatches; they meet
 * in the page state, where showColour publishes a colour and clears the event, and a poll that
 * reports this colour back sets it. Only then does the sensor read. Page state and measurement
 * flags have separate locks, and neither is held while waiting for the page or measuring. The
 * server must already be serving, or no poll confirms a patch.
 */
#include "device_measurement_server.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "device_measurement_pages.h"
#include "http/parser.h"

namespace tw7::devmeas {
namespace {

// The two bits are independent: a cancel may be set while nothing is measured, and ending a
// sequence leaves it set until the next one starts.
constexpr std::uint32_t kMeasuring = 1u << 0;
constexpr std::uint32_t kCancel = 1u << 1;

// Rounds halves up, so 0.5 gives floor(127.5 + 0.5) = 128. Page and server compare these whole
// steps, not the fractions.
int toByte(double c) { return static_cast<int>(std::floor(c * 255.0 + 0.5)); }

// A decimal integer after leading blanks; trailing characters are ignored
// and an unreadable piece counts as 0.
long readPiece(std::string const& piece) { return std::strtol(piece.c_str(), nullptr, 10); }

}  // namespace

void PatchShownEvent::set() {
    std::lock_guard<std::mutex> hold(mutex_);
    set_ = true;
    changed_.notify_all();
}

void PatchShownEvent::reset() {
    std::lock_guard<std::mutex> hold(mutex_);
    set_ = false;
}

// The predicate makes an event set before the call return at once and ignores spurious wake-ups.
// Waiting does not clear the event, so a wait of 0 just reads it.
bool PatchShownEvent::wait(int milliseconds) {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return set_; });
}

void DeviceMeasurementPageState::reset() {
    std::lock_guard<std::mutex> hold(lock_);
    phase_ = Ready;
    red_ = green_ = blue_ = 0;
    patchShown_.reset();
    boundClient_.clear();
}

http::HttpResponse DeviceMeasurementPageState::baseResponse() {
    http::HttpResponse response;
    response.setHeader("Date", http::httpDate(std::time(nullptr)));
    response.setHeader("Connection", "close");
    response.setHeader("Content-type", "text/html");
    response.setHeader("Server", "Mirelo");
    response.setHeader("Cache-Control", "no-store; no-cache; must-revalidate");
    response.setHeader("Pragma", "no-cache");
    return response;
}

http::HttpResponse DeviceMeasurementPageState::handleRequest(http::ClientInfo const& client,
                                                             http::HttpRequest const& request) {
    http::HttpResponse response = baseResponse();
    std::lock_guard<std::mutex> hold(lock_);
    // The binding is tested before the path, so other addresses lose the exchange as well as the
    // page. The port is left out of the comparison because a browser's connections come from
    // changing ports.
    if (!boundClient_.empty() && client.address != boundClient_) {
        response.status = 403;
        response.reason = "Forbidden";
        response.appendBody(kForbiddenPage);
        return response;
    }
    if (request.path == "/State") {
        // Replaces the base's "Content-type" entry, since header names are matched without regard
        // to case.
        response.setHeader("Content-Type", "text/plain");
        if (phase_ == Measure) {
            int const wanted[3] = {toByte(red_), toByte(green_), toByte(blue_)};
            auto pieces = http::parser::split(request.bodyText(), ",");
            // Pieces beyond the third are ignored and fewer than three never match. A stale
            // report, such as the previous patch's colour, leaves the event alone and just gets
            // the wanted colour again.
            if (pieces.size() >= 3 && readPiece(pieces[0]) == wanted[0] && readPiece(pieces[1]) == wanted[1] &&
                readPiece(pieces[2]) == wanted[2]) {
                // Set while lock_ is held, so a report of the old colour cannot slip in after
                // showColour has cleared the event.
                patchShown_.set();
            }
            response.appendBody("measure," + std::to_string(wanted[0]) + "," + std::to_string(wanted[1]) + "," +
                                std::to_string(wanted[2]));
        } else {
            response.appendBody(phase_ == Complete ? "complete" : "ready");
        }
        return response;
    }
    // Any other path is the page, and its device is the one served from now.
    boundClient_ = client.address;
    response.appendBody(kMeasurementPage);
    return response;
}

void DeviceMeasurementPageState::showColour(double red, double green, double blue) {
    std::lock_guard<std::mutex> hold(lock_);
    phase_ = Measure;
    red_ = red;
    green_ = green;
    blue_ = blue;
    // Cleared under the same lock as the colour change. Even a patch equal to the one before it
    // must be reported anew.
    patchShown_.reset();
}

void DeviceMeasurementPageState::setPhase(DevicePagePhase phase) {
    std::lock_guard<std::mutex> hold(lock_);
    phase_ = phase;
}

DevicePagePhase DeviceMeasurementPageState::phase() {
    std::lock_guard<std::mutex> hold(lock_);
    return phase_;
}

std::string DeviceMeasurementPageState::boundClient() {
    std::lock_guard<std::mutex> hold(lock_);
    return boundClient_;
}

DeviceMeasurementServer& DeviceMeasurementServer::instance() {
    static DeviceMeasurementServer server;
    return server;
}

bool DeviceMeasurementServer::isRunning() { return http::isServerRunning(control_); }

std::int32_t DeviceMeasurementServer::start(std::uint16_t port) {
    stop();
    // Frees the client binding and returns to Ready before the new serving call begins.
    page_.reset();
    return http::runServer(control_, port, false, factory_);
}

void DeviceMeasurementServer::stop() { http::stopServer(control_); }

void DeviceMeasurementServer::shutDown() {
    // Once the serving calls have returned no accept loop adds a
    // connection, so the join below takes every one.
    http::stopServer(control_);
    servingCalls_.waitUntilNone();
    http::shutDownServer(control_);
}

void DeviceMeasurementServer::cancelMeasurement() {
    std::lock_guard<std::mutex> hold(measurementLock_);
    measurementFlags_ |= kCancel;
}

bool DeviceMeasurementServer::isMeasuring() {
    std::lock_guard<std::mutex> hold(measurementLock_);
    return (measurementFlags_ & kMeasuring) != 0;
}

bool DeviceMeasurementServer::cancelRequested() {
    std::lock_guard<std::mutex> hold(measurementLock_);
    return (measurementFlags_ & kCancel) != 0;
}

std::int32_t DeviceMeasurementServer::endSequence(std::int32_t code) {
    std::lock_guard<std::mutex> hold(measurementLock_);
    measurementFlags_ &= ~kMeasuring;
    return code;
}

std::int32_t DeviceMeasurementServer::showPatch(colour const& patch) {
    // The event is cleared here, so the waits below end on a report of this patch. With the
    // defaults the page has 30 waits of 1000 ms, about 30 seconds.
    page_.showColour(patch.R, patch.G, patch.B);
    for (int i = 0; i < showWaits_; ++i) {
        bool const shown = page_.patchShown().wait(showWaitMs_);
        // A cancel is noticed when the current wait ends and wins over a patch shown in the same
        // wait.
        if (cancelRequested()) return kMeasureCancelled;
        if (shown) return 0;
    }
    return kPatchNotShown;
}

std::int32_t DeviceMeasurementServer::checkContrast(GDHandle sensor) {
    double luminance[2] = {0, 0};
    // The loop index doubles as the grey level: 0 shows black, 1 shows white. A difference of
    // exactly 10 passes, 9.9 does not.
    for (int white = 0; white < 2; ++white) {
        colour patch{};
        patch.R = patch.G = patch.B = white;
        std::int32_t code = showPatch(patch);
        if (!succeeded(code)) return code;
        colour measured{};
        code = GDMeasureXYZ(sensor, &measured);
        if (!succeeded(code)) return code;
        luminance[white] = measured.Y;
    }
    return luminance[1] - luminance[0] < 10.0 ? kLowContrast : 0;
}

std::int32_t DeviceMeasurementServer::measurePatches(IDeviceMeasurementDelegate& delegate,
                                                     std::vector<colour> const& patches, std::uint32_t startIndex,
                                                     GDHandle sensor, std::uint32_t compensationIndex,
                                                     std::vector<colour>& results) {
    {
        std::lock_guard<std::mutex> hold(measurementLock_);
        // Test and set happen under one lock, so of two simultaneous calls one is refused. From
        // here each return must go through endSequence, or later runs would stay busy.
        if (measurementFlags_ & kMeasuring) return kMeasurementBusy;
        measurementFlags_ |= kMeasuring;
    }
    {
        // A cancel given before the start is forgotten.
        std::lock_guard<std::mutex> hold(measurementLock_);
        measurementFlags_ &= ~kCancel;
    }
    GDSetTargetMarker(sensor, 1);
    GDDeviceID const id = GDGetDeviceID(sensor);
    if (id >= 155 && id <= 160) {
        colour white{};
        white.R = white.G = white.B = 1;
        // The result is not looked at: checkContrast shows patches next and returns the failure or
        // cancel itself.
        showPatch(white);
        GDSetDeviceOptionValue(sensor, "OPT_SYNCSET", 0);
    }
    if (GDGetExCorrectionCount(sensor) != 0) GDSetExCorrectionIndex(sensor, compensationIndex);
    GDApplyPlainCorrection(sensor);

    std::int32_t code = checkContrast(sensor);
    if (!succeeded(code)) return endSequence(code);

    auto const count = static_cast<std::uint32_t>(patches.size());
    // `results` is appended to, not cleared, and keeps what was measured when a later patch fails.
    // A startIndex at or past the end measures nothing and still completes.
    for (std::uint32_t i = startIndex; i < count; ++i) {
        if (cancelRequested()) return endSequence(kMeasureCancelled);
        code = showPatch(patches[i]);
        if (!succeeded(code)) return endSequence(code);
        colour measured{};
        code = GDMeasureXYZ(sensor, &measured);
        if (!succeeded(code)) return endSequence(code);
        // The record carries the requested fractions, not the rounded steps the page painted.
        measured.R = patches[i].R;
        measured.G = patches[i].G;
        measured.B = patches[i].B;
        // Runs before the append, so a delegate that cancels here still gets this patch into
        // `results`; the cancel takes effect at the top of the next round.
        delegate.progress(i, measured, count);
        results.push_back(measured);
    }
    // Reached on success alone. After a failure or cancel the phase stays Measure, and the page
    // keeps its last patch.
    page_.setPhase(Complete);
    return endSequence(0);
}

}  // namespace tw7::devmeas
