// The last step of applying a synchronised monitor information document:
// every available colour mode gets its requested name, enable flag, type,
// target setting or calibration parameters and emulation, is checked by the
// target checker, and its answer is settled against the stored and applied
// documents. With target selection the monitor's critical section is held
// for the whole loop; without it the current mode is switched per mode
// (with a 500 ms settling wait) and restored at the end. The first error
// ends the apply: modes done before stay written, later ones are untouched.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7 {

// {"modes": [one response per mode]}; null for a monitor without modes.
pocketjson::Value applyModes(std::string const& serial, std::string const& product,
                             pocketjson::Value const& applyingData, pocketjson::Value const& checkingData);

// The tests that applyModes runs per mode (the mode type, the emulation
// index) for every mode it would apply, before anything is written.
void checkModesBeforeApply(std::string const& serial, std::string const& product,
                           pocketjson::Value const& applyingData);

// A copy of the applying mode whose Standard "Candela" brightness lies
// within the monitor's candela range.
pocketjson::Value clampStandardBrightness(std::string const& serial, std::string const& product,
                                          pocketjson::Value const& applyingMode);

// An object whose "lutIndex" is an integer or a double.
bool hasNumericLutIndex(pocketjson::Value const& emulation);

// The answer of one mode settled against the two documents: rule set S for
// an applied mode of a self-calibration monitor, P for every other mode
// (response null for a mode that was not applied); then the finish step,
// which turns a "continue" whose name, protection, profile policy or
// profile-name rule changed into "continueOnlyTargetSetting".
void settleSelfCalibrationResponse(pocketjson::Value& response, pocketjson::Value const& applyingData,
                                   pocketjson::Value const& checkingMode, pocketjson::Value const& applyingMode,
                                   bool sameTarget, bool isProtected);
void settlePlainResponse(std::string const& serial, std::string const& product, pocketjson::Value& response,
                         pocketjson::Value const& applyingData, pocketjson::Value const& checkingMode,
                         pocketjson::Value const& applyingMode, bool sameTarget, bool isProtected);
void finishModeResponse(pocketjson::Value& response, pocketjson::Value const& applyingMode,
                        pocketjson::Value const& checkingMode);

// The settling wait after a mode switch; tests watch the waits asked for.
// An empty function restores the time-scaled sleep.
void setModeSwitchWaitForTesting(std::function<void(std::chrono::milliseconds)> wait);

}  // namespace tw7
