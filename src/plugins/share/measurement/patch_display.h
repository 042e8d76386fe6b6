// The colour patch a sensor measures: a fixed hardware patch where the
// monitor has a fixed measuring position and the sensor is built in,
// otherwise a window patch where the sensor looks (with the monitor's
// masked dimming when it has it); and a black screen. Failures come back as
// the device status, never as an exception. Runs on the caller's thread.
#pragma once

#include <cstdint>
#include <string>

#include "libgaugedevice.h"
#include "libmmc_measurement.h"

namespace tw7 {

// Sensor identifiers below this are instruments placed on the screen.
inline constexpr uint32_t kFirstBuiltinSensorID = 300;

// The window for this sensor and monitor holding the colour's R, G, B.
MmCtrlColorPatch colorPatchRect(std::string const& serial, std::string const& product, GDHandle sensor,
                                colour const& colour);
int32_t showColorPatchInRect(std::string const& serial, std::string const& product, MmCtrlColorPatch const& patch);
// Waits 500 ms after a patch was shown.
int32_t showMeasurementPatch(std::string const& serial, std::string const& product, GDHandle sensor,
                             colour const& colour);
// Waits 600 ms after the black was shown.
int32_t showBlackPatch(std::string const& serial, std::string const& product);

}  // namespace tw7
