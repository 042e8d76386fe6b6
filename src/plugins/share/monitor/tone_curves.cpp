/*
 * Turns a gamma code or a gamma JSON into a red, green and blue lookup curve of the size asked
 * for. Both entry points first pick a kind of curve, then build one channel with powerCurve,
 * createLStarLut or interpolateLut, and rgb copies it to all three channels. Names other than
 * "LStar" go to the shared StandardValues instance, which may answer with a curve of another
 * length or with none.
 */
#include "monitor/tone_curves.h"

#include <cmath>
#include <vector>

#include "monitor/json_values.h"
#include "monitor/standard_codes.h"
#include "monitor/standard_values.h"
#include "pigment/pigment.h"
#include "runtime/mm_error.h"

namespace tw7 {

void interpolateLut(double const* src, size_t n, double* dst, size_t m) {
    if (n == 0 || m == 0) return;
    if (n == m) {
        for (size_t i = 0; i < n; ++i) dst[i] = src[i];
        return;
    }
    if (n < m) {
        // Each source entry gets a rounded target position, and the gap up to the next one is
        // filled linearly. For {0, 10, 20} into 4 entries the positions are 0, 2 and 3, which
        // gives 0, 5, 10, 20.
        for (size_t i = 0; i + 1 < n; ++i) {
            auto const a = static_cast<size_t>(std::round(double(i) / double(n - 1) * double(m - 1)));
            auto const b = static_cast<size_t>(std::round(double(i + 1) / double(n - 1) * double(m - 1)));
            // Keeps the division below away from a zero or wrapped-around distance.
            if (b <= a) continue;
            double const step = (src[i + 1] - src[i]) / double(b - a);
            for (size_t j = a; j < b && j < m; ++j) dst[j] = src[i] + double(j - a) * step;
        }
        // The segments stop before their right end, so the last entry is written here; with a
        // single source value it is the only one written.
        dst[m - 1] = src[n - 1];
        return;
    }
    // A single target entry takes the first source entry.
    if (m == 1) {
        // Handled apart because the position formula below would divide by m - 1 = 0.
        dst[0] = src[0];
        return;
    }
    for (size_t i = 0; i < m; ++i) {
        auto const k = static_cast<size_t>(std::round(double(i) / double(m - 1) * double(n - 1)));
        dst[i] = src[k < n ? k : n - 1];
    }
}

}  // namespace tw7

namespace tw7::monitor {
namespace {

pocketjson::Value powerCurve(double exponent, size_t size) {
    std::vector<double> values(size);
    // One entry: the curve's top (a 0 / 0 position otherwise).
    for (size_t i = 0; i < size; ++i) values[i] = size == 1 ? 1.0 : std::pow(double(i) / double(size - 1), exponent);
    return json::fromDoubleArray(values.data(), values.size());
}

pocketjson::Value rgb(pocketjson::Value const& curve) {
    pocketjson::Value out;
    out["red"] = curve;
    out["green"] = curve;
    out["blue"] = curve;
    return out;
}

bool isStandardCurve(int32_t code) {
    return (code >= 256 && code <= 264) || (code >= 268 && code <= 273) || code == 0x8000;
}

}  // namespace

pocketjson::Value createLStarLut(std::string const& name, double white, double black, size_t size) {
    if (name != "LStar") return StandardValues::instance().createGammaLut(name, size);
    std::vector<double> values(size, 0.0);
    int32_t const status = Colour_getLSTARLut(values.data(), static_cast<uint32_t>(size), white, black);
    checkMmErrorAs(status, "OtherMmError", "Get LStar lut value.");
    return json::fromDoubleArray(values.data(), values.size());
}

pocketjson::Value createLStarLutRgb(std::string const& name, double white, double black, size_t size) {
    return rgb(createLStarLut(name, white, black, size));
}

pocketjson::Value createToneCurve(int32_t code, double white, double black, size_t size) {
    if (code >= 1 && code <= 239) {
        if (size == 0) return {};
        // Code 9 gives (9 + 13) * 0.1 = 2.2 and code 11 gives 2.4.
        return rgb(powerCurve((code + 13.0) * 0.1, size));
    }
    if (isStandardCurve(code)) return createLStarLutRgb(standardNameFromGammaCode(code), white, black, size);
    if (code == 240 && white > 0 && black > 0) return createLStarLutRgb("LStar", white, black, size);
    return {};
}

pocketjson::Value createToneCurveFromJson(pocketjson::Value const& gamma, double white, double black, size_t size) {
    std::string const type = gamma["type"].toString("");
    if (type == "Standard") return createLStarLutRgb(gamma["value"].toString(""), white, black, size);
    if (type == "LStar") return createLStarLutRgb("LStar", white, black, size);
    if (type == "Gamma") {
        if (size == 0) return {};
        return rgb(powerCurve(gamma["value"].toDouble(0.0), size));
    }
    pocketjson::Value const& stored = gamma["value"];
    // A stored curve of the right length is passed on as it is, so its numbers keep their JSON
    // form; the path below turns them into doubles.
    if (stored.size() == size) return rgb(stored);
    std::vector<double> const src = json::toDoubleVector(stored);
    // The zeros remain as the result when the stored value has no entries, because interpolateLut
    // then writes nothing.
    std::vector<double> dst(size, 0.0);
    interpolateLut(src.data(), src.size(), dst.data(), dst.size());
    if (size == 0) return {};
    return rgb(json::fromDoubleArray(dst.data(), dst.size()));
}

}  // namespace tw7::monitor
