/*
 * Turns the target setting of a colour mode into the target object for the monitor's own
 * calibration. toMonitorSelfCalibrationTarget returns a bare P, Q, R target if there is one;
 * otherwise it finds the correction kind and sensor ID and hands them, with one shared output
 * object, to the steps for luminance, white and gamut, adding black level and gamma itself.
 * Colours given as numbers are converted toward the sensor on the way. What the monitor supports
 * decides between an index it knows and explicit coordinates, and also which keys appear.
 */
#include "flows/self_calibration_target.h"

#include "flows/colour_conversions.h"
#include "flows/monitor_calls.h"
#include "flows/result_basic_data.h"
#include "flows/self_calibration_values.h"
#include "libmmc_queries.h"
#include "monitor/candela_map.h"
#include "monitor/measured_primaries.h"
#include "monitor/monitor_queries.h"
#include "monitor/standard_codes.h"
#include "monitor/target_choices.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

// Stands in colorTemperatureIndex whenever the x, y are given in "white"; kNativeWhite goes
// without a "white" key.
constexpr uint32_t kWhiteByCoordinate = 0x1000FFFDu;
constexpr uint32_t kNativeWhite = 0x10000000u;

// The JSON library keeps integers and doubles apart, and a measured 120 is an integer, so both
// must be accepted.
bool isNumber(pocketjson::Value const& v) { return v.isInt() || v.isDouble(); }

pocketjson::Value whiteMeasurement(pocketjson::Value const& result) {
    return json::findMeasurementByRGB(result["measurementData"], 1, 1, 1);
}

// Leaves Y out, since callers put in only a nominal Y for the conversion.
pocketjson::Value xyOf(pocketjson::Value const& color) {
    pocketjson::Value out(pocketjson::Type::Object);
    out["x"] = color["x"];
    out["y"] = color["y"];
    return out;
}

// The target white's x, y with Y = 100, converted toward the sensor.
pocketjson::Value convertedWhite(std::string const& serial, std::string const& product, int32_t kind,
                                 int32_t sensorID, double x, double y) {
    ColorRecord record{};
    record.Y = 100;
    record.x = x;
    record.y = y;
    return xyOf(monitor::targetColorToJson(serial, product, kind, sensorID, record, 0, 0));
}

// Candela values are converted toward the sensor. Min and Max become fixed end values on the fifth
// generation and the measured white's luminance elsewhere. Any other type, or a white without a
// numeric Y, leaves the key out.
void addLuminance(pocketjson::Value& out, std::string const& serial, std::string const& product,
                  pocketjson::Value const& ts, pocketjson::Value const& result, pocketjson::Value const& white,
                  bool v5, int32_t kind, int32_t sensorID) {
    pocketjson::Value const& brightness = ts["brightness"];
    std::string const type = brightness["type"].toString("");
    if (type == "Candela") {
        // The conversion takes a whole colour, so the target white lends its x, y and only Y is
        // replaced by the requested luminance.
        ColorRecord record = monitor::whitePointToColor(serial, product, ts["whitePoint"]);
        double const value = brightness["value"].toDouble(0.0);
        record.Y = value;
        double maximum = 0, minimum = 0;
        bool outOfRange = false;
        bool ranged = false;
        if (monitor::supportsCandela(serial, product)) {
            // The range call takes the maximum first, while the conversion below takes the minimum
            // first. A failed read ends the build with an error.
            checkMmError(monitor::getCandelaRange(serial, product, &maximum, &minimum), "");
            outOfRange = value < minimum || value > maximum;
            ranged = true;
        }
        // The limits go along only if the value lies within them, ends included. With a range of
        // 40 to 350, a target of 120 is converted with 40 and 350, but a target of 400 with 0 and
        // 0. The value itself is not clamped here.
        bool const bounded = v5 && ranged && !outOfRange;
        out["luminance"] = monitor::targetColorToJson(serial, product, kind, sensorID, record,
                                                      bounded ? minimum : 0, bounded ? maximum : 0)["Y"];
    } else if (type == "Min" || type == "Max") {
        if (v5) {
            out["luminance"] = type == "Min" ? 0 : 65535;
        } else if (isNumber(white["XYZ"]["Y"])) {
            pocketjson::Value const& info = result["basicData"]["sensorInformation"];
            // IDs from 300 up are not used for the correction themselves: the reference sensor's
            // ID takes their place, and without one the measured Y is used as it is. ID 20 is
            // corrected as 20; ID 300 with a reference of 20 is also corrected as 20.
            if (sensorID < 300)
                out["luminance"] = monitor::correctColorJson(serial, product, kind, sensorID, white["XYZ"], false)["Y"];
            else if (info.hasKey("referenceColorSensorID"))
                out["luminance"] = monitor::correctColorJson(serial, product, kind, info["referenceColorSensorID"].toInt(0),
                                                             white["XYZ"], false)["Y"];
            else
                out["luminance"] = white["XYZ"]["Y"];
        }
    }
}

// Gives either an index alone or kWhiteByCoordinate together with converted x, y. The index form
// for named whites and temperatures is limited to the ColorManagement kind, because an index
// cannot carry a value converted toward the sensor.
void addWhite(pocketjson::Value& out, std::string const& serial, std::string const& product,
              pocketjson::Value const& whitePoint, int32_t kind, int32_t sensorID) {
    std::string const type = whitePoint["type"].toString("");
    pocketjson::Value const& value = whitePoint["value"];
    if (type == "Coordinate") {
        out["colorTemperatureIndex"] = kWhiteByCoordinate;
        out["white"] = convertedWhite(serial, product, kind, sensorID, value["XYZ"]["x"].toDouble(0.0),
                                      value["XYZ"]["y"].toDouble(0.0));
    } else if (type == "Standard") {
        std::string const name = value.toString("");
        int32_t const code = monitor::whiteCodeFromStandardName(name);
        // Both conditions must hold; a named white the monitor has no index for falls back to its
        // coordinates.
        if (kind == ColorManagement && monitor::supportsColorTemperatureIndex(serial, product, code)) {
            out["colorTemperatureIndex"] = static_cast<uint32_t>(code);
        } else {
            ColorRecord const white = monitor::getStandardWhiteColor(serial, product, name);
            out["colorTemperatureIndex"] = kWhiteByCoordinate;
            out["white"] = convertedWhite(serial, product, kind, sensorID, white.x, white.y);
        }
    } else if (type == "Temperature") {
        if (kind == ColorManagement) {
            // The temperature itself serves as the index, so 6500 is passed on as 6500.
            out["colorTemperatureIndex"] = value.toInt(0);
        } else {
            ColorRecord const white = monitor::whitePointToColor(serial, product, whitePoint);
            out["colorTemperatureIndex"] = kWhiteByCoordinate;
            out["white"] = convertedWhite(serial, product, kind, sensorID, white.x, white.y);
        }
    } else if (type == "Native") {
        out["colorTemperatureIndex"] = kNativeWhite;
    }
}

// Chromaticity of the target white for the black luminance (zero for types
// that name none).
ColorRecord targetWhiteChromaticity(std::string const& serial, std::string const& product,
                                    pocketjson::Value const& whitePoint) {
    std::string const type = whitePoint["type"].toString("");
    // Starts at zero, so a native white, which has no coordinates in the document, yields x = y =
    // 0.
    ColorRecord out{};
    if (type == "Coordinate" || type == "Standard" || type == "Temperature") {
        ColorRecord const white = monitor::whitePointToColor(serial, product, whitePoint);
        out.x = white.x;
        out.y = white.y;
    }
    return out;
}

// Works in two passes: the first picks an index or explicit primaries, the second replaces the
// primaries with converted ones for the NoCorrection kind. An unknown type leaves before either
// adds a key.
void addGamut(pocketjson::Value& out, std::string const& serial, std::string const& product,
              pocketjson::Value const& gamut, int32_t kind, int32_t sensorID) {
    std::string const type = gamut["type"].toString("");
    pocketjson::Value const& value = gamut["value"];
    auto primary = [](double x, double y) {
        pocketjson::Value p(pocketjson::Type::Object);
        p["x"] = x;
        p["y"] = y;
        return p;
    };
    if (type == "Native") {
        out["gamutIndex"] = 1;
    } else if (type == "Standard") {
        std::string const name = value.toString("");
        int32_t const index = monitor::gamutIndexFromStandardName(name);
        MmCtrlPrimaryColours const primaries = monitor::getStandardSystemChromaticity(name);
        if (monitor::supportsGamutIndex(serial, product, index)) {
            // No primaries are stored in this case; the second pass relies on the missing "red" to
            // notice it.
            out["gamutIndex"] = static_cast<uint32_t>(index);
        } else {
            out["gamutIndex"] = 255;
            out["red"] = primary(primaries.red.x, primaries.red.y);
            out["green"] = primary(primaries.green.x, primaries.green.y);
            out["blue"] = primary(primaries.blue.x, primaries.blue.y);
        }
    } else if (type == "Coordinate") {
        out["gamutIndex"] = 255;
        for (char const* c : {"red", "green", "blue"})
            out[c] = primary(value[c]["XYZ"]["x"].toDouble(0.0), value[c]["XYZ"]["y"].toDouble(0.0));
    } else {
        return;
    }
    // A native gamut names no primaries that could be converted, so it keeps index 1.
    if (kind == NoCorrection && type != "Native") {
        // Uncorrected sensor values: the primaries themselves go toward the sensor.
        if (!out.hasKey("red")) {
            // Only a standard gamut with a supported index gets here, so the value is a name that
            // can be looked up.
            MmCtrlPrimaryColours const primaries = monitor::getStandardSystemChromaticity(value.toString(""));
            out["red"] = primary(primaries.red.x, primaries.red.y);
            out["green"] = primary(primaries.green.x, primaries.green.y);
            out["blue"] = primary(primaries.blue.x, primaries.blue.y);
        }
        // Replaces a supported index too, since that would select the standard's unconverted
        // primaries and not the ones computed below.
        out["gamutIndex"] = 255;
        struct Channel {
            char const* key;
            double Y;
        };
        // The nominal luminances add up to the white's 100 (20 + 70 + 10). They serve the
        // conversion only, as xyOf drops Y from the result.
        for (Channel const& c : {Channel{"red", 20}, Channel{"green", 70}, Channel{"blue", 10}}) {
            ColorRecord record{};
            record.Y = c.Y;
            record.x = out[c.key]["x"].toDouble(0.0);
            record.y = out[c.key]["y"].toDouble(0.0);
            out[c.key] = xyOf(monitor::targetColorToJson(serial, product, kind, sensorID, record, 0, 0));
        }
    }
}

}  // namespace

// Every other policy, an empty one included, gives 2; "GrayBalance" is such a case.
uint32_t calibrationPriorityFromPolicy(std::string policy) {
    if (policy == "FixedGamma") return 0;
    if (policy == "Standard") return 1;
    return 2;
}

pocketjson::Value toMonitorSelfCalibrationTarget(std::string const& serial, std::string const& product,
                                                 pocketjson::Value const& ts, pocketjson::Value const& result,
                                                 pocketjson::Value const& pqrTarget,
                                                 pocketjson::Value const& latestResult) {
    pocketjson::Value out(pocketjson::Type::Object);
    pocketjson::Value const white = whiteMeasurement(result);
    // P, Q, R replace the whole target: the object is returned with this one key, before any
    // monitor or sensor query. An explicit PQR target wins over the P, Q, R of the measured white.
    if (white["PQR"].isObject() || pqrTarget["PQR"].isObject()) {
        out["PQR"] = pqrTarget["PQR"].isObject() ? pqrTarget["PQR"] : white["PQR"];
        return out;
    }
    bool const v5 = isSupported(MmCtrlSupportedSelfCalibrationV5, serial, product);
    int32_t kind = 0, sensorID = 0;
    // Fills kind and sensorID, which all the conversions below depend on, so it has to come first.
    getSensorCorrection(result, latestResult, kind, sensorID);

    addLuminance(out, serial, product, ts, result, white, v5, kind, sensorID);
    addWhite(out, serial, product, ts["whitePoint"], kind, sensorID);

    std::string const blackType = ts["blackLevel"]["type"].toString("");
    pocketjson::Value const& gamma = ts["gamma"];
    if (v5) {
        // Only the fifth generation gets a black luminance. An XYZ black is sent as 0 here and is
        // also what forces the gamma index to 255 further down.
        if (blackType == "Min" || blackType == "XYZ") {
            out["blackLuminance"] = 0;
        } else if (blackType == "Candela") {
            // Black is taken to have the target white's chromaticity, with its own luminance as Y;
            // 0.2 and 3.5 go in the places where the white's luminance passes its range.
            ColorRecord black = targetWhiteChromaticity(serial, product, ts["whitePoint"]);
            black.Y = ts["blackLevel"]["value"].toDouble(0.0);
            out["blackLuminance"] = monitor::targetColorToJson(serial, product, kind, sensorID, black, 0.2, 3.5)["Y"];
        }
        out["calibrationPriority"] = calibrationPriorityFromPolicy(ts["calibrationPolicy"].toString(""));
        out["hlgSystemGamma"] = gamma.hasKey("hlgSystemGamma") ? gamma["hlgSystemGamma"].toDouble(0.0) : 0.0;
        // The key exists only where the monitor supports it, and is then false if the document
        // does not name it.
        if (isSupported(MmCtrlSupportedHLGSystemGammaClipping, serial, product))
            out["hlgClipping"] = gamma.hasKey("hlgClipping") ? gamma["hlgClipping"] : pocketjson::Value(false);
    }

    // With an XYZ black the gamma setting is not looked at: neither "gamma" nor "targetLUT" is
    // added, whatever its type.
    if (v5 && blackType == "XYZ") {
        out["gammaIndex"] = 255;
    } else {
        uint32_t const index = static_cast<uint32_t>(monitor::getTargetGammaIndex(serial, product, ts));
        out["gammaIndex"] = index;
        // The index decides what goes with it: 0 needs the exponent, for example 2.2, and 254
        // needs the table, which only the fifth generation receives. With 255 the target holds no
        // curve, and writeSelfTargetGammaLut deals with it through the front LUT.
        if (index == 0) out["gamma"] = gamma["value"].toDouble(0.0);
        if (index == 254 && v5) out["targetLUT"] = json::fromDoubleVector(json::toDoubleVector(gamma["value"]));
    }

    addGamut(out, serial, product, ts["gamut"], kind, sensorID);
    out["clipping"] = ts["gamut"]["clipping"];
    if (isSupported(MmCtrlSupportedLimited109Setting, serial, product))
        out["optimizeForLimited109"] = ts["optimizeForLimited109"].toBool(false);
    return out;
}

}  // namespace tw7

namespace tw7::json {

// Stricter than the object test in toMonitorSelfCalibrationTarget: P, Q and R must all be numbers,
// so a white with only P and Q gives false, as does a result that is null.
bool hasWhiteMeasurementPQR(pocketjson::Value const& calibrationResult) {
    if (!calibrationResult.isObject()) return false;
    pocketjson::Value const white = findMeasurementByRGB(calibrationResult["measurementData"], 1, 1, 1);
    pocketjson::Value const& pqr = white["PQR"];
    return white.hasKey("PQR") && isNumber(pqr["P"]) && isNumber(pqr["Q"]) && isNumber(pqr["R"]);
}

}  // namespace tw7::json

namespace tw7::monitor {

// D65_CRT is the one name whose colour depends on the monitor; the others are looked up by name
// alone.
ColorRecord getStandardWhiteColor(std::string const& serial, std::string const& product, std::string const& name) {
    return name == "D65_CRT" ? getD65CrtColor(serial, product) : getStandardWhitePoint(name);
}

}  // namespace tw7::monitor
