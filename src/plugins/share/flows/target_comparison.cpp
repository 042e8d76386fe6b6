/*
 * Compares a mode's stored target with the monitor's present state, member by member. For Standard
 * and SyncSignal both sides already have the same form; a Calibration setting is first converted
 * to the monitor's self-calibration form and then compared with the monitor's own target. Small
 * helpers read a missing member as empty text, 0 or false, so the comparisons test for presence
 * separately where absence has to count as a difference. Members that matter only for one type or
 * index are compared only after that type or index has matched.
 */
#include "flows/target_comparison.h"

#include <cmath>
#include <vector>

#include "flows/monitor_calls.h"
#include "flows/self_calibration_target.h"
#include "monitor/advanced_settings.h"
#include "monitor/advanced_settings_comparison.h"
#include "monitor/json_values.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/picture_parameters.h"

namespace tw7 {

namespace {

using pocketjson::Value;

// For these four helpers a missing member equals an explicit default: no value and 0 match, as do
// no flag and false. Callers that must tell them apart test isNumber, isBool or hasKey first.
bool sameText(Value const& a, Value const& b) { return a.toString("") == b.toString(""); }
bool sameInt(Value const& a, Value const& b) { return a.toInt(0) == b.toInt(0); }
bool sameUInt(Value const& a, Value const& b) { return a.toUInt(0) == b.toUInt(0); }
bool sameFlag(Value const& a, Value const& b) { return a.toBool(false) == b.toBool(false); }
// Tolerances are decimal: a difference that is the tolerance itself in
// decimal (1.001 - 1.0 against 0.001) counts as reaching it.
bool within(Value const& a, Value const& b, double tolerance) {
    // In binary 1.001 - 1.0 comes out slightly below 0.001 and would pass a plain "<". The limit
    // is lowered to 0.000999999999, which that difference exceeds, so the values count as
    // different.
    return std::fabs(a.toDouble(0) - b.toDouble(0)) < tolerance * (1 - 1e-9);
}

double roundHalfAway(double v) { return std::round(v); }

// The type decides how the value is compared: as text, as a whole number or as converted gains.
// Any other type matches on the type alone.
bool sameWhitePoint(std::string const& serial, std::string const& product, Value const& a, Value const& b) {
    if (!sameText(a["type"], b["type"])) return false;
    std::string const type = a["type"].toString("");
    if (type == "Standard") return sameText(a["value"], b["value"]);
    if (type == "Temperature") return sameInt(a["value"], b["value"]);
    if (type == "User") {
        // Gains are compared as the monitor's raw values, so two settings that differ on paper but
        // convert to the same raw gain are the same white point.
        Value const ga = monitor::rgbGainsToRaw(serial, product, a["value"]);
        Value const gb = monitor::rgbGainsToRaw(serial, product, b["value"]);
        for (char const* c : {"red", "green", "blue"})
            if (!sameInt(ga[c], gb[c])) return false;
    }
    return true;
}

bool sameGamma(Value const& a, Value const& b) {
    if (!sameText(a["type"], b["type"])) return false;
    std::string const type = a["type"].toString("");
    // 2.2 and 2.25 match, 2.2 and 2.3 do not.
    if (type == "Gamma") return within(a["value"], b["value"], 0.1);
    if (type != "Standard") return true;
    if (!sameText(a["value"], b["value"])) return false;
    std::string const value = a["value"].toString("");
    if (value == "HLG") {
        Value const& sa = a["hlgSystemGamma"];
        Value const& sb = b["hlgSystemGamma"];
        // A system gamma on one side only is a difference; with none on either side the check goes
        // on to the clipping.
        if (sa.isNumber() != sb.isNumber()) return false;
        if (sa.isNumber() && !within(sa, sb, 0.01)) return false;
        // Compared only if both sides have the member, so a target stored without it can still
        // match.
        if (a.hasKey("hlgClipping") && b.hasKey("hlgClipping")) {
            Value const& ca = a["hlgClipping"];
            Value const& cb = b["hlgClipping"];
            if (ca.isBool() != cb.isBool()) return false;
            if (ca.isBool() && !sameFlag(ca, cb)) return false;
        }
    } else if (value == "PQ") {
        // The clipping can be a number or a text. The type found in a picks the test, and b must
        // then have the same type as well as the same value.
        Value const& pa = a["pqClipping"];
        Value const& pb = b["pqClipping"];
        if (pa.isNumber()) return pb.isNumber() && sameInt(pa, pb);
        if (pa.isString()) return pb.isString() && sameText(pa, pb);
    }
    return true;
}

bool sameContrast(Value const& a, Value const& b) {
    bool const hasA = a.hasKey("customContrast");
    bool const hasB = b.hasKey("customContrast");
    // Two settings without custom contrast match; one with and one without differ, even if the one
    // present is disabled.
    if (!hasA || !hasB) return hasA == hasB;
    Value const& ca = a["customContrast"];
    Value const& cb = b["customContrast"];
    if (ca["enable"].isBool() != cb["enable"].isBool() || !sameFlag(ca["enable"], cb["enable"])) return false;
    // The ratio counts only while custom contrast is enabled; two disabled settings match whatever
    // ratios they hold.
    if (ca["enable"].toBool(false)) {
        if (ca["contrastRatio"].isNumber() != cb["contrastRatio"].isNumber()) return false;
        if (!sameInt(ca["contrastRatio"], cb["contrastRatio"])) return false;
    }
    return true;
}

}  // namespace

bool isSameStandardTarget(std::string const& serial, std::string const& product, bool checkAdvanced,
                          Value const& t, Value const& p) {
    if (!sameText(t["brightness"]["type"], p["brightness"]["type"])) return false;
    if (!sameInt(t["brightness"]["value"], p["brightness"]["value"])) return false;
    if (!sameWhitePoint(serial, product, t["whitePoint"], p["whitePoint"])) return false;
    if (!sameGamma(t["gamma"], p["gamma"])) return false;
    if (!sameText(t["gamut"]["type"], p["gamut"]["type"])) return false;
    // Other gamut types are settled by the type and the clipping flag; their value is not
    // compared.
    if (t["gamut"]["type"].toString("") == "Standard" && !sameText(t["gamut"]["value"], p["gamut"]["value"]))
        return false;
    if (!sameFlag(t["gamut"]["clipping"], p["gamut"]["clipping"])) return false;
    if (!sameContrast(t, p)) return false;
    if (checkAdvanced &&
        !isSameAdvancedSettings(serial, product, t["advancedSettings"], p["advancedSettings"]))
        return false;
    return sameFlag(t["optimizeForLimited109"], p["optimizeForLimited109"]);
}

// The monitor's form describes white point, gamut and gamma by index, so the indexes are compared
// first and the numbers behind them only for the indexes that need them.
bool isSameCalibrationTarget(std::string const& serial, std::string const& product, bool checkAdvanced,
                             Value const& targetSetting, Value const& s, Value const& calibrationResult,
                             Value const& targetPQR, Value const& latest) {
    if (targetSetting["modeType"].toString("") != "Calibration") return false;
    Value const m = toMonitorSelfCalibrationTarget(serial, product, targetSetting, calibrationResult, targetPQR, latest);
    // Only the converted side is rounded: 119.6 becomes 120 and matches a monitor value of 120,
    // while 120 against 120.5 is a difference of exactly 0.5 and fails.
    if (std::fabs(roundHalfAway(m["luminance"].toDouble(0)) - s["luminance"].toDouble(0)) >= 0.5) return false;
    for (char const* key : {"colorTemperatureIndex", "gamutIndex", "gammaIndex"})
        if (!sameUInt(m[key], s[key])) return false;
    if (!sameFlag(m["clipping"], s["clipping"])) return false;
    // The loop above has shown that both sides have this index, so one variable serves for both: 0
    // compares the gamma value, 254 the target LUT and 273 the HLG system gamma.
    int64_t const gammaIndex = m["gammaIndex"].toInt64(0);
    if (gammaIndex == 0 && !within(m["gamma"], s["gamma"], 0.01)) return false;
    if (gammaIndex == 254 &&
        !isSameTargetLut(serial, product, m["targetLUT"], s["targetLUT"], monitor::getFrontLutSize(serial, product)))
        return false;
    if (m["blackLuminance"].isNumber() != s["blackLuminance"].isNumber()) return false;
    if (m["blackLuminance"].isNumber() && !within(m["blackLuminance"], s["blackLuminance"], 0.01)) return false;
    if (m["calibrationPriority"].isNumber() != s["calibrationPriority"].isNumber()) return false;
    if (m["calibrationPriority"].isNumber() && !sameUInt(m["calibrationPriority"], s["calibrationPriority"]))
        return false;
    // Presence must agree for every gamma index, but the value is compared only for 273.
    if (m["hlgSystemGamma"].isNumber() != s["hlgSystemGamma"].isNumber()) return false;
    if (gammaIndex == 273 && !within(m["hlgSystemGamma"], s["hlgSystemGamma"], 0.01)) return false;
    if (m.hasKey("hlgClipping") && s.hasKey("hlgClipping")) {
        if (m["hlgClipping"].isBool() != s["hlgClipping"].isBool()) return false;
        if (gammaIndex == 273 && m["hlgClipping"].isBool() && !sameFlag(m["hlgClipping"], s["hlgClipping"]))
            return false;
    }
    if (checkAdvanced && !isSameAdvancedSettings(serial, product, targetSetting["advancedSettings"],
                                                 monitor::getAdvancedSettings(serial, product)))
        return false;
    // For this index the white point is given by its coordinates, so equal indexes do not prove
    // equal whites; x and y must each be closer than 0.0001.
    if (s["colorTemperatureIndex"].toInt(0) == 0x1000FFFD)
        for (char const* c : {"x", "y"})
            if (!within(m["white"][c], s["white"][c], 0.0001)) return false;
    // Likewise for gamut index 255: all six coordinates of the primaries are compared.
    if (s["gamutIndex"].toInt(0) == 255)
        for (char const* primary : {"red", "green", "blue"})
            for (char const* c : {"x", "y"})
                if (!within(m[primary][c], s[primary][c], 0.0001)) return false;
    // A monitor target without this member is not held against the stored one.
    if (s.hasKey("optimizeForLimited109") && !sameFlag(m["optimizeForLimited109"], s["optimizeForLimited109"]))
        return false;
    // One side having PQR is enough to compare. The other side then reads as 0, so a PQR of 1, 1,
    // 1 against none is a difference.
    if (m.hasKey("PQR") || s.hasKey("PQR"))
        for (char const* c : {"P", "Q", "R"})
            if (!within(m["PQR"][c], s["PQR"][c], 0.0001)) return false;
    return true;
}

bool isSameTargetLut(std::string const& serial, std::string const& product, Value const& lutA, Value const& lutB,
                     uint64_t count) {
    // Both buffers start as count zeros, so a shorter or missing LUT still gives the library call
    // count readable entries.
    std::vector<double> a(count, 0.0), b(count, 0.0);
    size_t const n = static_cast<size_t>(count);
    for (size_t i = 0; i < n; ++i) {
        if (lutA.isArray() && i < lutA.size()) a[i] = lutA[i].toDouble(0);
        if (lutB.isArray() && i < lutB.size()) b[i] = lutB[i].toDouble(0);
        // Every value above 1 becomes the same marker: 1.2 and 3.0 are then equal to each other,
        // while 1.0 stays as it is.
        if (a[i] > 1.0) a[i] = 32768.0;
        if (b[i] > 1.0) b[i] = 32768.0;
    }
    return MmCtrlIsEqualLUT(serial.c_str(), product.c_str(), 0, a.data(), b.data(), static_cast<uint32_t>(count), 1) !=
           0;
}

}  // namespace tw7
