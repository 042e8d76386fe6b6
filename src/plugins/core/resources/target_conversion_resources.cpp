/*
 * Serves two POST requests about a target and a monitor: one fits the target to the monitor, the
 * other makes profile data from the target's setting and its calibration result. Both refuse data
 * without a target object first, then leave the work to the monitor and profile functions.
 */
#include "resources/target_conversion_resources.h"

#include "model/profile_validation.h"
#include "model/target_validation.h"
#include "monitor/target_changes.h"
#include "profile/profile_data.h"
#include "selfcalibration/measured_data.h"

namespace tw7::bridge {

BridgeResult Monitor_Target_Convert::Post(char const* serial, char const* product, BridgeData const& request) {
    uri += "/Target/Convert";
    pocketjson::Value const& data = request.data;
    BridgeCheckRequestCondition(data.isObject() && data["target"].isObject(), "target object is not found.");
    // Runs after the object check, so an object with unusable contents fails here with a different
    // error than a missing target.
    json::validateTarget(data["target"], true);
    std::string const type = data["type"].toString(std::string());
    // Without a priority the mode type leads the fit; a missing type is passed on as empty.
    std::string const priority = data.hasKey("priority") ? data["priority"].toString(std::string("modeType")) : "modeType";
    return BridgeResultOK(monitor::convertTarget(serial, product, data["target"], priority, type));
}

BridgeResult Monitor_ProfileData_ConcreteMeasuredData::Post(char const* serial, char const* product,
                                                            BridgeData const& request) {
    uri += "/ProfileData/ConcreteMeasuredData";
    pocketjson::Value const& data = request.data;
    BridgeCheckRequestCondition(data.isObject() && data["target"].isObject(), "target object is not found.");
    pocketjson::Value const& target = data["target"];
    std::string const modeType = target["targetSetting"]["modeType"].toString(std::string());
    // Only the exact text "Calibration" demands a result; other mode types go on without one.
    BridgeCheckRequestCondition(modeType != "Calibration" || data["calibrationResult"].isObject(),
                                "Calibration target requires calibrationResult object.");
    pocketjson::Value const measured =
        createMeasuredData(serial, product, target["targetSetting"], data["calibrationResult"]);
    json::ProfilePolicy const policy(target["profilePolicy"]);
    return BridgeResultOK(icc::makeProfileData(measured, policy));
}

}  // namespace tw7::bridge
