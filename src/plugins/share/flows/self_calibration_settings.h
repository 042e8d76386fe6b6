// Writes a self-calibration settings document into a connected monitor: per
// colour mode its self-calibration (or self-correction) target, the stored
// result with its time, the execution time and result setting; then the
// slots no mode uses, the standard mode's result, the enable flags and the
// pairing of target slots with modes. The first failure stops the apply
// (what was written stays); the colour mode shown before is selected again
// on every exit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace tw7 {

// Document: {"settings": [mode object or null per mode index],
// "isStdModeCalEnabled", "standardModeCalibrationresult"}. Always null.
pocketjson::Value applySelfCalibrationSettings(std::string const& serial, std::string const& product,
                                               pocketjson::Value settings);

// One element per colour mode: null, or {"target", "result", "enable"}.
pocketjson::Value buildSelfCalibrationPlan(std::string const& serial, std::string const& product,
                                           pocketjson::Value const& settings);
void applySelfCalibrationModeEntry(std::string const& serial, std::string const& product,
                                   pocketjson::Value const& settings, uint32_t modeIndex,
                                   pocketjson::Value const& entry);
// The target's curve into the mode's front LUT when the self-calibration
// target cannot hold it (gamma index 255) and no result is stored.
void writeSelfTargetGammaLut(std::string const& serial, std::string const& product,
                             pocketjson::Value const& settings, uint32_t modeIndex,
                             pocketjson::Value const& monitorTarget, pocketjson::Value const& calibrationResult);
void disableUnusedSelfTargets(std::string const& serial, std::string const& product);
void writeStandardModeSelfResult(std::string const& serial, std::string const& product,
                                 pocketjson::Value const& settings);
// {"error": N}: the executor's error code for a result the monitor made.
pocketjson::Value standardModeResultToSelfResult(pocketjson::Value const& result);
// 16 flags; flag 15 the standard mode's, kept as the monitor has it unless
// the document says otherwise.
std::vector<bool> buildSelfCalibrationEnables(std::string const& serial, std::string const& product,
                                              pocketjson::Value const& plan, pocketjson::Value const& settings);
std::vector<bool> buildSelfTargetPairingFlags(std::string const& serial, std::string const& product,
                                              pocketjson::Value const& plan);

}  // namespace tw7

namespace tw7::json {

// Measured with the CIE 1931 2-degree observer, or not saying otherwise.
bool isStandardObserverResult(pocketjson::Value const& calibrationResult);

}  // namespace tw7::json
