// The result of the monitor's last self-calibration (fifth-generation result
// object) or self-correction (error and P, Q, R) as JSON: read, written back
// and cleared. The monitor keeps Y, x, y; the JSON side carries X, Y, Z as
// well, converted by libpigment. Only the final store changes the monitor.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// Null on a monitor with neither form.
pocketjson::Value getSelfCalibrationResult(std::string const& serial, std::string const& product);
// Missing keys read as null; nothing on a monitor with neither form.
void setSelfCalibrationResult(std::string const& serial, std::string const& product, pocketjson::Value const& result);
// An empty result (error 0xFFFFFFFF on V5 monitors, 0xFFFF elsewhere).
void clearSelfCalibrationResult(std::string const& serial, std::string const& product);

// The two models that keep a self result for their standard and sync-signal
// modes without self-calibration (whole product name, case-sensitive).
bool hasStandardModeSelfResult(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
