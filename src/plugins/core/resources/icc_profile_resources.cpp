/*
 * Turns one PUT into a display profile for a monitor. The request is checked first, then the
 * target's update rule picks the source: stored profile bytes, stored measurements, or the
 * calibration result sent along. Only the last source gets a computed luminance factor; stored
 * measurements are used with 1. The resulting value carries the profile's path, which is given to
 * the screens and then named as the file to spare when older profiles are removed. Removal comes
 * last so that a failed installation leaves the older files in place.
 */
#include "resources/icc_profile_resources.h"

#include "bridge/request_text.h"

#include <vector>

#include "model/profile_validation.h"
#include "model/target_validation.h"
#include "monitor/json_values.h"
#include "monitor/monitor_queries.h"
#include "monitor/tone_curves.h"
#include "profile/display_profile.h"
#include "profile/profile_data.h"
#include "profile/profile_files.h"
#include "profile/screen_profiles.h"
#include "selfcalibration/measured_data.h"

namespace tw7::icc {

// Takes the factor from a luminance when the clipping is "Auto", and otherwise from comparing two
// tone curves. Whatever cannot yield a positive ratio gives 1, which leaves the profile unscaled.
double luminanceFactor(std::string const& serial, std::string const& product, pocketjson::Value const& targetSetting,
                       pocketjson::Value const& result) {
    pocketjson::Value const& gamma = targetSetting["gamma"];
    std::string const clipping = gamma["pqClipping"].toString(std::string());
    if (gamma["type"].toString(std::string()) != "Standard" || gamma["value"].toString(std::string()) != "PQ" ||
        !gamma["pqClipping"].isString() || clipping == "10000")
        return 1.0;
    if (clipping == "Auto") {
        bool const calibration = targetSetting["modeType"].toString(std::string()) == "Calibration";
        // A calibration takes the clip from its result, other modes from the target's brightness:
        // 400 gives 10000 / 400 = 25. A missing number is not above 0 and gives 1.
        double const clip = json::toNumber(calibration ? result["monitorParameter"]["pqClippingLuminance"]
                                                       : targetSetting["brightness"]["value"]);
        return clip > 0 ? 10000.0 / clip : 1.0;
    }
    // Both curves are requested with the same length, so an index found in one means the same
    // input level in the other.
    size_t const n = monitor::getFrontLutSize(serial, product);
    std::vector<double> const full = json::toDoubleVector(monitor::createLStarLut("PQ_10000", 0, 0, n));
    std::vector<double> const clipped = json::toDoubleVector(monitor::createLStarLut("PQ_" + clipping, 0, 0, n));
    // Becomes the first entry where the clipped curve is exactly 1, the level at which it
    // saturates.
    size_t i = 0;
    while (i < clipped.size() && clipped[i] != 1.0) ++i;
    // No entry reaches 1, or no curve: no factor can be formed.
    if (full.empty() || i >= full.size()) return 1.0;
    // If the full curve ends at 1 and stands at 0.1 where the clipped one saturates, the factor is
    // 10.
    double const f = full.back(), g = full[i];
    return f > 0 && g > 0 ? f / g : 1.0;
}

}  // namespace tw7::icc

namespace tw7::bridge {

BridgeResult ICCProfile::Put(BridgeData const& request) {
    uri += "/ICCProfile";
    pocketjson::Value const& data = request.data;
    std::string const serial = data["serial"].toString(std::string());
    std::string const product = data["product"].toString(std::string());
    bool const applies = data["applies"].toBool(true);
    bool const noFile = data["noFile"].toBool(false);
    BridgeCheckRequestCondition(!serial.empty(), "serial is not string.");
    BridgeCheckRequestCondition(!product.empty(), "product is not string.");
    // The identity reaches the monitor library as C strings: one with a NUL
    // would name another monitor.
    brioche::BridgeCheckCText(serial, "serial is not string.");
    brioche::BridgeCheckCText(product, "product is not string.");
    pocketjson::Value const& screen = data["screen"];
    // The screen's type is checked here only for noFile requests.
    BridgeCheckRequestCondition(!noFile || screen.isNumber() || screen.isArray(), "screen is not number or array.");

    json::JsonType const target(data["target"]);  // a deep copy, sharing nothing with the request
    pocketjson::Value const& copied = target.value();
    json::validateTarget(copied, false);
    json::validateProfilePolicy(data["profilePolicy"], true, true);

    std::string const rule = copied["profileUpdateRule"].toString(std::string());
    std::string const name = copied["name"].toString(std::string());
    bool const useTargetName = copied["useTargetNameAsProfileName"].toBool(false);
    std::string const fileName = icc::profileFileName(serial, product, useTargetName, name);
    // Two policies are in play: the request's own supplies the destination, while the target's
    // decides the version and how the profile is made.
    json::ProfileDestination const destination(data["profilePolicy"]["profileDestination"]);
    json::ProfilePolicy const policy(copied["profilePolicy"]);
    std::string const version = copied["profilePolicy"]["profileVersion"].toString(std::string());
    pocketjson::Value const& profileData = copied["profileData"];

    // Stays null when no branch below matches the rule, which the isObject check then reports.
    pocketjson::Value profile;
    // The key's presence decides, so stored bytes win over stored measurements when the target has
    // both.
    if (rule == "Concrete" && profileData.isObject() && profileData.hasKey("concreteBinary")) {
        profile = icc::saveConcreteProfile(profileData["concreteBinary"], destination, fileName, noFile);
    } else if (rule == "Concrete") {
        std::string const description = icc::profileDescription(serial, product, version, useTargetName, name);
        profile = icc::createDisplayProfile(profileData["concreteMeasuredData"], policy, destination, fileName,
                                            description, noFile, 1.0);
    } else if (rule == "Everytime") {
        pocketjson::Value const& setting = copied["targetSetting"];
        pocketjson::Value const measured = createMeasuredData(serial, product, setting, data["result"]);
        pocketjson::Value const made = icc::makeProfileData(measured, policy);
        double const factor = icc::luminanceFactor(serial, product, setting, data["result"]);
        std::string const description = icc::profileDescription(serial, product, version, useTargetName, name);
        profile = icc::createDisplayProfile(made, policy, destination, fileName, description, noFile, factor);
    }
    BridgeCheckError(profile.isObject(), "Invalid profileUpdateRule.");

    Path const path(profile["path"].toString(std::string()));
    // With noFile this request wrote no file at that path: no screen gets it.
    if (applies && !noFile) icc::applyProfileToScreens(serial, product, screen, path);
    // Runs even when the profile was not applied to a screen; only noFile holds it back.
    if (!noFile) icc::removeOtherProfiles(serial, product, path);
    return BridgeResultOK(profile);
}

}  // namespace tw7::bridge
