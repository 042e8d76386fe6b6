// The readings of a manual adjustment run: an averaged reading that a
// cancel ends, one guarded by the monitor's brightness limiter, the check
// that the sensor sees the screen, the primaries at full and at the 109 %
// level, white through the monitor's own sensor, and the answer's
// "measurementData". Every procedure answers a device status (0x80000006
// counting as success) and throws nothing; it runs on the run's thread.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "libgaugedevice.h"
#include "measurement/measurement_state.h"

namespace tw7::manual_adj {

// The process-wide flag word of the adjustment: bit 0 a run is active, bit 1
// a cancel was asked for.
using RunState = MeasurementState;
RunState& runState();

// The 109 % drive level, 938 / 1023.
inline constexpr double kLimited109Level = 938.0 / 1023.0;

// Red, green, blue, white, black.
struct FullLevelSet {
    colour red{}, green{}, blue{}, white{}, black{};
};
// Red, green, blue, white at the 109 % level.
struct Limited109Set {
    colour red{}, green{}, blue{}, white{};
};

int32_t measureAverage(GDHandle sensor, colour const& patch, uint32_t count, RunState const& state, colour& result);
int32_t measureChecked(std::string const& serial, std::string const& product, GDHandle sensor, colour const& patch,
                       RunState const& state, colour& result);
int32_t checkContrast(GDHandle sensor, std::string const& serial, std::string const& product, RunState const& state);
int32_t measurePrimaries(std::string const& serial, std::string const& product, GDHandle sensor,
                         RunState const& state, FullLevelSet& set);
int32_t measureLimited109Primaries(std::string const& serial, std::string const& product, GDHandle sensor,
                                   RunState const& state, Limited109Set& set);
// X, Y, Z of white through the built-in sensor.
int32_t measurePqr(std::string const& serial, std::string const& product, RunState const& state, double& P,
                   double& Q, double& R);
pocketjson::Value createMeasurementData(FullLevelSet const& full, bool with109, Limited109Set const& limited,
                                        bool withPqr, double P, double Q, double R);

}  // namespace tw7::manual_adj
