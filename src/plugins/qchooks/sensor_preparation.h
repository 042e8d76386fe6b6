// Sensor preparations that the quality-control hooks run before a
// measurement run: synchronising a sensor with the display, and the
// preparations of the built-in sensor models 301, 304 and 305. Each answers
// a device status code (0 success, 0x8000000C canceled) and never throws.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "libgaugedevice.h"

namespace tw7 {

// Whoever owns the run sets kCancelRequested; the preparations read it while
// they wait.
struct CancelState {
    static constexpr uint32_t kCancelRequested = 2;
    uint32_t flags = 0;
    std::mutex lock;

    bool cancelled() {
        std::lock_guard guard(lock);
        return (flags & kCancelRequested) != 0;
    }
};

// For sensors that synchronise with the display (device IDs 155 to 160):
// shows white, lowers a full brightness to 90 % for the sync, sets the
// sensor's "OPT_SYNCSET" option and puts the brightness back. Answers the
// option call's result, or the failing monitor code.
int32_t syncSensor(GDHandle sensor, std::string const& serial, std::string const& product);

int32_t prepareSensorOfDevice301(GDHandle sensor, colour const& white, std::string const& serial,
                                 std::string const& product, CancelState& cancel);
int32_t prepareSensorOfDevice304(GDHandle sensor, std::string const& serial, std::string const& product,
                                 CancelState& cancel);
int32_t prepareSensorOfDevice305(GDHandle sensor, std::string const& serial, std::string const& product,
                                 CancelState& cancel);

// Models whose correlation is applied by identifier rather than from the
// sensor's saved data.
bool appliesCorrelationById(std::string const& product);

}  // namespace tw7
