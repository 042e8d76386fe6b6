/*
 * Checks the profile parts of a request member by member and throws at the first one that breaks a
 * rule, so the order of the checks decides which message the caller sees. validateProfileData
 * hands each part that is present to its own validator, while the policy check stands apart and
 * can run in a strict or a partial mode. Nothing is changed or returned, so coming back normally
 * means that the checks passed. The wrapper constructor at the top checks nothing; it only copies.
 */
#include "model/profile_validation.h"

#include <string>

#include "bridge/bridge_result.h"
#include "model/target_validation.h"
#include "monitor/measured_primaries.h"

namespace tw7::json {
namespace {

// Smaller than the gap between neighbouring doubles near 938/1023, about 1.1e-16, so a level
// rounded to 0.917 is far outside it.
constexpr double kExactRgb = 1e-16;

// Members without a text form become empty text, which none of the word lists below contains, so
// they fail the same check as a wrong word.
std::string textOf(pocketjson::Value const& value) { return value.toString(std::string()); }

bool isToneCurve(std::string const& text) { return text == "GammaValue" || text == "LUT" || text == "Parametric"; }

pocketjson::Value patch(pocketjson::Value const& measured, double r, double g, double b) {
    return findMeasurementByRGB(measured, r, g, b, kExactRgb);
}

}  // namespace

// Writing the value out and parsing it again builds a separate tree, so later changes to the
// caller's document do not reach the wrapper.
JsonType::JsonType(pocketjson::Value const& value)
    : value_(pocketjson::parse(value.serialize(pocketjson::SerializeOption()), pocketjson::ParseOption())) {}

void validateProfileData(pocketjson::Value const& profileData) {
    // A part that is absent is skipped, so profile data with none of the three passes.
    if (profileData.hasKey("concreteBinary")) validateConcreteBinary(profileData["concreteBinary"]);
    if (profileData.hasKey("concreteMeasuredData")) validateConcreteMeasuredData(profileData["concreteMeasuredData"]);
    if (profileData.hasKey("storedData")) validateStoredData(profileData["storedData"]);
}

void validateConcreteBinary(pocketjson::Value const& binary) {
    BridgeCheckError(binary["profileDescription"].isString(), "Invalid concreteBinary.profileDescription format.");
    BridgeCheckError(binary["profileContent"].isString(), "Invalid concreteBinary.profileContent format.");
}

void validateConcreteMeasuredData(pocketjson::Value const& data) {
    BridgeCheckError(data["profileVersion"].isString(), "Invalid concreteMeasuredData.profileVersion format.");
    pocketjson::Value const& measured = data["measuredXYZs"];
    // Looked up by exact drive levels, so the order of the entries in measuredXYZs does not
    // matter.
    pocketjson::Value const primaries[] = {patch(measured, 1, 1, 1), patch(measured, 1, 0, 0),
                                           patch(measured, 0, 1, 0), patch(measured, 0, 0, 1),
                                           patch(measured, 0, 0, 0)};
    for (pocketjson::Value const& primary : primaries) validateColor(primary, "XYZ");

    double const g = kReducedPrimaryLevel;
    pocketjson::Value const reduced[] = {patch(measured, g, g, g), patch(measured, g, 0, 0), patch(measured, 0, g, 0),
                                         patch(measured, 0, 0, g)};
    // One reduced primary makes all four compulsory: with only red at 938/1023 measured, the null
    // found for gray goes to validateColor as well.
    bool anyReduced = false;
    for (pocketjson::Value const& primary : reduced) anyReduced = anyReduced || !primary.isNull();
    if (anyReduced)
        for (pocketjson::Value const& primary : reduced) validateColor(primary, "XYZ");

    // The first form present decides; the others are not looked at.
    pocketjson::Value const& trc = data["trc"];
    if (trc.hasKey("gamma")) {
        BridgeCheckError(trc["gamma"].isNumber(), "Invalid concreteMeasuredData.trc.gamma format");
    } else if (trc.hasKey("lut")) {
        BridgeCheckError(trc["lut"].isArray(), "Invalid concreteMeasuredData.trc.lut format");
    } else if (trc.hasKey("parametric")) {
        pocketjson::Value const& parametric = trc["parametric"];
        // The key becomes part of the message, so a bad "b" is reported as
        // concreteMeasuredData.trc.parametric.b.
        for (char const* key : {"gamma", "a", "b", "c"})
            BridgeCheckError(parametric[key].isNumber(),
                             std::string("Invalid concreteMeasuredData.trc.parametric.") + key + " format");
    } else {
        BridgeCheckError(false, "Invalid concreteMeasuredData.trc format.");
    }
    BridgeCheckError(data["reflectBlackLevels"].isBool(), "Invalid concreteMeasuredData.reflectBlackLevels format.");
}

void validateStoredData(pocketjson::Value const& stored) {
    BridgeCheckError(stored["path"].isString(), "Invalid storedData.path format.");
    // Without a version only the path is checked; a tone curve or black level flag given alongside
    // it is not looked at.
    if (!stored.hasKey("profileVersion")) return;
    BridgeCheckError(stored["profileVersion"].isString(), "Invalid storedData.profileVersion format.");
    BridgeCheckError(isToneCurve(textOf(stored["toneCurve"])), "Invalid storedData.toneCurve format.");
    BridgeCheckError(stored["reflectBlackLevels"].isBool(), "Invalid storedData.reflectBlackLevels format.");
}

void validateProfilePolicy(pocketjson::Value const& policy, bool windowsOnly, bool required) {
    // When `required` is false, only members that are present are checked, which suits a partial
    // policy; when it is true, a missing member fails its own format check.
    auto const checks = [&](char const* key) { return required || policy.hasKey(key); };
    if (checks("profileDestination")) {
        pocketjson::Value const& destination = policy["profileDestination"];
        std::string const type = textOf(destination["type"]);
        // The platform's own types count as its Windows ones do.
        bool allowed = type == "WinSystem" || type == "WinUserSpecified" || type == "LinTW" ||
                       type == "LinUserSpecified";
        // The two Mac destinations are added only when the caller does not limit the platform.
        if (!windowsOnly) allowed = allowed || type == "MacLocalDomain" || type == "MacUserDomain";
        BridgeCheckError(allowed, "Invalid profilePolicy.profileDestination.type format.");
        // Only the user-specified types carry their own path; for the others a profilePath is
        // ignored.
        if (type == "WinUserSpecified" || type == "LinUserSpecified")
            BridgeCheckError(destination["profilePath"].isString(),
                             "Invalid profilePolicy.profileDestination.profilePath format.");
    }
    if (checks("profileVersion")) {
        std::string const version = textOf(policy["profileVersion"]);
        // Stricter than validateConcreteMeasuredData, which accepts any string as the version.
        BridgeCheckError(version == "2.2" || version == "4.2", "Invalid profilePolicy.profileVersion format.");
    }
    if (checks("toneCurve"))
        BridgeCheckError(isToneCurve(textOf(policy["toneCurve"])), "Invalid profilePolicy.toneCurve format.");
    if (checks("reflectBlackLevels"))
        BridgeCheckError(policy["reflectBlackLevels"].isBool(), "Invalid profilePolicy.reflectBlackLevels format.");
    if (checks("manualAdjustmentProfilePolicy")) {
        std::string const rule = textOf(policy["manualAdjustmentProfilePolicy"]);
        BridgeCheckError(rule == "CalibrationResult" || rule == "ManualAdjustment",
                         "Invalid profilePolicy.manualAdjustmentProfilePolicy format.");
    }
}

}  // namespace tw7::json
