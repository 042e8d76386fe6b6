/*
 * Reads and writes the hue, saturation and lightness of six colours, converting between the
 * monitor's integers and fractions that run from -1 to 1 over its range. One table row per
 * quantity names the library calls and error texts, so the same helpers serve all three. Reading
 * normalizes the values against the range; writing fetches the range, denormalizes and stores all
 * six colours in one call. Lightness takes part only where the monitor supports it.
 */
#include "monitor/six_colors.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "monitor/colour_json.h"
#include "monitor/json_values.h"
#include "monitor/mmc.h"
#include "monitor/value_readers.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

constexpr std::array<char const*, 6> kColours = {"red", "green", "blue", "cyan", "magenta", "yellow"};

using ReadAll = MmError (*)(char const*, char const*, MMC_6COLORS_VALUE*);
using ReadAllAtMode = MmError (*)(char const*, char const*, int32_t, MMC_6COLORS_VALUE*);
using ReadRange = MmError (*)(char const*, char const*, int32_t*, int32_t*);
using WriteAll = MmError (*)(char const*, char const*, MMC_6COLORS_VALUE const*);

// Filled by position below. The matching calls of the three quantities have the same types, so a
// mixed-up row would still compile.
struct Quantity {
    char const* key;
    ReadAll read;
    char const* readText;
    ReadAllAtMode readAtMode;
    char const* readAtModeText;
    ReadRange range;
    char const* rangeText;
    WriteAll write;
    char const* writeText;
};

constexpr Quantity kHue = {"hue", MmCtrlGet6ColorsAllHue2, "Get 6 colors hue.", MmCtrlGet6ColorsAllHueAtMode,
                           "Get 6 colors hue at mode.", MmCtrlGetRange6ColorsHue2, "Get 6 colors hue range.",
                           MmCtrlSet6ColorsAllHue2, "Set 6 colors hue."};
constexpr Quantity kSaturation = {"saturation",
                                  MmCtrlGet6ColorsAllSaturation2,
                                  "Get 6 colors saturation.",
                                  MmCtrlGet6ColorsAllSaturationAtMode,
                                  "Get 6 colors saturation at mode.",
                                  MmCtrlGetRange6ColorsSaturation2,
                                  "Get 6 colors saturation range.",
                                  MmCtrlSet6ColorsAllSaturation2,
                                  "Set 6 colors saturation."};
constexpr Quantity kLightness = {"lightness",
                                 MmCtrlGet6ColorsAllLightness,
                                 "Get 6 colors lightness.",
                                 MmCtrlGet6ColorsAllLightnessAtMode,
                                 "Get 6 colors lightness at mode.",
                                 MmCtrlGetRange6ColorsLightness,
                                 "Get 6 colors lightness range.",
                                 MmCtrlSet6ColorsAllLightness,
                                 "Set 6 colors lightness."};

SixColorsRange readRange(std::string const& serial, std::string const& product, Quantity const& q) {
    SixColorsRange r;
    // The upper end comes first; both are int32_t pointers, so the compiler would not notice a
    // swap.
    checkMmError(q.range(serial.c_str(), product.c_str(), &r.upper, &r.lower), q.rangeText);
    return r;
}

// Mode -1 uses the call that names no mode; any other value goes to the call that takes one.
MMC_6COLORS_VALUE readValues(std::string const& serial, std::string const& product, int32_t mode, Quantity const& q) {
    MMC_6COLORS_VALUE v{};
    if (mode == -1)
        checkMmError(q.read(serial.c_str(), product.c_str(), &v), q.readText);
    else
        checkMmError(q.readAtMode(serial.c_str(), product.c_str(), mode, &v), q.readAtModeText);
    return v;
}

void writeQuantity(std::string const& serial, std::string const& product, pocketjson::Value const& adjustment,
                   Quantity const& q) {
    pocketjson::Value const& fractions = adjustment[q.key];
    // Without an object under the key the monitor's quantity stays as it is, and not even its
    // range is read.
    if (!fractions.isObject()) return;
    MMC_6COLORS_VALUE const v = sixColorsFromJson(denormalizeSixColors(readRange(serial, product, q), fractions));
    checkMmError(q.write(serial.c_str(), product.c_str(), &v), q.writeText);
}

}  // namespace

pocketjson::Value getSixColors(std::string const& serial, std::string const& product, int32_t mode) {
    bool const lightness = MmCtrlSupported6ColorsLightness(serial.c_str(), product.c_str()) != 0;
    MMC_6COLORS_VALUE const hue = readValues(serial, product, mode, kHue);
    MMC_6COLORS_VALUE const saturation = readValues(serial, product, mode, kSaturation);
    MMC_6COLORS_VALUE light{};
    // The support answer is kept for the whole read, so the zeroed values of an unsupported
    // monitor never reach the result.
    if (lightness) light = readValues(serial, product, mode, kLightness);
    SixColorsRange const hueRange = readRange(serial, product, kHue);
    SixColorsRange const saturationRange = readRange(serial, product, kSaturation);
    pocketjson::Value out(pocketjson::Type::Object);
    out["hue"] = normalizeSixColors(hueRange, sixColorsToJson(hue));
    out["saturation"] = normalizeSixColors(saturationRange, sixColorsToJson(saturation));
    if (lightness) out["lightness"] = normalizeSixColors(readRange(serial, product, kLightness), sixColorsToJson(light));
    return out;
}

// The quantities are stored one after another, so when saturation fails, a given hue has already
// changed.
void setSixColors(std::string const& serial, std::string const& product, pocketjson::Value const& adjustment) {
    writeQuantity(serial, product, adjustment, kHue);
    writeQuantity(serial, product, adjustment, kSaturation);
    if (MmCtrlSupported6ColorsLightness(serial.c_str(), product.c_str()) != 0)
        writeQuantity(serial, product, adjustment, kLightness);
}

// Maps lower to -1 and upper to 1. With a range of -50 to 50, the value 25 gives (25 + 50) * 2 /
// 100 - 1 = 0.5.
pocketjson::Value normalizeSixColors(SixColorsRange const& range, pocketjson::Value const& values) {
    // Subtracted as doubles, since the distance between two int32_t ends can exceed int32_t.
    double const span = double(range.upper) - double(range.lower);
    pocketjson::Value out(pocketjson::Type::Object);
    for (char const* c : kColours) {
        double const v = values[c].toInt(0);
        // Equal ends leave no range to place a value in: the middle.
        out[c] = span == 0 ? 0.0 : (v - range.lower) * 2 / span - 1;
    }
    return out;
}

// The inverse: with -50 to 50, the fraction 0.5 gives 100 * 1.5 * 0.5 - 50 = 25. Equal ends give
// that one value for a finite fraction. Fractions beyond 1 are not cut to the range: 2 gives 100.
pocketjson::Value denormalizeSixColors(SixColorsRange const& range, pocketjson::Value const& fractions) {
    double const span = double(range.upper) - double(range.lower);
    pocketjson::Value out(pocketjson::Type::Object);
    for (char const* c : kColours) {
        double const v = std::round(span * (json::toNumber(fractions[c]) + 1) * 0.5 + range.lower);
        // NaN is tested first because clamp lets it through, and converting NaN or an out-of-range
        // double to int32_t is undefined.
        double const bounded = std::isnan(v) ? 0.0 : std::clamp(v, -2147483648.0, 2147483647.0);
        out[c] = static_cast<int32_t>(bounded);
    }
    return out;
}

}  // namespace tw7::monitor
