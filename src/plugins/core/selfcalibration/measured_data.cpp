/*
 * Builds the colour data of a monitor from a target setting and a calibration result. White, black
 * and the three primaries come from the measured patches where these exist, and otherwise from the
 * setting and the monitor's native chromaticities. The primaries are then scaled so that their sum
 * is the white, which is why the white must be settled first. The tone curve comes last, as it
 * needs the luminance of both white and black.
 */
#include "selfcalibration/measured_data.h"

#include <pigment/pigment.h>

#include <cmath>

#include "bridge/bridge_result.h"
#include "flows/self_calibration_target.h"
#include "monitor/chromaticity_checks.h"
#include "monitor/colour_json.h"
#include "monitor/matrix.h"
#include "monitor/measured_primaries.h"
#include "monitor/monitor_queries.h"
#include "monitor/tone_curves.h"

namespace tw7 {
namespace {

// Narrower than the gap between neighbouring doubles just below 1, so a patch is found only when
// its RGB is practically identical to the level asked for.
constexpr double kTolerance = 1e-16;
constexpr double kSingularDeterminant = 1e-12;
// About 0.917; with optimizeForLimited109 the full-drive patches are looked up at this level
// instead of 1.
constexpr double kLimited109Level = 938.0 / 1023.0;

pocketjson::Value rgb(int r, int g, int b) {
    pocketjson::Value v(pocketjson::Type::Object);
    v["R"] = r;
    v["G"] = g;
    v["B"] = b;
    return v;
}

colour fromXyz(pocketjson::Value const& xyz) {
    colour c{};
    c.X = xyz["X"].toDouble(0.0);
    c.Y = xyz["Y"].toDouble(0.0);
    c.Z = xyz["Z"].toDouble(0.0);
    Colour_XYZ2Yxy_UsingOneStruct(&c);
    return c;
}

// Fills in the chromaticity alone; a caller that needs X, Y and Z must set a luminance and
// convert.
colour xyOnly(pocketjson::Value const& xyz) {
    colour c{};
    c.x = xyz["x"].toDouble(0.0);
    c.y = xyz["y"].toDouble(0.0);
    return c;
}

pocketjson::Value computedWhite(std::string const& serial, std::string const& product, pocketjson::Value const& setting,
                                monitor::PrimaryColours const& native) {
    pocketjson::Value const& point = setting["whitePoint"];
    std::string const type = point["type"].toString(std::string());
    colour w{};
    if (type == "Coordinate") {
        w = xyOnly(point["value"]["XYZ"]);
    } else if (type == "Temperature") {
        colour in{};
        in.T = point["value"].toUInt(0);
        Colour_tmp2xy(&w, &in);
    } else if (type == "Native") {
        w = native.white;
    } else if (type == "User") {
        w = userWhitePoint(native, point["value"]);
    } else {
        w = monitor::getStandardWhiteColor(serial, product, point["value"].toString(std::string()));
    }
    // Any brightness type but "Candela" gives a relative white of 100. This has to precede the
    // conversion, which derives X and Z from Y.
    w.Y = setting["brightness"]["type"].toString(std::string()) == "Candela"
              ? setting["brightness"]["value"].toDouble(0.0)
              : 100.0;
    Colour_Yxy2XYZ_UsingOneStruct(&w);
    pocketjson::Value entry(pocketjson::Type::Object);
    entry["XYZ"] = monitor::colorToJson(w, "XYZ");
    return entry;
}

}  // namespace

// Mixes the native primaries by the given red, green and blue amounts. Without a matrix the result
// is an all-zero colour, not an error. The matrix belongs to this function and is released before
// it returns.
colour userWhitePoint(monitor::PrimaryColours const& n, pocketjson::Value const& value) {
    colour out{};
    ColourMatrix* matrix = nullptr;
    Colour_GetMatrix(&matrix, COLOUR_MATRIX_RGB_TO_XYZ, &n.red, &n.green, &n.blue, &n.white);
    if (!matrix) return out;
    Colour_ConvUsingMatrix(&out.X, &out.Y, &out.Z, matrix, value["red"].toDouble(0.0), value["green"].toDouble(0.0),
                           value["blue"].toDouble(0.0));
    Colour_XYZ2Yxy_UsingOneStruct(&out);
    Colour_ReleaseMatrix(&matrix);
    return out;
}

pocketjson::Value createMeasuredData(std::string const& serial, std::string const& product,
                                     pocketjson::Value const& setting, pocketjson::Value const& result) {
    // A calibration target has no data before its first result; in other modes a null result goes
    // on and the values are computed.
    if (setting["modeType"].toString(std::string()) == "Calibration" && result.isNull()) return pocketjson::Value();
    monitor::PrimaryColours const native = monitor::getSystemChromaticity(serial, product);
    double const level = setting["optimizeForLimited109"].toBool(false) ? kLimited109Level : 1.0;
    pocketjson::Value const measurements = result["measurementData"];
    auto patch = [&](double r, double g, double b) {
        return json::findMeasurementByRGB(measurements, r, g, b, kTolerance);
    };

    pocketjson::Value white = patch(level, level, level);
    if (white.isNull()) white = computedWhite(serial, product, setting, native);
    // Labelled as full drive even when the patch was measured at 938/1023, so readers of the list
    // need not know the level.
    white["RGB"] = rgb(1, 1, 1);

    pocketjson::Value black = patch(0, 0, 0);
    if (black.isNull()) {
        if (setting["blackLevel"]["type"].toString(std::string()) == "XYZ") {
            // The setting's value brings no label that counts: RGB is written below for each of
            // the three sources of black.
            black = setting["blackLevel"]["value"];
        } else {
            black = pocketjson::Value(pocketjson::Type::Object);
            colour zero{};
            black["XYZ"] = monitor::colorToJson(zero, "XYZ");
        }
    }
    black["RGB"] = rgb(0, 0, 0);

    std::string const gamut = setting["gamut"]["type"].toString(std::string());
    bool const clipping = setting["gamut"]["clipping"].toBool(false);
    monitor::PrimaryColours p = native;
    pocketjson::Value const red = patch(level, 0, 0), green = patch(0, level, 0), blue = patch(0, 0, level);
    // All three or none: with one patch absent the other two are ignored, so measured and computed
    // primaries are never mixed.
    bool const measured = !red.isNull() && !green.isNull() && !blue.isNull();
    if (measured) {
        p.red = fromXyz(red["XYZ"]);
        p.green = fromXyz(green["XYZ"]);
        p.blue = fromXyz(blue["XYZ"]);
    }
    // Without clipping, measured primaries win over the gamut of the setting. With clipping, a
    // "Standard" or "Coordinate" gamut replaces them; for "Native" they stay either way.
    bool const keepMeasured = measured && !clipping;
    if (gamut == "Standard" && !keepMeasured) {
        p = monitor::getStandardSystemChromaticity(setting["gamut"]["value"].toString(std::string()));
    } else if (gamut == "Coordinate" && !keepMeasured) {
        pocketjson::Value const& v = setting["gamut"]["value"];
        p.red = xyOnly(v["red"]["XYZ"]);
        p.green = xyOnly(v["green"]["XYZ"]);
        p.blue = xyOnly(v["blue"]["XYZ"]);
    }
    // Primaries that were only requested are limited to the monitor's native triangle. Measured
    // ones are left as they are, and with clipping on the requested gamut is kept unchanged.
    if (!clipping && gamut != "Native" && !measured) {
        p.red = monitor::clipToTriangle(p.red, native.red, native.green, native.blue);
        p.green = monitor::clipToTriangle(p.green, native.red, native.green, native.blue);
        p.blue = monitor::clipToTriangle(p.blue, native.red, native.green, native.blue);
    }

    pocketjson::Value data(pocketjson::Type::Object);
    // "src" takes the primaries before the scaling below; "measuredXYZs" gets the scaled ones.
    data["src"]["redXYZ"] = monitor::colorToJson(p.red, "XYZxy");
    data["src"]["greenXYZ"] = monitor::colorToJson(p.green, "XYZxy");
    data["src"]["blueXYZ"] = monitor::colorToJson(p.blue, "XYZxy");
    data["src"]["whiteXYZ"] = white["XYZ"];
    data["src"]["blackXYZ"] = black["XYZ"];

    // Scale the primaries' chromaticities so that they add up to the white.
    colour const* primaries[3] = {&p.red, &p.green, &p.blue};
    // Each column is one primary as x, y and z = 1 - x - y. Solving m * s = w gives the amount of
    // each primary needed to reach the white.
    Matrix m(3, 3);
    for (int i = 0; i < 3; ++i) {
        m(0, i) = primaries[i]->x;
        m(1, i) = primaries[i]->y;
        m(2, i) = 1 - primaries[i]->x - primaries[i]->y;
    }
    Matrix w(3, 1);
    w(0, 0) = white["XYZ"]["X"].toDouble(0.0);
    w(1, 0) = white["XYZ"]["Y"].toDouble(0.0);
    w(2, 0) = white["XYZ"]["Z"].toDouble(0.0);
    // Primaries on one line span no gamut: there is no white to fit them to.
    double const det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                       m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                       m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    // Has to come before the inverse, which does not exist for a zero determinant.
    BridgeCheckRequestCondition(std::fabs(det) > kSingularDeterminant, "Gamut primaries are invalid.");
    Matrix const s = m.inverse() * w;
    pocketjson::Value list(pocketjson::Type::Array);
    list.push_back(white);
    list.push_back(black);
    int const labels[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        colour c{};
        // With an amount of 50, a primary at x 0.64, y 0.33 becomes X 32, Y 16.5, Z 1.5.
        c.X = s(i, 0) * primaries[i]->x;
        c.Y = s(i, 0) * primaries[i]->y;
        c.Z = s(i, 0) * (1 - primaries[i]->x - primaries[i]->y);
        pocketjson::Value entry(pocketjson::Type::Object);
        entry["XYZ"] = monitor::colorToJson(c, "XYZ");
        entry["RGB"] = rgb(labels[i][0], labels[i][1], labels[i][2]);
        list.push_back(entry);
    }
    data["measuredXYZs"] = list;

    pocketjson::Value const& gamma = setting["gamma"];
    std::string const curve = gamma["type"].toString(std::string());
    double const yw = white["XYZ"]["Y"].toDouble(0.0);
    double const yb = black["XYZ"]["Y"].toDouble(0.0);
    // These two types pass through with their value unchanged; a type handled by neither branch
    // leaves "targetCurve" out.
    if (curve == "Gamma" || curve == "LUT") {
        data["targetCurve"]["type"] = curve;
        data["targetCurve"]["value"] = gamma["value"];
    } else if (curve == "Standard" || curve == "LStar") {
        std::string name = curve == "LStar" ? "LStar" : gamma["value"].toString(std::string());
        // PQ without a stated peak uses the 10000 curve.
        if (name == "PQ") name = "PQ_10000";
        data["targetCurve"]["type"] = "LUT";
        // The table depends on the white and black luminance found above and is sized for this
        // monitor's front LUT.
        data["targetCurve"]["value"] =
            monitor::createLStarLut(name, yw, yb, monitor::getFrontLutSize(serial, product));
    }
    pocketjson::Value const& hlg = gamma["hlgSystemGamma"];
    // Copied only when it is a number, so the key is absent for other settings.
    if (hlg.type() == pocketjson::Type::Integer || hlg.type() == pocketjson::Type::Double)
        data["hlgSystemGamma"] = hlg;
    return data;
}

}  // namespace tw7
