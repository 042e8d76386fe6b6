/*
 * Builds the JSON profile data from a measured data set and writes a tone curve of that form into
 * a profile's TRC tags. makeProfileData chooses the form of the curve from the policy and the type
 * of the target curve, and passes the black ratio on to the parametric and table forms.
 * setToneCurveTag needs no policy: it recognises the form by the key that the "trc" object holds,
 * so a new form has to be added on both sides.
 */
#include "profile/profile_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <iccwrap/IccWrap.h>

#include "monitor/colour_json.h"
#include "monitor/json_values.h"
#include "monitor/measured_primaries.h"

namespace tw7::icc {
namespace {

using pocketjson::Value;

// Also the number of steps between entries, so i / kLast runs from 0 to exactly 1.
constexpr size_t kLast = kToneCurveEntries - 1;

// White and black are found by their RGB levels, not by position in the list. A black Y of 0.5 on
// a white Y of 100 gives 0.005.
double blackRatio(Value const& measured, json::ProfilePolicy const& policy) {
    if (!policy.reflectBlackLevels()) return 0.0;
    colour const white = monitor::colorFromJson(json::findMeasurementByRGB(measured, 1, 1, 1, 1e-16)["XYZ"]);
    colour const black = monitor::colorFromJson(json::findMeasurementByRGB(measured, 0, 0, 0, 1e-16)["XYZ"]);
    double const ratio = black.Y / white.Y;
    // A white without luminance gives no ratio rather than an infinite lift.
    if (!std::isfinite(ratio) || ratio < 0) return 0.0;
    return ratio;
}

}  // namespace

Value makeProfileData(Value const& source, json::ProfilePolicy const& policy) {
    Value data(pocketjson::Type::Object);
    data["src"] = json::deepCopy(source["src"]);
    data["reflectBlackLevels"] = policy.reflectBlackLevels();
    data["profileVersion"] = policy.profileVersion();
    data["measuredXYZs"] = json::deepCopy(source["measuredXYZs"]);

    std::string const toneCurve = policy.toneCurve();
    Value const& curve = source["targetCurve"];
    std::string const type = curve["type"].toString(std::string());
    double const ratio = blackRatio(std::as_const(data)["measuredXYZs"], policy);
    Value trc(pocketjson::Type::Object);
    // The gamma and parametric forms need an exponent, so a target curve of another type becomes a
    // table whatever the policy asks for. The plain gamma form has no place for the black ratio
    // and drops it.
    if (toneCurve == "GammaValue" && type == "Gamma")
        trc["gamma"] = json::toNumber(curve["value"]);
    else if (toneCurve == "Parametric" && type == "Gamma")
        trc["parametric"] = parametricToneCurve(curve["value"], ratio);
    else
        trc["lut"] = lutToneCurve(curve["value"], type, ratio);
    data["trc"] = trc;

    if (source["hlgSystemGamma"].isNumber()) data["hlgSystemGamma"] = source["hlgSystemGamma"];
    return data;
}

Value parametricToneCurve(Value const& gamma, double ratio) {
    Value curve(pocketjson::Type::Object);
    curve["gamma"] = json::toNumber(gamma);
    curve["a"] = 1.0 - ratio;
    curve["b"] = 0.0;
    curve["c"] = ratio;
    return curve;
}

Value lutToneCurve(Value const& value, std::string const& type, double ratio) {
    std::vector<double> table(kToneCurveEntries);
    if (type == "Gamma") {
        double const g = json::toNumber(value);
        // The lift is done here because only the other branch goes through resampleLut, which
        // lifts by itself.
        for (size_t i = 0; i < kToneCurveEntries; ++i)
            table[i] = std::pow(double(i) / double(kLast), g) * (1.0 - ratio) + ratio;
    } else {
        table = resampleLut(value.isArray() ? json::toDoubleVector(value) : std::vector<double>(), ratio);
    }
    return json::fromDoubleArray(table.data(), table.size());
}

std::vector<double> resampleLut(std::vector<double> const& src, double ratio) {
    size_t const n = src.size();
    std::vector<double> out(kToneCurveEntries, 0.0);
    if (n == kToneCurveEntries) {
        out = src;
    } else if (n > kToneCurveEntries) {
        for (size_t i = 0; i < kToneCurveEntries; ++i) {
            // Each output entry reads a fractional place in the source. With 2048 entries, i = 1
            // reads at about 2.001, just past entry 2; the limits on k and k2 keep the last read
            // inside the source.
            double const position = double(i) / double(kLast) * double(n - 1);
            size_t const k = std::min(static_cast<size_t>(position), n - 1);
            size_t const k2 = std::min(k + 1, n - 1);
            out[i] = src[k] + (src[k2] - src[k]) * (position - double(k));
        }
    } else if (n > 0) {
        // Each source entry is put on its rounded index, then the gap behind it is filled in a
        // straight line. Three entries land on 0, 512 and 1023.
        size_t previous = 0;
        double last = 0.0;
        for (size_t i = 0; i < n; ++i) {
            // A single entry is the table's end.
            double const scaled = n == 1 ? double(kLast) : double(i) / double(n - 1) * double(kLast) + 0.5;
            // The last entry scales to 1023.5, and the limit keeps it on the final index.
            size_t const t = scaled >= double(kLast) ? kLast : static_cast<size_t>(scaled);
            out[t] = src[i];
            // Runs only when t is at least previous + 2, so the divisor is never 0. For a single
            // entry the line starts from the initial 0 at index 0.
            for (size_t j = previous + 1; j < t; ++j)
                out[j] = last + double(j - previous) * (src[i] - last) / double(t - previous);
            previous = t;
            last = src[i];
        }
    }
    // Moves 0 up to the ratio and leaves 1 in place: with a ratio of 0.25, 0.5 becomes 0.625.
    if (ratio > 0)
        for (double& v : out) v = (1.0 - ratio) * v + ratio;
    return out;
}

int32_t setToneCurveTag(int32_t profile, int32_t channel, Value const& trc) {
    using Gamma = IccProfError (*)(int32_t, double);
    using Entries = IccProfError (*)(int32_t, int32_t, double const*);
    using Param = IccProfError (*)(int32_t, uint32_t, double const*);
    Gamma const gamma = channel == 0 ? IccProfSetRedTRCtagGamma
                        : channel == 1 ? IccProfSetGreenTRCtagGamma
                                       : IccProfSetBlueTRCtagGamma;
    Entries const entries = channel == 0 ? IccProfSetRedTRCtagEntries
                            : channel == 1 ? IccProfSetGreenTRCtagEntries
                                           : IccProfSetBlueTRCtagEntries;
    Param const param = channel == 0 ? IccProfSetRedTRCtagParam
                        : channel == 1 ? IccProfSetGreenTRCtagParam
                                       : IccProfSetBlueTRCtagParam;
    // A gamma written as a numeric text is that number, as everywhere else
    // numbers are read; only a value that holds no number falls through.
    double const g = trc["gamma"].toDouble(std::nan(""));
    if ((trc["gamma"].isNumber() || trc["gamma"].isString()) && !std::isnan(g)) return gamma(profile, g);
    if (trc["lut"].isArray()) {
        std::vector<double> const table = json::toDoubleVector(trc["lut"]);
        return entries(profile, static_cast<int32_t>(table.size()), table.data());
    }
    Value const& p = trc["parametric"];
    // Function type 2 takes its parameters in the order g, a, b, c.
    double const params[4] = {json::toNumber(p["gamma"]), json::toNumber(p["a"]), json::toNumber(p["b"]),
                              json::toNumber(p["c"])};
    return param(profile, 2, params);
}

}  // namespace tw7::icc
