/*
 * Fits a requested calibration target to what a given monitor can do and reports which parts had
 * to change. convertTargetSetting() settles the mode first and passes it to the component
 * converters, since the same request is kept, clamped, replaced or dropped depending on it.
 * Calibration mode mostly clamps to fixed ranges and swaps standard names for explicit numbers,
 * while the other modes choose from the lists in target_choices. Each converter starts from a
 * default or falls back to one and returns the new value with a flag from comparing it with the
 * request.
 */
#include "monitor/target_conversion.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bridge/bridge_result.h"
#include "libmmc_queries.h"
#include "monitor/advanced_settings.h"
#include "monitor/candela_map.h"
#include "monitor/colour_json.h"
#include "monitor/colour_modes.h"
#include "monitor/json_values.h"
#include "monitor/mmc.h"
#include "monitor/monitor_capability.h"
#include "monitor/monitor_queries.h"
#include "monitor/standard_codes.h"
#include "monitor/standard_equivalents.h"
#include "monitor/target_choices.h"
#include "monitor/tone_curves.h"
#include "pigment/pigment.h"
#include "runtime/mm_error.h"

namespace tw7::json {

// Compares the JSON texts, so a mere change of form counts: "0.3" and 0.3 differ.
bool textDiffers(pocketjson::Value const& a, pocketjson::Value const& b) {
    return a.serialize(pocketjson::SerializeOption()) != b.serialize(pocketjson::SerializeOption());
}

bool arrayContainsString(std::string const& text, pocketjson::Value const& array) {
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i].toString("") == text) return true;
    return false;
}

}  // namespace tw7::json

namespace tw7::monitor {
namespace {

constexpr char kCalibration[] = "Calibration";
constexpr char kStandard[] = "Standard";
constexpr char kSyncSignal[] = "SyncSignal";

// What cannot be read as a number counts as 0, and then goes through the same limits as any other
// value.
double number(pocketjson::Value const& v) { return v.toDouble(0.0); }
std::string text(pocketjson::Value const& v) { return v.toString(""); }
double limit(double value, double low, double high) { return clampValue(value, low, high); }

pocketjson::Value typed(char const* type) {
    pocketjson::Value out;
    out["type"] = type;
    return out;
}
template <class T>
pocketjson::Value typed(char const* type, T const& value) {
    pocketjson::Value out = typed(type);
    out["value"] = value;
    return out;
}

ConvertedComponent result(pocketjson::Value const& requested, pocketjson::Value value) {
    ConvertedComponent c;
    // The comparison has to come before the move, which empties value.
    c.changed = json::textDiffers(requested, value);
    c.value = std::move(value);
    return c;
}

// Looks at standard names only. A temperature or a coordinate does not rule a mode out, because
// convertWhitePoint() can move it to the nearest offered value.
bool whitePointUnoffered(std::string const& serial, std::string const& product, pocketjson::Value const& request) {
    return text(request["whitePoint"]["type"]) == "Standard" &&
           !json::arrayContainsString(text(request["whitePoint"]["value"]),
                                      getWhitePointChoices(serial, product)["standard"]);
}

size_t frontLutSize(std::string const& serial, std::string const& product) { return getFrontLutSize(serial, product); }

}  // namespace

// Returns the list entry closest to target; on a tie the earlier entry wins. With [5000, 6500],
// 5800 is 800 and 700 away and gives 6500, while 5750 is 750 from both and gives 5000. An empty
// list gives 6500.
int32_t nearestTemperature(int32_t target, pocketjson::Value const& list) {
    int64_t best = 0, distance = 1000000;
    for (size_t i = 0; i < list.size(); ++i) {
        int64_t const value = list[i].toInt(0);
        // Computed in 64 bits, since the difference of two 32-bit values may not fit in 32.
        int64_t const d = std::llabs(value - int64_t(target));
        if (d < distance) {
            distance = d;
            best = value;
        }
    }
    return best > 0 ? static_cast<int32_t>(best) : 6500;
}

// The same search for gammas: 2.35 against [1.8, 2.2, 2.4] gives 2.4. A NaN target fails every
// comparison, so it ends at 2.2 like an empty list.
double nearestGamma(double target, pocketjson::Value const& list) {
    double best = -1.0, distance = 1000.0;
    for (size_t i = 0; i < list.size(); ++i) {
        double const value = list[i].toDouble(0.0);
        double const d = std::fabs(value - target);
        if (d < distance) {
            distance = d;
            best = value;
        }
    }
    return best > 0.0 ? best : 2.2;
}

pocketjson::Value defaultBrightness(std::string const& serial, std::string const& product, std::string const& modeType) {
    if (modeType == kSyncSignal) return typed("SyncSignal");
    // Calibration gets candela even on a monitor that does not take candela itself; the percentage
    // remains for other modes on such monitors.
    if (modeType == kCalibration || supportsCandela(serial, product)) return typed("Candela", 80);
    return typed("Percent", 50);
}

pocketjson::Value defaultWhitePoint() { return typed("Temperature", 6500); }

pocketjson::Value defaultGamma(std::string const& modeType) {
    return modeType == kSyncSignal ? typed("SyncSignal") : typed("Gamma", 2.2);
}

pocketjson::Value defaultGamut(std::string const& modeType) {
    return modeType == kSyncSignal ? typed("SyncSignal") : typed("Native");
}

// Decides the mode in one of two ways. Unless priority is "targetValue", the caller's mode wins
// and the request is later bent to it. With "targetValue" the requested values win: when Standard
// mode cannot hold them, the answer moves to Calibration.
std::string convertModeType(std::string const& serial, std::string const& product, pocketjson::Value const& request,
                            std::string const& modeType, std::string const& priority) {
    if (priority != "targetValue") {
        if (modeType == kStandard || modeType == kCalibration || modeType == kSyncSignal) return modeType;
        // A mode outside the three known ones is replaced by the one getModeType() reports.
        return getModeType(serial, product, -1);
    }
    pocketjson::Value const& requested = request["modeType"];
    if (requested.isString() && text(requested) == kCalibration) return kCalibration;
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (requested.isString() && text(requested) == kStandard) {
        if (MmCtrlSupportedFlavor(s, p) == 0) return kCalibration;
        if (whitePointUnoffered(serial, product, request)) return kCalibration;
        pocketjson::Value const& gamma = request["gamma"];
        std::string g = text(gamma["value"]);
        // Builds the form in which getGammaChoices() lists PQ curves: "PQ" with clipping "Auto" is
        // looked up as "PQ_Auto".
        if (g == "PQ") g += "_" + text(gamma["pqClipping"]);
        if (text(gamma["type"]) == "Standard" &&
            !json::arrayContainsString(g, getGammaChoices(serial, product)["standard"]))
            return kCalibration;
        // The name being offered is not enough for HLG; its system gamma must also have an index.
        if (g == "HLG" && hlgSystemGammaToIndex(number(gamma["hlgSystemGamma"])) == -1) return kCalibration;
        pocketjson::Value const& gamut = request["gamut"];
        if (text(gamut["type"]) == "Standard" &&
            !json::arrayContainsString(text(gamut["value"]), getGamutChoices(serial, product)["standard"]))
            return kCalibration;
        return kStandard;
    }
    // Reached when the request names neither Calibration nor Standard; the caller's modeType is
    // what counts here.
    if (modeType == kSyncSignal) {
        if (MmCtrlSupportedFlavor(s, p) == 0 || MmCtrlSupportedSyncSignalEnable(s, p) == 0) return kCalibration;
        if (whitePointUnoffered(serial, product, request)) return kCalibration;
        return kSyncSignal;
    }
    // Any other text passes through as it is. The converters then treat it as none of the three
    // known modes.
    return text(requested);
}

// Keeps the unit of the request where mode and monitor allow it, and otherwise takes the mode's
// default instead of converting between percent and candela.
ConvertedComponent convertBrightness(std::string const& serial, std::string const& product,
                                     pocketjson::Value const& brightness, std::string const& modeType) {
    std::string const t = text(brightness["type"]);
    pocketjson::Value const& v = brightness["value"];
    bool const standard = modeType == kStandard;
    // Asks the monitor only in the branches that need its range, so a failing range read does not
    // disturb the others. getCandelaRange() takes high before low.
    auto range = [&](double& high, double& low) {
        high = low = 0.0;
        checkMmErrorAs(getCandelaRange(serial, product, &high, &low), "MonitorMmError", "Get candela param.");
    };
    pocketjson::Value out;
    if (t == "Percent") {
        // No percentage is translated to candela: 50 percent in Calibration mode becomes the
        // default 80 candela. Where percent is kept, 120 becomes 100.
        if (modeType == kCalibration || modeType == kSyncSignal || supportsCandela(serial, product))
            out = defaultBrightness(serial, product, modeType);
        else
            out = typed("Percent", limit(number(v), 0, 100));
    } else if (t == "Candela") {
        // The first test removes Standard mode without candela support, so the range is read below
        // only for monitors that have it. Calibration takes the last branch and keeps the number
        // without a limit.
        if (modeType == kSyncSignal || (standard && !supportsCandela(serial, product))) {
            out = defaultBrightness(serial, product, modeType);
        } else if (standard) {
            double high = 0, low = 0;
            range(high, low);
            out = typed("Candela", limit(number(v), low, high));
        } else {
            out = typed("Candela", number(v));
        }
    } else if (t == "Min" || t == "Max") {
        bool const max = t == "Max";
        // Standard mode needs a number in place of the word: with a range of 50 to 300, "Max"
        // becomes 300 candela, or 100 percent without candela support. Calibration keeps the word.
        if (standard && supportsCandela(serial, product)) {
            double high = 0, low = 0;
            range(high, low);
            out = typed("Candela", max ? high : low);
        } else if (standard) {
            out = typed("Percent", max ? 100.0 : 0.0);
        } else if (modeType == kSyncSignal) {
            out = defaultBrightness(serial, product, modeType);
        } else {
            out = typed(t.c_str());
        }
    } else {
        out = defaultBrightness(serial, product, modeType);
    }
    return result(brightness, out);
}

ConvertedComponent convertBlackLevel(pocketjson::Value const& blackLevel, std::string const& modeType) {
    // A null value tells convertTargetSetting() to leave the member out; it counts as a change if
    // the request had one.
    if (modeType != kCalibration) return result(blackLevel, {});
    std::string const t = text(blackLevel["type"]);
    pocketjson::Value const& v = blackLevel["value"];
    pocketjson::Value out;
    if (t == "Candela") {
        // A request of 5 becomes 3.5, and 0 becomes 0.2.
        out = typed("Candela", limit(number(v), 0.2, 3.5));
    } else if (t == "XYZ") {
        out = typed("XYZ");
        // Negative components are raised to 0; there is no upper limit.
        for (char const* c : {"X", "Y", "Z"}) out["value"]["XYZ"][c] = std::max(number(v["XYZ"][c]), 0.0);
    } else {
        out = typed("Min");
    }
    return result(blackLevel, out);
}

// Starts from 6500 K, and whatever no branch accepts stays at that.
ConvertedComponent convertWhitePoint(std::string const& serial, std::string const& product,
                                     pocketjson::Value const& whitePoint, std::string const& modeType) {
    std::string const t = text(whitePoint["type"]);
    pocketjson::Value const& v = whitePoint["value"];
    bool const calibration = modeType == kCalibration;
    bool const plain = modeType == kStandard || modeType == kSyncSignal;
    pocketjson::Value out = defaultWhitePoint();
    if (t == "Standard") {
        std::string const name = text(v);
        // The test differs by mode. Calibration keeps a name only when no explicit equivalent is
        // known for it, as the numbers are preferred there; other modes keep it when the monitor
        // offers it.
        bool const accepted = calibration
                                  ? equivalentWhitePoint(name).isNull()
                                  : json::arrayContainsString(name, getWhitePointChoices(serial, product)["standard"]);
        // D50 and D65 come before the table of equivalents, so in Calibration mode they turn into
        // temperatures even if the table has a row for them. Outside Calibration, any other name
        // that is not offered ends as 6500 K.
        if (accepted)
            out = typed("Standard", v);
        else if (name == "D50")
            out = typed("Temperature", 5000);
        else if (name == "D65")
            out = typed("Temperature", 6500);
        else if (calibration)
            out = equivalentWhitePoint(name);
    } else if (t == "Temperature") {
        // Calibration limits the temperature, so 12000 becomes 10000; other modes take the nearest
        // offered one. The cap at INT32_MAX before the cast keeps a huge value from turning
        // negative and matching the wrong end of the list.
        uint32_t const k = v.toUInt(0);
        if (calibration)
            out = typed("Temperature", static_cast<int>(limit(double(k), 4000, 10000)));
        else
            out = typed("Temperature",
                        nearestTemperature(static_cast<int32_t>(std::min<uint32_t>(k, INT32_MAX)),
                                           getWhitePointChoices(serial, product)["value"]));
    } else if (t == "Coordinate") {
        if (calibration) {
            out = typed("Coordinate");
            // x and y are limited separately: (0.5, 0.3) becomes (0.45, 0.3).
            for (char const* c : {"x", "y"}) out["value"]["XYZ"][c] = limit(number(v["XYZ"][c]), 0.24, 0.45);
        } else {
            colour const source = colorFromJson(v["XYZ"]);
            colour destination = source;
            // Other modes cannot hold a coordinate, so it becomes its colour temperature, cut to
            // whole kelvins, and then the nearest offered one. A negative return leaves the
            // default.
            if (Colour_xy2tmp(&destination, &source) >= 0)
                out = typed("Temperature", nearestTemperature(static_cast<int32_t>(destination.T),
                                                              getWhitePointChoices(serial, product)["value"]));
        }
    } else if (t == "Native") {
        // Calibration replaces the native white point by the default 6500 K.
        if (plain) out = typed("Native");
    } else if (t == "User") {
        if (plain) {
            out = typed("User");
            // Each gain is limited to 0 to 1; a missing one reads as 0.
            for (char const* c : {"red", "green", "blue"}) out["value"][c] = limit(number(v[c]), 0.0, 1.0);
        }
    }
    return result(whitePoint, out);
}

// Starts from the mode's default, which in SyncSignal mode is the "SyncSignal" type and not a
// number, and replaces it only where a branch accepts the request.
ConvertedComponent convertGamma(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                                std::string const& modeType) {
    std::string const t = text(gamma["type"]);
    pocketjson::Value const& v = gamma["value"];
    bool const calibration = modeType == kCalibration;
    pocketjson::Value out = defaultGamma(modeType);
    if (t == "Standard") {
        // name is the form used for lookups, while v is what gets stored; the two can differ for
        // PQ.
        std::string const name = gammaStandardName(gamma);
        bool const accepted = calibration
                                  ? equivalentGamma(serial, product, name).isNull()
                                  : json::arrayContainsString(name, getGammaChoices(serial, product)["standard"]);
        if (!accepted) {
            // In Calibration mode a refused name is one with a known equivalent, so the explicit
            // form stands in for it. In other modes the default stays.
            if (calibration) out = equivalentGamma(serial, product, name);
        } else {
            out = typed("Standard", v);
            if (text(v) == "PQ") {
                pocketjson::Value const& clipping = gamma["pqClipping"];
                // Text such as "Auto" stays text; anything else is stored as an integer, with 0
                // for one that is missing.
                if (clipping.isString())
                    out["pqClipping"] = text(clipping);
                else
                    out["pqClipping"] = clipping.toInt(0);
            } else if (name == "HLG") {
                double const h = number(gamma["hlgSystemGamma"]);
                // Without an index for its system gamma, the whole HLG curve is given up for the
                // default, not just that member.
                if (hlgSystemGammaToIndex(h) == -1) {
                    out = defaultGamma(modeType);
                } else {
                    out["hlgSystemGamma"] = h;
                    // The clipping flag is stored only for monitors that support it, and a missing
                    // one becomes false.
                    if (MmCtrlSupportedHLGSystemGammaClipping(serial.c_str(), product.c_str()) != 0)
                        out["hlgClipping"] = gamma["hlgClipping"].toBool(false);
                }
            }
        }
    } else if (t == "Gamma") {
        double const x = number(v);
        // Calibration takes any exponent from 1.0 to 2.7, so 3 becomes 2.7; other modes take the
        // nearest offered gamma.
        out = typed("Gamma", calibration ? limit(x, 1.0, 2.7) : nearestGamma(x, getGammaChoices(serial, product)["value"]));
    } else if (t == "LStar") {
        if (calibration) out = typed("LStar");
    } else if (t == "LUT" && calibration) {
        size_t const size = frontLutSize(serial, product);
        // A curve of the right length is passed on untouched, so its entries cause no change
        // report.
        if (v.size() == size) {
            out = typed("LUT", v);
        } else {
            // Any other length is resampled to the front LUT: 256 entries for a LUT of 1024 become
            // 1024.
            std::vector<double> const src = json::toDoubleVector(v);
            // Nothing to resample from: the default curve stands.
            if (!src.empty() || size == 0) {
                std::vector<double> dst(size, 0.0);
                interpolateLut(src.data(), src.size(), dst.data(), dst.size());
                out = typed("LUT", json::fromDoubleArray(dst.data(), dst.size()));
            }
        }
    }
    return result(gamma, out);
}

// Needs the product's entry in the capability file whatever the mode or the request; without it
// even "Native" is answered with a bad request error.
ConvertedComponent convertGamut(std::string const& serial, std::string const& product, pocketjson::Value const& gamut,
                                std::string const& modeType) {
    pocketjson::Value const& document = loadMonitorCapability(monitorCapabilityCache());
    if (!document.isObject() || !document.hasKey(product))
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError",
                                "Capability file does not contain an input product name.");
    pocketjson::Value const& entry = document[product];
    bool const calibration = modeType == kCalibration;
    bool const emulation = entry["supportsGamutEmulation"].toBool(false);
    std::string const t = text(gamut["type"]);
    pocketjson::Value const& v = gamut["value"];
    pocketjson::Value out = defaultGamut(modeType);
    if (t == "Native") {
        out = typed("Native");
    } else if (t == "Standard") {
        std::string const name = text(v);
        // In Calibration mode a name is kept only if the monitor can emulate gamuts and no
        // explicit primaries are known for it. When primaries are known, they replace the name
        // below.
        bool const accepted = calibration
                                  ? emulation && !hasEquivalentGamut(name)
                                  : json::arrayContainsString(name, getGamutChoices(serial, product)["standard"]);
        if (accepted)
            out = typed("Standard", v);
        else if (calibration && hasEquivalentGamut(name))
            out = equivalentGamut(name);
    } else if (t == "Coordinate" && calibration && emulation) {
        out = typed("Coordinate");
        for (char const* c : {"red", "green", "blue"})
            for (char const* k : {"x", "y"}) out["value"][c]["XYZ"][k] = limit(number(v[c]["XYZ"][k]), 0.0, 1.0);
    }
    // The capability file answers for Calibration mode, the monitor itself for the others.
    bool const clippingOffered = calibration ? entry["supportsCalibrationModeClipping"].toBool(false)
                                             : MmCtrlSupportedClipping(serial.c_str(), product.c_str()) != 0;
    // Written on every path, so a request without "clipping" is reported as changed even if the
    // rest is kept.
    out["clipping"] = clippingOffered && gamut["clipping"].toBool(false);
    return result(gamut, out);
}

ConvertedComponent convertCustomContrast(std::string const& serial, std::string const& product,
                                         pocketjson::Value const& contrast, std::string const& modeType) {
    // As with the black level, null makes convertTargetSetting() leave the member out.
    if (modeType != kStandard || MmCtrlSupportedCustomContrastRatio(serial.c_str(), product.c_str()) == 0)
        return result(contrast, {});
    pocketjson::Value out;
    if (contrast.isObject() && contrast["enable"].toBool(false)) {
        out["enable"] = true;
        out["contrastRatio"] = contrast["contrastRatio"].toInt(0);
    } else {
        // A ratio sent along with a disabled contrast is dropped, which counts as a change.
        out["enable"] = false;
    }
    return result(contrast, out);
}

ConvertedComponent convertCalibrationPolicy(pocketjson::Value const& policy, pocketjson::Value const& gamma,
                                            std::string const& modeType) {
    if (modeType != kCalibration) return result(policy, {});
    pocketjson::Value const& value = gamma["value"];
    // HLG overrides whatever policy was asked. The gamma passed in is the requested one, before
    // convertGamma() has touched it.
    if (value.isString() && text(value) == "HLG") return result(policy, pocketjson::Value("FixedGamma"));
    if (policy.isString()) return result(policy, policy);
    return result(policy, pocketjson::Value("Standard"));
}

ConvertedComponent convertOptimizeForLimited109(pocketjson::Value const& value, std::string const& modeType) {
    // Passed on as it came, whatever its type, and not reported. Other modes force false, which is
    // a change unless the request already said false.
    if (modeType == kCalibration) return {false, value};
    return result(value, pocketjson::Value(false));
}

ConvertedComponent convertAdvancedSettings(std::string const& serial, std::string const& product,
                                           pocketjson::Value const& settings) {
    bool const blackLevelOffered = MmCtrlSupportedBlackLevel(serial.c_str(), product.c_str(), 0) != 0;
    bool const lightnessOffered = MmCtrlSupported6ColorsLightness(serial.c_str(), product.c_str()) != 0;
    pocketjson::Value const neutral = getDefaultAdvancedSettings(serial, product);
    // Empty settings are replaced by the monitor's defaults, and the steps below still apply to
    // those.
    pocketjson::Value out = settings.empty() ? neutral : settings;
    if (!blackLevelOffered && out.isObject() && out.hasKey("blackLevel")) {
        // Without separate black levels red stands for all three: red 3, green 5, blue 7 become 3,
        // 3, 3.
        pocketjson::Value const red = out["blackLevel"]["red"];
        out["blackLevel"]["green"] = red;
        out["blackLevel"]["blue"] = red;
    }
    if (out.isObject() && out.hasKey("sixColors")) {
        // Lightness is removed where the monitor has none, and filled in from the defaults where
        // it has one but the request leaves it out.
        if (!lightnessOffered) {
            out["sixColors"].erase("lightness");
        } else if (!out["sixColors"].isObject() || !out["sixColors"].hasKey("lightness")) {
            out["sixColors"]["lightness"] = neutral["sixColors"]["lightness"];
        }
    }
    return result(settings, out);
}

pocketjson::Value convertTargetSetting(std::string const& serial, std::string const& product,
                                       pocketjson::Value const& request, std::string const& priority,
                                       std::string const& modeType) {
    // Made an array at once, so a request that needs no change answers [] and not null.
    pocketjson::Value changes(pocketjson::Type::Array), setting;
    // Has to come first: nearly every converter below branches on the mode. A mode that differs
    // from the request is visible in "modeType" but is not entered in "changes".
    std::string const mode = convertModeType(serial, product, request, modeType, priority);
    setting["modeType"] = mode;
    // Storing and reporting are separate: a black level dropped outside Calibration mode is
    // missing from the setting yet named in "changes".
    auto take = [&](char const* name, ConvertedComponent const& c, bool store) {
        if (store) setting[name] = c.value;
        if (c.changed) changes.push_back(pocketjson::Value(name));
    };
    ConvertedComponent c = convertBrightness(serial, product, request["brightness"], mode);
    take("brightness", c, true);
    c = convertBlackLevel(request["blackLevel"], mode);
    // Null results are kept out by the type test; the same holds for the custom contrast and the
    // policy below.
    take("blackLevel", c, c.value.isObject());
    take("whitePoint", convertWhitePoint(serial, product, request["whitePoint"], mode), true);
    take("gamma", convertGamma(serial, product, request["gamma"], mode), true);
    take("gamut", convertGamut(serial, product, request["gamut"], mode), true);
    c = convertCustomContrast(serial, product, request["customContrast"], mode);
    take("customContrast", c, c.value.isObject());
    c = convertCalibrationPolicy(request["calibrationPolicy"], request["gamma"], mode);
    take("calibrationPolicy", c, c.value.isString());
    // If the request lacks this member, false is filled in without being reported; calling the
    // converter with null would list it as a change outside Calibration mode.
    if (request.hasKey("optimizeForLimited109"))
        take("optimizeForLimited109", convertOptimizeForLimited109(request["optimizeForLimited109"], mode), true);
    else
        setting["optimizeForLimited109"] = false;
    // Depends on the monitor alone, not on the mode.
    take("advancedSettings", convertAdvancedSettings(serial, product, request["advancedSettings"]), true);
    pocketjson::Value answer;
    answer["changes"] = changes;
    answer["targetSetting"] = setting;
    return answer;
}

}  // namespace tw7::monitor
