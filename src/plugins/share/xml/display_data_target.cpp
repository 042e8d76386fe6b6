/*
 * Builds the JSON of a calibration target from an ICC display record. The public functions come in
 * pairs for the 256 and 1024 entry records and forward to shared templates, which work because
 * both record types use the same member names. settingOf fills the target and takes its gamma from
 * gammaFromTRC, which passes an exponent through or turns a table or parametric curve into samples
 * and hands them to normalizeToneCurve. No state is kept between calls.
 */
#include "xml/display_data_target.h"

#include <cmath>

#include "monitor/colour_json.h"
#include "xml/advanced_settings.h"

namespace tw7::json {
namespace {

// ICC parametric curves, function types 0 to 4.
double parametric(int type, double const* p, double x) {
    // All seven parameters are read whatever the type is, so p must point to at least seven
    // values. The switch then uses those its type needs.
    double const g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    // A negative base has no real power; the curve stays at 0 there.
    auto power = [&](double v) { return v > 0 ? std::pow(v, g) : 0.0; };
    // X >= -b/a, with a = 0 read as the IEEE quotient would be.
    auto upper = [&] { return a != 0 ? x >= -b / a : b > 0; };
    // Types 1 and 2 are flat below -b/a, at 0 and at c. With g = 2, a = 1, b = -0.5, type 1 gives
    // 0 at x = 0.25 and 0.25 at x = 1. Types 3 and 4 change at d to a straight line: with c = 0.5,
    // d = 0.5, f = 0.2, type 4 gives 0.325 at x = 0.25.
    switch (type) {
    case 0: return power(x);
    case 1: return upper() ? power(a * x + b) : 0.0;
    case 2: return upper() ? power(a * x + b) + c : c;
    case 3: return x >= d ? power(a * x + b) : c * x;
    case 4: return x >= d ? power(a * x + b) + e : c * x + f;
    default: return 0.0;
    }
}

template <class Curve>
std::vector<double> sampled(Curve const& curve, std::size_t n) {
    if (curve.kind != IccProfExtTRCParametric) return {};
    std::vector<double> samples(n);
    // The points include both ends: n = 5 gives 0, 0.25, 0.5, 0.75 and 1. A single point is taken
    // at 0, which avoids dividing by n - 1 = 0.
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = parametric(curve.body.parametric.functionType, curve.body.parametric.params,
                                n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0);
    return samples;
}

template <class Curve, std::size_t N>
pocketjson::Value gammaOf(Curve const& curve) {
    pocketjson::Value out(pocketjson::Type::Object);
    if (curve.kind == IccProfExtTRCGamma) {
        out["type"] = "Gamma";
        out["value"] = curve.body.gamma;
    } else if (curve.kind == IccProfExtTRCTable || curve.kind == IccProfExtTRCParametric) {
        // N must be the length of the curve's table, because that many entries are copied from it.
        // Parametric curves are sampled at N points too, so both kinds give a LUT of the same
        // length.
        std::vector<double> const samples = curve.kind == IccProfExtTRCTable
                                                ? std::vector<double>(curve.body.table, curve.body.table + N)
                                                : sampled(curve, N);
        out["type"] = "LUT";
        out["value"] =
            normalizeToneCurve(pocketjson::Value(std::vector<pocketjson::Value>(samples.begin(), samples.end())));
    } else {
        // Also reached by a zeroed record, whose kind is 0.
        out["type"] = "Gamma";
        out["value"] = 2.2;
    }
    return out;
}

colour rgbOf(double r, double g, double b) {
    // Zeroing first leaves the members other than R, G and B at 0.
    colour rgb{};
    rgb.R = r;
    rgb.G = g;
    rgb.B = b;
    return rgb;
}

template <class Data>
pocketjson::Value settingOf(Data const& data) {
    pocketjson::Value setting(pocketjson::Type::Object);
    setting["modeType"] = "Calibration";
    pocketjson::Value brightness(pocketjson::Type::Object);
    brightness["type"] = "Candela";
    // A record without a positive luminance gets 80.
    brightness["value"] = data.luminance > 0 ? data.luminance : 80.0;
    setting["brightness"] = brightness;
    pocketjson::Value black(pocketjson::Type::Object);
    black["type"] = "Min";
    setting["blackLevel"] = black;
    pocketjson::Value white(pocketjson::Type::Object);
    white["type"] = "Coordinate";
    // Pairs full RGB drive with the measured colour. The primaries below do the same with one
    // channel at 1.
    white["value"] = colourPairToJson(rgbOf(1, 1, 1), data.white);
    setting["whitePoint"] = white;
    // The overload follows the record's curve type, which decides between 256 and 1024 samples.
    // The red curve stands for all three channels.
    setting["gamma"] = gammaFromTRC(data.redCurve);
    pocketjson::Value gamut(pocketjson::Type::Object);
    gamut["type"] = "Coordinate";
    pocketjson::Value primaries(pocketjson::Type::Object);
    primaries["red"] = colourPairToJson(rgbOf(1, 0, 0), data.red);
    primaries["green"] = colourPairToJson(rgbOf(0, 1, 0), data.green);
    primaries["blue"] = colourPairToJson(rgbOf(0, 0, 1), data.blue);
    gamut["value"] = primaries;
    gamut["clipping"] = false;
    setting["gamut"] = gamut;
    setting["calibrationPolicy"] = "Standard";
    setting["advancedSettings"] = xml::defaultAdvancedSettings();
    return setting;
}

}  // namespace

pocketjson::Value colourPairToJson(colour const& rgb, colour const& xyz) {
    pocketjson::Value out(pocketjson::Type::Object);
    out["RGB"] = monitor::colorToJson(rgb, "RGB");
    out["XYZ"] = monitor::colorToJson(xyz, "XYZxy");
    return out;
}

std::vector<double> sampleParametricCurve(IccProfExtTRC const& curve, std::size_t n) { return sampled(curve, n); }
std::vector<double> sampleParametricCurve(IccProfExtTRC10bit const& curve, std::size_t n) { return sampled(curve, n); }

pocketjson::Value normalizeToneCurve(pocketjson::Value const& values) {
    double const first = values[0ul].toDouble(0.0);
    // The size is tested first because size() - 1 would wrap around for an empty array.
    double const last = values.size() > 0 ? values[static_cast<unsigned long>(values.size() - 1)].toDouble(0.0) : 0.0;
    // Written as a negation so that a first value that is not a number also returns the input,
    // since such a comparison is false.
    if (!(first > 1.0 / 65536) || last == first) return values;
    pocketjson::Value out(pocketjson::Type::Array);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Maps the first value to 0 and the last to 1: from 0.02 to 1.0, the value 0.51 becomes
        // 0.49 / 0.98 = 0.5. Nothing is clamped, so a value outside the two ends lands outside 0
        // to 1.
        double const v = values[static_cast<unsigned long>(i)].toDouble(0.0);
        out.push_back(pocketjson::Value((v - first) / (last - first)));
    }
    return out;
}

// N cannot be deduced from the argument, so each overload states the table length that belongs to
// its curve type.
pocketjson::Value gammaFromTRC(IccProfExtTRC const& curve) { return gammaOf<IccProfExtTRC, 256>(curve); }
pocketjson::Value gammaFromTRC(IccProfExtTRC10bit const& curve) { return gammaOf<IccProfExtTRC10bit, 1024>(curve); }
pocketjson::Value targetSettingFromDisplayData(IccProfExtDisplayData const& data) { return settingOf(data); }
pocketjson::Value targetSettingFromDisplayData10bit(IccProfExtDisplayData10bit const& data) {
    return settingOf(data);
}

}  // namespace tw7::json
