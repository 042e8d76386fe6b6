/*
 * Works out the XYZ values of a colour mode's primaries, white and black. Standard modes start
 * from chromaticities: primaries and a white are chosen, the white gets its luminance, and
 * primariesToXyz splits that luminance over the primaries. Calibration modes look up measured
 * patches by RGB level and use the same split only when clipping is on and the gamut is not
 * Native. The white must carry its final Y before primariesToXyz is called, since the primaries
 * are scaled by it.
 */
#include "xml/profile_colours.h"

#include <vector>

#include "monitor/chromaticity_checks.h"
#include "monitor/colour_json.h"
#include "monitor/measured_primaries.h"
#include "monitor/monitor_capability.h"
#include "monitor/monitor_queries.h"
#include "monitor/standard_codes.h"
#include "monitor/standard_values.h"
#include "pigment/pigment.h"
#include "runtime/mm_error.h"

namespace tw7::xml {

namespace {

// The RGB level of the limited-109 patches, where 1 is full drive. The white behind the computed
// primaries and Limited109White are looked up with this same constant, so both come from the same
// patch.
constexpr double kLimited109Level = 0.916911045943304;

// The candela target below which a chroma-up monitor uses its second system
// chromaticity.
unsigned int chromaUpThreshold(std::string const& product) { return product == kChromaUp750Model ? 750u : 650u; }

pocketjson::Value xyzOf(colour const& record) {
    pocketjson::Value out;
    out["XYZ"] = tw7::monitor::colorToJson(record, "XYZ");
    return out;
}

pocketjson::Value measured(pocketjson::Value const& measurements, double r, double g, double b) {
    pocketjson::Value out;
    out["XYZ"] = tw7::json::findMeasurementByRGB(measurements, r, g, b)["XYZ"];
    return out;
}

}  // namespace

// Percent ignores the value and gives 100, so the colours are then relative to a white of 100. An
// unknown or missing type gives 0, and the primaries are multiplied by it.
double targetLuminance(pocketjson::Value const& brightness) {
    std::string const type = brightness["type"].toString("");
    if (type == "Percent") return 100.0;
    if (type == "Candela") return brightness["value"].toDouble(0.0);
    return 0.0;
}

MmCtrlPrimaryColours standardChromaticityOrSrgb(std::string const& name) {
    MmCtrlPrimaryColours record = tw7::monitor::getStandardSystemChromaticity(name);
    // An unknown name shows as zero x and y in all three primaries; a single non-zero one is
    // enough to keep the record.
    auto zero = [](colour const& c) { return c.x == 0 && c.y == 0; };
    if (zero(record.red) && zero(record.green) && zero(record.blue)) record = tw7::monitor::getStandardSystemChromaticity("sRGB");
    return record;
}

PrimaryRecords primariesToXyz(colour const& white, colour red, colour green, colour blue) {
    ColourMatrix* matrix = nullptr;
    tw7::checkMmErrorAs(Colour_GetMatrix(&matrix, COLOUR_MATRIX_RGB_TO_XYZ, red, green, blue, white), "MonitorMmError",
                        "Get RGB to XYZ matrix.");
    // Frees the matrix when one of the checks below throws. It holds a reference to the pointer,
    // so clearing the pointer later also disarms it.
    struct Release {
        ColourMatrix*& m;
        ~Release() {
            if (m) Colour_ReleaseMatrix(&m);
        }
    } release{matrix};
    // Row 1 of the matrix is Y, so its three columns are the primaries' shares of the white's
    // luminance. For sRGB primaries with a D65 white, red is about 0.2126, which a white Y of 100
    // turns into about 21.26.
    tw7::checkMmErrorAs(Colour_GetMatrixValue(&red.Y, matrix, 1, 0), "MonitorMmError", "Get Red Y value.");
    tw7::checkMmErrorAs(Colour_GetMatrixValue(&green.Y, matrix, 1, 1), "MonitorMmError", "Get Green Y value.");
    tw7::checkMmErrorAs(Colour_GetMatrixValue(&blue.Y, matrix, 1, 2), "MonitorMmError", "Get Blue Y value.");
    red.Y *= white.Y;
    green.Y *= white.Y;
    blue.Y *= white.Y;
    Colour_Yxy2XYZ_UsingOneStruct(&red);
    Colour_Yxy2XYZ_UsingOneStruct(&green);
    Colour_Yxy2XYZ_UsingOneStruct(&blue);
    // The normal path releases by hand so that a failed release is reported. The pointer is
    // cleared first, or the guard would release the matrix a second time.
    ColourMatrix* handle = matrix;
    matrix = nullptr;
    tw7::checkMmErrorAs(Colour_ReleaseMatrix(&handle), "MonitorMmError", "Release RGB->XYZ matrix.");
    return {red, green, blue};
}

PrimaryRecords gamutPrimariesXyz(colour const& white, pocketjson::Value const& gamut) {
    colour red{}, green{}, blue{};
    if (gamut["type"].toString("") == "Standard") {
        MmCtrlPrimaryColours const standard = standardChromaticityOrSrgb(gamut["value"].toString(""));
        red = standard.red;
        green = standard.green;
        blue = standard.blue;
    } else {
        red = tw7::monitor::colorFromJson(gamut["value"]["red"]["XYZ"]);
        green = tw7::monitor::colorFromJson(gamut["value"]["green"]["XYZ"]);
        blue = tw7::monitor::colorFromJson(gamut["value"]["blue"]["XYZ"]);
    }
    return primariesToXyz(white, red, green, blue);
}

pocketjson::Value computeStandardModeXyz(char const* serial, char const* product, pocketjson::Value const& targetSetting) {
    MmCtrlPrimaryColours native = tw7::monitor::getSystemChromaticity(serial, product);
    pocketjson::Value const& brightness = targetSetting["brightness"];
    if (brightness["type"].toString("") == "Candela" &&
        tw7::monitor::hasChromaUpLuminance(tw7::monitor::getProductCapability(product))) {
        // Monitors with a chroma-up list keep a second chromaticity for targets below the switch luminance.
        unsigned int const candela = brightness["value"].toUInt(0u);
        std::vector<MmCtrlPrimaryColours> const records = tw7::monitor::getSystemChromaticities(serial, product);
        // A target of 700 takes records[1] on the 750 model but records[0] on others, and a target
        // exactly at the threshold takes records[0]. With fewer than two records the current
        // chromaticity stays. The native white changes along with the primaries.
        if (records.size() >= 2) native = candela < chromaUpThreshold(product) ? records[1] : records[0];
    }
    pocketjson::Value const& gamut = targetSetting["gamut"];
    colour red = native.red, green = native.green, blue = native.blue;
    if (gamut["type"].toString("") == "Standard") {
        MmCtrlPrimaryColours const standard = standardChromaticityOrSrgb(gamut["value"].toString(""));
        // A missing flag counts as false here, whereas computeCalibrationModeXyz takes it as true.
        // With the flag set, the standard primaries are used as they are, even outside the native
        // gamut; otherwise they are brought into the native triangle.
        if (gamut["clipping"].toBool(false)) {
            red = standard.red;
            green = standard.green;
            blue = standard.blue;
        } else {
            red = tw7::monitor::clipToTriangle(standard.red, native.red, native.green, native.blue);
            green = tw7::monitor::clipToTriangle(standard.green, native.red, native.green, native.blue);
            blue = tw7::monitor::clipToTriangle(standard.blue, native.red, native.green, native.blue);
        }
    }
    pocketjson::Value const& whitePoint = targetSetting["whitePoint"];
    std::string const whiteType = whitePoint["type"].toString("");
    colour white{};
    if (whiteType == "Standard") {
        std::string const name = whitePoint["value"].toString("");
        white = name == "D65_CRT" ? tw7::monitor::getD65CrtColor(serial, product)
                                  : tw7::monitor::colorFromJson(tw7::StandardValues::instance().getWhitePointXyz(name));
    } else if (whiteType == "Temperature") {
        COLOUR_tmp2xy(&white.x, &white.y, whitePoint["value"].toDouble(0.0));
    } else {
        white = native.white;
    }
    // Replaces whatever Y the source of the white delivered. It has to come before the conversion,
    // because X and Z follow from x, y and Y.
    white.Y = targetLuminance(targetSetting["brightness"]);
    Colour_Yxy2XYZ_UsingOneStruct(&white);
    PrimaryRecords const primaries = primariesToXyz(white, red, green, blue);
    pocketjson::Value set;
    set["Red"] = xyzOf(primaries.red);
    set["Green"] = xyzOf(primaries.green);
    set["Blue"] = xyzOf(primaries.blue);
    set["White"] = xyzOf(white);
    set["Black"] = xyzOf(colour{});
    return set;
}

pocketjson::Value computeCalibrationModeXyz(pocketjson::Value const& targetSetting,
                                            pocketjson::Value const& calibrationResult) {
    pocketjson::Value const& measurements = calibrationResult["measurementData"];
    bool const optimise = targetSetting["optimizeForLimited109"].toBool(false);
    pocketjson::Value const& gamut = targetSetting["gamut"];
    pocketjson::Value const& clipping = gamut["clipping"];
    // Only a boolean, number or string counts as a given flag; anything else, a missing one
    // included, means clipping is on.
    bool const clip = clipping.isBool() || clipping.isNumber() || clipping.isString() ? clipping.toBool(false) : true;
    bool const computed = clip && gamut["type"].toString("") != "Native";

    pocketjson::Value set;
    if (computed) {
        // When optimising, the computed primaries are scaled to the limited-109 white, while the
        // White stored below is still the full-drive patch.
        double const level = optimise ? kLimited109Level : 1.0;
        colour const white = tw7::monitor::colorFromJson(
            tw7::json::findMeasurementByRGB(measurements, level, level, level)["XYZ"]);
        PrimaryRecords const primaries = gamutPrimariesXyz(white, gamut);
        set["Red"] = xyzOf(primaries.red);
        set["Green"] = xyzOf(primaries.green);
        set["Blue"] = xyzOf(primaries.blue);
    } else {
        set["Red"] = measured(measurements, 1, 0, 0);
        set["Green"] = measured(measurements, 0, 1, 0);
        set["Blue"] = measured(measurements, 0, 0, 1);
    }
    set["White"] = measured(measurements, 1, 1, 1);
    set["Black"] = measured(measurements, 0, 0, 0);
    if (optimise) {
        pocketjson::Value const& read = set;
        // Computed primaries already rest on the limited-109 white, so they are repeated here;
        // without clipping the limited patches are looked up instead.
        if (clip) {
            set["Limited109Red"] = read["Red"];
            set["Limited109Green"] = read["Green"];
            set["Limited109Blue"] = read["Blue"];
        } else {
            set["Limited109Red"] = measured(measurements, kLimited109Level, 0, 0);
            set["Limited109Green"] = measured(measurements, 0, kLimited109Level, 0);
            set["Limited109Blue"] = measured(measurements, 0, 0, kLimited109Level);
        }
        set["Limited109White"] = measured(measurements, kLimited109Level, kLimited109Level, kLimited109Level);
    }
    return set;
}

}  // namespace tw7::xml
