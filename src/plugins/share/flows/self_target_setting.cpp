/*
 * Turns the codes and raw numbers of a self-calibration target into tagged objects such as
 * {"type": "Candela", "value": 120}. selfTargetToTargetSetting builds the setting part by part;
 * special codes are handled in place and the rest go through the monitor layer's mapping, where a
 * code that gives no object raises an error. Whether the monitor has the fifth self-calibration
 * interface decides which codes are special and which members are read. The remaining functions
 * copy settings that already have the page's form, or reduce a front LUT to one gamma entry.
 */
#include "flows/self_target_setting.h"

#include <cmath>

#include <bridge/bridge_result.h>

#include "flows/monitor_calls.h"
#include "monitor/advanced_settings.h"
#include "monitor/front_lut.h"
#include "monitor/mmc.h"
#include "monitor/standard_codes.h"

namespace tw7 {

namespace {

// With this code in colorTemperatureIndex the white point is taken from the target's own "white"
// colour instead of being mapped from an index.
constexpr int64_t kWhiteAsColour = 0x1000FFFD;

pocketjson::Value typed(char const* type) {
    pocketjson::Value v(pocketjson::Type::Object);
    v["type"] = type;
    return v;
}

pocketjson::Value typed(char const* type, pocketjson::Value const& value) {
    pocketjson::Value v = typed(type);
    v["value"] = value;
    return v;
}

pocketjson::Value xyzOf(pocketjson::Value const& colour) {
    pocketjson::Value v(pocketjson::Type::Object);
    v["XYZ"] = colour;
    return v;
}

// An unknown priority gives an empty policy and no error, unlike an unknown gamma, white point or
// gamut code.
std::string policyOfPriority(int32_t priority) {
    switch (priority) {
        case 0: return "FixedGamma";
        case 1: return "Standard";
        case 2: return "GrayBalance";
        default: return "";
    }
}

pocketjson::Value gammaOfIndex(int64_t index) {
    pocketjson::Value gamma = monitor::gammaToJson(static_cast<int32_t>(index), -1);
    BridgeCheckError(gamma.isObject(), "Cannot convert gamma.");
    return gamma;
}

}  // namespace

pocketjson::Value selfTargetToTargetSetting(std::string const& serial, std::string const& product,
                                            pocketjson::Value const& s, int32_t targetMode) {
    pocketjson::Value r(pocketjson::Type::Object);
    r["modeType"] = "Calibration";
    bool const v5 = isSupported(MmCtrlSupportedSelfCalibrationV5, serial, product);

    // Adding 0.5 and truncating rounds the level for the comparison only: 0.4 becomes 0 and gives
    // Min, 65534.5 becomes 65535 and gives Max, while 120.3 is passed on unrounded as Candela.
    if (v5) {
        // Compared as a double: a page's luminance may lie beyond any integer.
        double const level = std::trunc(s["luminance"].toDouble(0) + 0.5);
        if (level == 0)
            r["brightness"] = typed("Min");
        else if (level == 65535)
            r["brightness"] = typed("Max");
        else
            r["brightness"] = typed("Candela", s["luminance"]);
        // Black is compared exactly, without rounding, so 0.3 stays a Candela value and only 0
        // means Min.
        double const black = s["blackLuminance"].toDouble(0);
        r["blackLevel"] = black == 0 ? typed("Min") : typed("Candela", black);
    } else {
        // Without the fifth interface 0 and 65535 have no special meaning: the luminance is passed
        // on as it is, and the black level is fixed at Min.
        r["brightness"] = typed("Candela", s["luminance"]);
        r["blackLevel"] = typed("Min");
    }

    int64_t const white = s["colorTemperatureIndex"].toInt64(0);
    if (white == kWhiteAsColour) {
        r["whitePoint"] = typed("Coordinate", xyzOf(s["white"]));
    } else {
        pocketjson::Value wp = monitor::whitePointToJson(static_cast<int32_t>(white), -1);
        BridgeCheckError(wp.isObject(), "Cannot convert white point.");
        r["whitePoint"] = wp;
    }

    // 255 means the curve held in the monitor, on either interface, so it is tested first and read
    // for targetMode. Codes 0 and 254 are special only with the fifth interface; on other monitors
    // they fall through to the index mapping.
    int64_t const g = s["gammaIndex"].toInt64(0);
    if (g == 255) {
        r["gamma"] = gammaFromFrontLut(monitor::getFrontLut(serial, product, targetMode));
    } else if (v5 && g == 0) {
        r["gamma"] = typed("Gamma", s["gamma"].toDouble(0));
    } else if (v5 && g == 254) {
        r["gamma"] = typed("LUT", s["targetLUT"]);
    } else {
        r["gamma"] = gammaOfIndex(g);
    }
    if (v5) {
        // Index 273 has passed through gammaOfIndex, so r["gamma"] is already an object here and
        // can take the extra members.
        if (g == 273) {
            r["gamma"]["hlgSystemGamma"] = s["hlgSystemGamma"].toDouble(0);
            if (isSupported(MmCtrlSupportedHLGSystemGammaClipping, serial, product))
                r["gamma"]["hlgClipping"] = s["hlgClipping"].toBool(false);
        }
        r["calibrationPolicy"] = policyOfPriority(s["calibrationPriority"].toInt(0));
    } else {
        r["calibrationPolicy"] = "FixedGamma";
    }

    int64_t const gamut = s["gamutIndex"].toInt64(0);
    // 255 means that the primaries are given as colours in the target itself.
    if (gamut == 255) {
        pocketjson::Value primaries(pocketjson::Type::Object);
        for (char const* c : {"red", "green", "blue"}) primaries[c] = xyzOf(s[c]);
        r["gamut"] = typed("Coordinate", primaries);
    } else {
        pocketjson::Value gj = monitor::gamutToJson(static_cast<int32_t>(gamut), -1);
        BridgeCheckError(gj.isObject(), "Cannot convert gamut.");
        r["gamut"] = gj;
    }
    // This has to follow both branches, as each of them assigns the whole gamut and would drop a
    // clipping set earlier.
    r["gamut"]["clipping"] = s["clipping"];

    // The monitor's present advanced settings are the base; only hue, saturation and the three
    // black level offsets are reset to 0.
    pocketjson::Value advanced = monitor::getAdvancedSettings(serial, product);
    advanced["hue"] = 0;
    advanced["saturation"] = 0;
    for (char const* c : {"red", "green", "blue"}) advanced["blackLevel"][c] = 0;
    r["optimizeForLimited109"] = s["optimizeForLimited109"].toBool(false);
    r["advancedSettings"] = advanced;
    return r;
}

pocketjson::Value gammaFromFrontLut(pocketjson::Value const& lut) {
    if (lut["red"] == lut["green"] && lut["green"] == lut["blue"] && lut["blue"] == lut["red"])
        return typed("LUT", lut["red"]);
    return typed("Gamma", 2.2);
}

pocketjson::Value detachTargetSetting(pocketjson::Value const& setting) {
    pocketjson::Value r = json::deepCopy(setting);
    // A value that is not an object has no members to detach, so its copy is returned as it is.
    if (!r.isObject()) return r;
    for (char const* key : {"brightness", "blackLevel", "whitePoint", "gamut"})
        if (setting.hasKey(key)) r[key] = json::deepCopy(setting[key]);
    return r;
}

pocketjson::Value stdParameterToTargetSetting(pocketjson::Value const& stdParameter) {
    pocketjson::Value r = stdParameter;
    r["modeType"] = "Standard";  // writing detaches the copy from the input
    return r;
}

}  // namespace tw7
