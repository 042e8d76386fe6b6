// Settles, for one colour mode, what becomes of the stored target,
// calibration result and emulation so that they match what the monitor now
// holds: completes the mode's check document with the monitor's state, runs
// the target, calibration-result and emulation steps and the warnings step,
// settles the statuses that depend on more than one step and answers the
// document's "response". Reads the monitor only (the self-calibration reads
// select the monitor's self index first).
#pragma once

#include <cstdint>

#include <pocketjson/pocketjson.h>

namespace tw7 {

class MonitorTargetChecker {
public:
    virtual ~MonitorTargetChecker() = default;

    // A copy of the document's "response" after every step; the steps'
    // errors pass through.
    pocketjson::Value check(char const* serial, char const* product, pocketjson::Value document);
    // "modeType" and the monitor data of that type, then "stdResult".
    void checkModeType(char const* serial, char const* product, pocketjson::Value& document);
    // The mode-type and protection rules over the steps' statuses.
    void settleStatuses(pocketjson::Value& document) const;

    int32_t modeIndex = -1;  // -1: the current mode (with target selection, the targeted one)
    bool checksEmulation = true;
    bool checksGamutWarning = true;
};

// "gamutWarning", "xyzFormat" and "selfCalibrationResultFailure" under
// "response"."status"."warnings".
void checkGamutWarning(char const* serial, char const* product, pocketjson::Value& document);

}  // namespace tw7
