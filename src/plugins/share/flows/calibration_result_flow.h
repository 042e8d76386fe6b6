// The second check step: what becomes of the mode's stored calibration
// result and of the stored standard-mode result (retained, replaced by the
// monitor's own result, removed, or left alone), as action texts under
// "response"."status".
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "flows/check_flow.h"

namespace tw7 {

class CalibrationResultUpdateFlow : public MonitorTargetCheckFlow {
public:
    bool run(char const* serial, char const* product, pocketjson::Value& request) override;
    static bool checkContinuedTarget(char const* serial, char const* product, pocketjson::Value& request);
    static bool checkUpdatedTarget(char const* serial, char const* product, pocketjson::Value& request);
    static bool checkStandardModeResult(char const* serial, char const* product, pocketjson::Value& request);
};

std::string calibrationResultAction(pocketjson::Value const& request);
std::string standardModeCalibrationResultAction(std::string const& serial, std::string const& product,
                                                pocketjson::Value const& request);

}  // namespace tw7
