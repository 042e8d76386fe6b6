/*
 * Checks a target from the top down. validateTarget tests the direct members and hands the mode
 * name, the setting and the profile data to their own functions. validateTargetSetting reads the
 * mode type once and passes it to the brightness, black level, white point, gamma and gamut
 * checks, because the mode decides which types each may have. The first failed check throws, so
 * the order of the checks decides which message a caller sees for a target with several faults. No
 * state is kept between calls.
 */
#include "model/target_validation.h"

#include <algorithm>
#include <initializer_list>

#include "bridge/bridge_result.h"
#include "model/profile_validation.h"

namespace tw7::json {
namespace {

using Words = std::initializer_list<char const*>;

// The fallback is an empty string, which none of the word lists here contains, so a value that
// falls back to it is refused by isOneOf.
std::string textOf(pocketjson::Value const& value) { return value.toString(std::string()); }

// The comparison is exact, including case: "calibration" does not match "Calibration".
bool isOneOf(std::string const& text, Words words) {
    return std::any_of(words.begin(), words.end(), [&](char const* word) { return text == word; });
}

bool isNumber(pocketjson::Value const& value) { return value.isInt() || value.isDouble(); }

// Explicit ASCII ranges keep the result independent of the locale, unlike std::isalnum. Bytes from
// 0x80 up are refused, and with them every non-ASCII letter in UTF-8.
bool isModeNameCharacter(unsigned char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' || c == '_';
}

}  // namespace

// Members read without a hasKey test are the required ones: nothing but their type or word check
// stands against their absence. The others are checked only when present.
void validateTarget(pocketjson::Value const& target, bool skipProfilePolicy) {
    BridgeCheckError(target["name"].isString(), "Invalid name format.");
    if (target.hasKey("modeName")) {
        BridgeCheckError(target["modeName"].isString(), "Invalid modeName format.");
        validateModeName(target["modeName"]);
    }
    validateTargetSetting(target["targetSetting"]);
    if (target.hasKey("profileData")) validateProfileData(target["profileData"]);
    // A null counts as no emulation and passes like an absent member; anything else has to be a
    // string.
    if (target.hasKey("applyingEmulation") && !target["applyingEmulation"].isNull())
        BridgeCheckError(target["applyingEmulation"].isString(), "Invalid applyingEmulation format.");
    BridgeCheckError(isOneOf(textOf(target["profileUpdateRule"]), {"Everytime", "Concrete"}),
                     "Invalid profileUpdateRule format.");
    if (!skipProfilePolicy) {
        pocketjson::Value const& policy = target["profilePolicy"];
        BridgeCheckError(policy.isObject(), "Invalid profilePolicy format.");
        char const* const missing = "Necessary data in profliePolicy is missing.";
        // Presence is tested before content, so an absent policy member gives the common message
        // and a wrong one the message with its own path.
        BridgeCheckError(policy.hasKey("profileVersion"), missing);
        // The version is compared as text, not as a number: the string "4.20" is refused.
        BridgeCheckError(isOneOf(textOf(policy["profileVersion"]), {"2.2", "4.2"}),
                         "Invalid profilePolicy.profileVersion format.");
        BridgeCheckError(policy.hasKey("toneCurve"), missing);
        BridgeCheckError(isOneOf(textOf(policy["toneCurve"]), {"GammaValue", "LUT", "Parametric"}),
                         "Invalid profilePolicy.toneCurve format.");
        BridgeCheckError(policy.hasKey("reflectBlackLevels"), missing);
        BridgeCheckError(policy["reflectBlackLevels"].isBool(), "Invalid profilePolicy.reflectBlackLevels format.");
    }
    if (target.hasKey("useTargetNameAsProfileName"))
        BridgeCheckError(target["useTargetNameAsProfileName"].isBool(), "Invalid useTargetNameAsProfileName format.");
    BridgeCheckError(target["protection"].isBool(), "Invalid protection format.");
}

// Throws directly instead of through BridgeCheckError because this failure carries its own error
// name. The bytes are taken as unsigned char so that those above 0x7F do not turn negative. An
// empty name passes, as the loop finds nothing to refuse; that the value is a string is checked by
// validateTarget beforehand.
void validateModeName(pocketjson::Value const& modeName) {
    for (unsigned char const c : textOf(modeName))
        if (!isModeNameCharacter(c))
            throw BridgeResultError(BridgeStatusInternalError, "InvalidModeNameError",
                                    "modeName has invalid characters");
}

void validateTargetSetting(pocketjson::Value const& setting) {
    std::string const modeType = textOf(setting["modeType"]);
    // The mode must be settled before the helpers run, since they branch on it: validateBrightness
    // has no branch for an unknown mode and would let its type through.
    BridgeCheckError(isOneOf(modeType, {"Calibration", "Standard", "SyncSignal"}),
                     "Invalid targetSetting.modeType format.");
    validateBrightness(setting["brightness"], modeType);
    validateBlackLevel(setting["blackLevel"], modeType);
    validateWhitePoint(setting["whitePoint"], modeType);
    validateGamma(setting["gamma"], modeType);
    validateGamut(setting["gamut"], modeType);
    if (setting.hasKey("optimizeForLimited109"))
        BridgeCheckError(setting["optimizeForLimited109"].isBool(),
                         "Invalid targetSetting.optimizeForLimited109 format.");
    if (setting.hasKey("profileName"))
        BridgeCheckError(setting["profileName"].isString(), "Invalid targetSetting.profileName format.");
    // The policy is required for calibration only; in the other two modes it is not looked at,
    // whatever it holds.
    if (modeType == "Calibration")
        BridgeCheckError(isOneOf(textOf(setting["calibrationPolicy"]), {"GrayBalance", "Standard", "FixedGamma"}),
                         "Invalid targetSetting.calibrationPolicy format.");
    if (setting.hasKey("advancedSettings") && !setting["advancedSettings"].isNull())
        validateAdvancedSettings(setting["advancedSettings"]);
}

// The same type can be right in one mode and wrong in another: "Percent" with value 50 passes in
// "Standard", but fails the type check in "Calibration", which takes "Candela", "Min" or "Max".
void validateBrightness(pocketjson::Value const& brightness, std::string const& modeType) {
    std::string const type = textOf(brightness["type"]);
    // The two non-calibration messages have no full stop: the page matches them as they are.
    if (modeType == "Standard")
        BridgeCheckError(isOneOf(type, {"Candela", "Percent"}), "Invalid targetSetting.brightness.type format");
    else if (modeType == "SyncSignal")
        BridgeCheckError(type == "SyncSignal", "Invalid targetSetting.brightness.type format");
    else if (modeType == "Calibration")
        BridgeCheckError(isOneOf(type, {"Candela", "Min", "Max"}), "Invalid targetSetting.brightness.type format.");
    // Only these two types carry a number. "Min", "Max" and "SyncSignal" pass without a value, and
    // the size of the number is not limited here.
    if (type == "Candela" || type == "Percent")
        BridgeCheckError(isNumber(brightness["value"]), "Invalid targetSetting.brightness.value format.");
}

// Outside calibration the function returns before reading anything, so a black level of any shape,
// or none, is accepted there.
void validateBlackLevel(pocketjson::Value const& blackLevel, std::string const& modeType) {
    if (modeType != "Calibration") return;
    std::string const type = textOf(blackLevel["type"]);
    BridgeCheckError(isOneOf(type, {"Min", "Candela", "XYZ"}), "Invalid targetSetting.blackLevel.type format.");
    if (type == "Candela")
        BridgeCheckError(isNumber(blackLevel["value"]), "Invalid targetSetting.blackLevel.value format.");
    else if (type == "XYZ")
        validateColor(blackLevel["value"], "XYZ");
}

// "Standard" and "SyncSignal" modes share the second list. "Coordinate" is thus possible in
// calibration only, "User" and "Native" only outside it. "Native" matches no branch below and
// needs no value.
void validateWhitePoint(pocketjson::Value const& whitePoint, std::string const& modeType) {
    std::string const type = textOf(whitePoint["type"]);
    bool const allowed = modeType == "Calibration" ? isOneOf(type, {"Temperature", "Coordinate", "Standard"})
                                                   : isOneOf(type, {"Temperature", "User", "Standard", "Native"});
    BridgeCheckError(allowed, "Invalid targetSetting.whitePoint.type format.");
    pocketjson::Value const& value = whitePoint["value"];
    if (type == "Temperature") {
        BridgeCheckError(isNumber(value), "Invalid targetSetting.whitePoint.value format.");
    } else if (type == "Coordinate") {
        validateColor(value, "xy");
    } else if (type == "Standard") {
        // Only the kind of the value is checked; the name itself is not compared with a list.
        BridgeCheckError(value.isString(), "Invalid targetSetting.whitePoint.value format.");
    } else if (type == "User") {
        // All three channels are required, and the message names the one that failed, for example
        // "whitePoint.value.green".
        for (char const* channel : {"red", "green", "blue"})
            BridgeCheckError(isNumber(value[channel]),
                             std::string("Invalid targetSetting.whitePoint.value.") + channel + " format.");
    }
}

void validateGamma(pocketjson::Value const& gamma, std::string const& modeType) {
    std::string const type = textOf(gamma["type"]);
    // Starting from false makes a mode without a line below fail the check instead of slipping
    // through.
    bool allowed = false;
    if (modeType == "Calibration") allowed = isOneOf(type, {"Gamma", "Standard", "LStar", "LUT"});
    if (modeType == "Standard") allowed = isOneOf(type, {"Gamma", "Standard"});
    if (modeType == "SyncSignal") allowed = type == "SyncSignal";
    BridgeCheckError(allowed, "Invalid targetSetting.gamma.type format.");
    pocketjson::Value const& value = gamma["value"];
    char const* const valueMessage = "Invalid targetSetting.gamma.value format.";
    if (type == "Gamma") {
        BridgeCheckError(isNumber(value), valueMessage);
    } else if (type == "LUT") {
        BridgeCheckError(value.isArray(), valueMessage);
    } else if (type == "Standard") {
        BridgeCheckError(value.isString(), valueMessage);
        std::string const name = textOf(value);
        // Two standard names bring further members. "PQ" needs pqClipping as a number or a string.
        // "HLG" needs hlgSystemGamma, while hlgClipping is optional: value "HLG" with
        // hlgSystemGamma 1.2 alone passes. Other names need nothing more.
        if (name == "PQ") {
            pocketjson::Value const& clipping = gamma["pqClipping"];
            BridgeCheckError(isNumber(clipping) || clipping.isString(), "Invalid targetSetting.gamma.pqClipping format.");
        } else if (name == "HLG") {
            if (gamma.hasKey("hlgClipping"))
                BridgeCheckError(gamma["hlgClipping"].isBool(), "Invalid targetSetting.gamma.hlgClipping format.");
            BridgeCheckError(isNumber(gamma["hlgSystemGamma"]), "Invalid targetSetting.gamma.hlgSystemGamma format.");
        }
    }
}

void validateGamut(pocketjson::Value const& gamut, std::string const& modeType) {
    std::string const type = textOf(gamut["type"]);
    bool allowed = false;
    if (modeType == "Calibration") allowed = isOneOf(type, {"Native", "Coordinate", "Standard"});
    if (modeType == "Standard") allowed = isOneOf(type, {"Native", "Standard"});
    if (modeType == "SyncSignal") allowed = type == "SyncSignal";
    BridgeCheckError(allowed, "Invalid targetSetting.gamut.type format.");
    pocketjson::Value const& value = gamut["value"];
    if (type == "Coordinate") {
        // Each primary is a colour object of its own, with its x and y inside an "XYZ" member, as
        // validateColor expects.
        for (char const* primary : {"red", "green", "blue"}) validateColor(value[primary], "xy");
    } else if (type == "Standard") {
        BridgeCheckError(value.isString(), "Invalid targetSetting.gamut.value format.");
    }
    // Stands outside the type branches, so clipping is required for "Native" and "SyncSignal" too.
    BridgeCheckError(gamut["clipping"].isBool(), "Invalid targetSetting.gamut.clipping format.");
}

// Hue, saturation and the six colours are required once the settings are given; the black level
// may be left out, as its own check skips it.
void validateAdvancedSettings(pocketjson::Value const& settings) {
    validateNumberRange(settings["hue"], -1.0, 1.0, "hue");
    validateNumberRange(settings["saturation"], -1.0, 1.0, "saturation");
    validateAdvancedBlackLevel(settings["blackLevel"]);
    validateSixColors(settings["sixColors"]);
}

void validateAdvancedBlackLevel(pocketjson::Value const& blackLevel) {
    // Anything but an object is skipped rather than refused; once it is an object, all three
    // channels must be present and in range.
    if (!blackLevel.isObject()) return;
    for (char const* channel : {"red", "green", "blue"})
        validateNumberRange(blackLevel[channel], 0.0, 1.0, std::string("blackLevel.") + channel);
}

void validateSixColors(pocketjson::Value const& sixColors) {
    validateSixColorsComponent(sixColors, "hue");
    validateSixColorsComponent(sixColors, "saturation");
    // Lightness is optional because the settings read from a monitor without that adjustment do
    // not contain it.
    if (sixColors.hasKey("lightness")) validateSixColorsComponent(sixColors, "lightness");
}

// Component and colour form the path in the message: "hue" and "red" give "sixColors.hue.red".
void validateSixColorsComponent(pocketjson::Value const& sixColors, std::string const& component) {
    for (char const* colour : {"red", "green", "blue", "cyan", "magenta", "yellow"})
        validateNumberRange(sixColors[component][colour], -1.0, 1.0, "sixColors." + component + "." + colour);
}

void validateNumberRange(pocketjson::Value const& value, double min, double max, std::string const& name) {
    std::string const prefix = "Invalid targetSetting.advancedSettings." + name;
    BridgeCheckError(isNumber(value), prefix + ".value format.");
    double const x = value.toDouble(0.0);
    // Both ends are allowed: with -1 to 1, the value 1 passes and 1.01 fails. NaN fails as well,
    // since every comparison with it is false.
    BridgeCheckError(min <= x && x <= max, prefix + ".value range.");
}

void validateColor(pocketjson::Value const& color, std::string const& space) {
    pocketjson::Value const& xyz = color["XYZ"];
    static char const* const tristimulus[] = {"X", "Y", "Z", nullptr};
    static char const* const chromaticity[] = {"x", "y", nullptr};
    // The null pointer at the end of each list stops the loop, so lists of three and two keys can
    // share it. Any space other than "XYZ" selects the x and y list, yet both are read from the
    // member "XYZ": {"XYZ":{"x":0.3,"y":0.3}} passes for "xy".
    for (char const* const* key = space == "XYZ" ? tristimulus : chromaticity; *key; ++key)
        BridgeCheckError(isNumber(xyz[*key]), std::string("Invalid Color.XYZ.") + *key + " format.");
}

}  // namespace tw7::json
