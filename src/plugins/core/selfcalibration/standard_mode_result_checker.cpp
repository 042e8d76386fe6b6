#include "selfcalibration/standard_mode_result_checker.h"

#include <utility>

#include "flows/calibration_result_flow.h"
#include "flows/self_calibration_cache.h"
#include "monitor/json_values.h"

namespace tw7 {

pocketjson::Value MonitorStandardModeCalibrationResultChecker::check(char const* serial, char const* product,
                                                                    pocketjson::Value request) {
    request["modeType"] = "Standard";
    request["stdResult"] = getStandardModeResult(serial, product);
    CalibrationResultUpdateFlow().run(serial, product, request);
    return json::deepCopy(std::as_const(request)["response"]);
}

}  // namespace tw7
