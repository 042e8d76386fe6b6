// The open sensor of an identifier, lent by the sensor control bridge
// (libhoney, which the measuring plug-ins link) for one request. The handle
// stays the bridge's: the loan only keeps the bridge from closing it under a
// running measurement, and is handed back when the request ends, so a sensor
// closed meanwhile (Sensor DELETE, a removed device) is closed then.
#pragma once

#include <string>

#include "libgaugedevice.h"

namespace tw7 {

class LentSensor {
public:
    // Null when the bridge has no open sensor under that identifier. An
    // identifier holding a NUL names no sensor: it is not looked up.
    explicit LentSensor(std::string const& id);
    ~LentSensor();
    LentSensor(LentSensor const&) = delete;
    LentSensor& operator=(LentSensor const&) = delete;

    GDHandle get() const { return m_handle; }

private:
    GDHandle m_handle = nullptr;
};

// Throws 400 "BadRequestError" with the message when the identifier holds a
// NUL: the bridge would take it for the sensor named by the text before it.
void checkSensorID(std::string const& id, char const* message);

}  // namespace tw7
