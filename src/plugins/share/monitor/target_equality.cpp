/*
 * Decides whether two target settings, or two profile policies, mean the same thing, even if their
 * JSON is written differently. Components are compared in turn, and the first difference ends the
 * comparison. Within a component the type is compared first and then selects which values matter,
 * with tolerances for measured quantities. User white points, LUT curves and custom contrast also
 * depend on the monitor, which is why serial and product are passed along.
 */
#include "monitor/target_equality.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "libmmc_queries.h"
#include "monitor/advanced_settings.h"
#include "monitor/advanced_settings_comparison.h"
#include "monitor/json_values.h"
#include "monitor/mmc.h"
#include "monitor/picture_parameters.h"
#include "monitor/six_colors.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

// The defaults in these three helpers make a missing value equal to an empty text, 0 or false.
bool sameText(pocketjson::Value const& a, pocketjson::Value const& b) { return a.toString("") == b.toString(""); }
bool sameInt(pocketjson::Value const& a, pocketjson::Value const& b) { return a.toInt(0) == b.toInt(0); }
bool sameBool(pocketjson::Value const& a, pocketjson::Value const& b) { return a.toBool(false) == b.toBool(false); }
// A difference that is not a number counts as within.
bool within(pocketjson::Value const& a, pocketjson::Value const& b, double tolerance) {
    // A difference equal to the tolerance already counts as different. The negated test matters:
    // comparing with < instead would turn a NaN difference into a mismatch.
    return !(std::fabs(a.toDouble(0.0) - b.toDouble(0.0)) >= tolerance);
}
bool sameXy(pocketjson::Value const& a, pocketjson::Value const& b) {
    return within(a["XYZ"]["x"], b["XYZ"]["x"], 0.0001) && within(a["XYZ"]["y"], b["XYZ"]["y"], 0.0001);
}
bool samePresence(pocketjson::Value const& a, pocketjson::Value const& b, char const* key) {
    return a.hasKey(key) == b.hasKey(key);
}

// Types that carry no value to compare, and unknown ones, are equal as soon as their type texts
// match.
bool sameWhitePoint(std::string const& serial, std::string const& product, pocketjson::Value const& a,
                    pocketjson::Value const& b) {
    if (!sameText(a["type"], b["type"])) return false;
    std::string const type = a["type"].toString("");
    if (type == "Temperature") return sameInt(a["value"], b["value"]);
    if (type == "Standard") return sameText(a["value"], b["value"]);
    if (type == "Coordinate") return sameXy(a["value"], b["value"]);
    if (type == "User") {
        // User gains are compared as the monitor's raw values, so two gains that map to the same
        // raw value count as equal.
        pocketjson::Value const ga = monitor::rgbGainsToRaw(serial, product, a["value"]);
        pocketjson::Value const gb = monitor::rgbGainsToRaw(serial, product, b["value"]);
        for (char const* c : {"red", "green", "blue"})
            if (!sameInt(ga[c], gb[c])) return false;
    }
    return true;
}

bool sameGamma(std::string const& serial, std::string const& product, pocketjson::Value const& a,
               pocketjson::Value const& b) {
    if (!sameText(a["type"], b["type"])) return false;
    std::string const type = a["type"].toString("");
    // 2.2 and 2.205 are the same gamma; 2.2 and 2.22 are not.
    if (type == "Gamma") return within(a["value"], b["value"], 0.01);
    if (type == "Standard") {
        if (!sameText(a["value"], b["value"])) return false;
        // Of the named standards only PQ goes on to compare its clipping.
        if (a["value"].toString("") != "PQ") return true;
        // Clipping may be a text or a number, and the kind found in the first setting decides how
        // both are read.
        if (a["pqClipping"].isString()) return sameText(a["pqClipping"], b["pqClipping"]);
        return a["pqClipping"].toUInt(0) == b["pqClipping"].toUInt(0);
    }
    if (type == "LUT") {
        // The library call gets a single length for both curves, so unequal sizes must be ruled
        // out before it.
        if (a["value"].size() != b["value"].size()) return false;
        std::vector<double> const va = json::toDoubleVector(a["value"]);
        std::vector<double> const vb = json::toDoubleVector(b["value"]);
        // Only a result of 1 means equal; any other return value counts as a difference.
        return MmCtrlIsEqualLUT(serial.c_str(), product.c_str(), 0, va.data(), vb.data(),
                                static_cast<uint32_t>(va.size()), 0) == 1;
    }
    return true;
}

bool sameGamut(pocketjson::Value const& a, pocketjson::Value const& b) {
    if (!sameText(a["type"], b["type"])) return false;
    std::string const type = a["type"].toString("");
    if (type == "Standard" && !sameText(a["value"], b["value"])) return false;
    if (type == "Coordinate")
        for (char const* c : {"red", "green", "blue"})
            if (!sameXy(a["value"][c], b["value"][c])) return false;
    // Clipping is compared for each gamut type, Native included, and a missing flag equals false.
    return sameBool(a["clipping"], b["clipping"]);
}

}  // namespace

bool isSameTargetSetting(std::string const& serial, std::string const& product, pocketjson::Value const& a,
                         pocketjson::Value const& b) {
    if (!sameText(a["modeType"], b["modeType"])) return false;

    pocketjson::Value const& ba = a["brightness"];
    pocketjson::Value const& bb = b["brightness"];
    if (!sameText(ba["type"], bb["type"])) return false;
    std::string const brightnessType = ba["type"].toString("");
    // Only these two types carry a number that matters; for others, such as Min or Max, the
    // matching type is enough.
    if ((brightnessType == "Candela" || brightnessType == "Percent") && !sameInt(ba["value"], bb["value"]))
        return false;

    pocketjson::Value const& la = a["blackLevel"];
    pocketjson::Value const& lb = b["blackLevel"];
    if (!sameText(la["type"], lb["type"])) return false;
    std::string const blackType = la["type"].toString("");
    if (blackType == "Candela" && !within(la["value"], lb["value"], 0.0001)) return false;
    // All three components must agree, each within 0.0001.
    if (blackType == "XYZ")
        for (char const* c : {"X", "Y", "Z"})
            if (!within(la["value"]["XYZ"][c], lb["value"]["XYZ"][c], 0.0001)) return false;

    if (!sameWhitePoint(serial, product, a["whitePoint"], b["whitePoint"])) return false;
    if (!sameGamma(serial, product, a["gamma"], b["gamma"])) return false;
    if (!sameGamut(a["gamut"], b["gamut"])) return false;

    // The contents are compared only if the monitor supports custom contrast and both settings
    // have it. Otherwise only presence counts: on a monitor without support, two different
    // contrasts are equal, but one present and one absent are not.
    if (MmCtrlSupportedCustomContrastRatio(serial.c_str(), product.c_str()) != 0 && a.hasKey("customContrast") &&
        b.hasKey("customContrast")) {
        pocketjson::Value const& ca = a["customContrast"];
        pocketjson::Value const& cb = b["customContrast"];
        if (!sameBool(ca["enable"], cb["enable"])) return false;
        // The ratio matters only while contrast is enabled; two disabled entries with ratios 500
        // and 1000 are equal.
        if (ca["enable"].toBool(false) && !sameInt(ca["contrastRatio"], cb["contrastRatio"])) return false;
    } else if (!samePresence(a, b, "customContrast")) {
        return false;
    }

    if (!sameText(a["calibrationPolicy"], b["calibrationPolicy"])) return false;
    // Unlike the clipping flag, an absent value here is not the same as false: one setting having
    // it and the other not is a difference.
    if (a.hasKey("optimizeForLimited109") && b.hasKey("optimizeForLimited109")) {
        if (!sameBool(a["optimizeForLimited109"], b["optimizeForLimited109"])) return false;
    } else if (!samePresence(a, b, "optimizeForLimited109")) {
        return false;
    }
    // Reached only when the other components agree, so this result is the final answer.
    return isSameAdvancedSettings(serial, product, a["advancedSettings"], b["advancedSettings"]);
}

// No monitor is needed here: two texts and one flag decide, and a missing reflectBlackLevels
// equals false.
bool isSameProfilePolicy(pocketjson::Value const& a, pocketjson::Value const& b) {
    return sameText(a["profileVersion"], b["profileVersion"]) && sameText(a["toneCurve"], b["toneCurve"]) &&
           sameBool(a["reflectBlackLevels"], b["reflectBlackLevels"]);
}

}  // namespace tw7
