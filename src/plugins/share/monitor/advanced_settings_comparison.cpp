/*
 * Decides whether two settings objects come to the same device integers, so values that round to
 * the same step count as equal. Hue, saturation, black level and six colours are compared in turn,
 * and the first difference ends the work before further ranges are read. The tests for support and
 * offer match those in getAdvancedSettings and setAdvancedSettings, and mapToRange is shared with
 * the writes, so black levels are compared as they would be written.
 */
#include "monitor/advanced_settings_comparison.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "libmmc_queries.h"
#include "monitor/advanced_settings.h"
#include "monitor/mmc.h"
#include "monitor/six_colors.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

using RangeReader = MmError (*)(char const*, char const*, int32_t*, int32_t*);

// Halves away from zero; saturated to 32 bits, NaN as 0.
int32_t roundToInt32(double v) {
    double const r = std::round(v);
    // NaN has to be caught first, as clamp would pass it on, and the clamp must precede the cast:
    // converting a double outside the 32-bit range is undefined.
    if (std::isnan(r)) return 0;
    return static_cast<int32_t>(std::clamp(r, double(INT32_MIN), double(INT32_MAX)));
}

// round((high - low) x (v + 1) x 0.5 + low): a -1..1 value on the range.
int32_t signedOnRange(pocketjson::Value const& v, int32_t high, int32_t low) {
    // On a range of 0 to 200, 0.25 gives 200 x 1.25 x 0.5 + 0 = 125. The ends become doubles
    // before the subtraction so that a wide range cannot overflow.
    return roundToInt32((double(high) - double(low)) * (v.toDouble(0.0) + 1) * 0.5 + double(low));
}

bool offered(pocketjson::Value const& info, char const* what) { return info[what].toBool(false); }

monitor::SixColorsRange sixColorsRange(std::string const& serial, std::string const& product, RangeReader read,
                                       char const* operation) {
    monitor::SixColorsRange r;
    checkMmError(read(serial.c_str(), product.c_str(), &r.upper, &r.lower), operation);
    return r;
}

bool sameSixColors(std::string const& serial, std::string const& product, pocketjson::Value const& a,
                   pocketjson::Value const& b, char const* key, RangeReader read, char const* operation) {
    // One range serves both sides, so they are converted on the same scale.
    monitor::SixColorsRange const r = sixColorsRange(serial, product, read, operation);
    return sixColorsEqual(monitor::denormalizeSixColors(r, a["sixColors"][key]),
                          monitor::denormalizeSixColors(r, b["sixColors"][key]));
}

}  // namespace

// With 0 to 1 mapped onto 0 to 255, 0.5 gives 127.5 and rounds to 128. The result is not held
// within the device range: 1.2 gives 306. Only the 32-bit limits are enforced, which the cast
// needs.
int32_t mapToRange(double value, double high, double low, int32_t rangeHigh, int32_t rangeLow) {
    if (high == low) return rangeLow;
    double const raw =
        std::round(double(rangeLow) + (double(rangeHigh) - double(rangeLow)) * (value - low) / (high - low));
    if (std::isnan(raw)) return rangeLow;
    return static_cast<int32_t>(std::clamp(raw, double(INT32_MIN), double(INT32_MAX)));
}

bool sixColorsEqual(pocketjson::Value const& a, pocketjson::Value const& b) {
    for (char const* c : {"red", "green", "blue", "cyan", "magenta", "yellow"})
        if (a[c].toInt(0) != b[c].toInt(0)) return false;
    return true;
}

bool isSameAdvancedSettings(std::string const& serial, std::string const& product, pocketjson::Value const& stored,
                            pocketjson::Value const& monitor) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    // The parameter named monitor does not hide the namespace here, because names before :: are
    // looked up among namespaces and types only.
    pocketjson::Value const info = monitor::getClaritoneInformation(serial, product);

    if (MmCtrlSupported6ColorsHue(s, p, 1) != 0 && offered(info, "hue")) {
        int32_t high = 0, low = 0;
        // The 6 is the selector that advanced_settings.cpp names kWholePicture.
        checkMmError(MmCtrlGetRange6ColorsHue(s, p, &high, &low, 6), "Get hue range.");
        if (signedOnRange(stored["hue"], high, low) != signedOnRange(monitor["hue"], high, low)) return false;
    }
    if (MmCtrlSupported6ColorsSaturation(s, p, 1) != 0 && offered(info, "saturation")) {
        int32_t high = 0, low = 0;
        checkMmError(MmCtrlGetRange6ColorsSaturation(s, p, &high, &low, 6), "Get saturation range.");
        if (signedOnRange(stored["saturation"], high, low) != signedOnRange(monitor["saturation"], high, low))
            return false;
    }
    if (MmCtrlSupportedBlackLevel(s, p, 0) != 0 && offered(info, "blackLevel")) {
        struct Channel {
            char const* name;
            char const* operation;
        };
        static constexpr Channel kChannels[] = {{"red", "Get red black level range."},
                                                {"green", "Get green black level range."},
                                                {"blue", "Get blue black level range."}};
        int32_t channel = 0;
        for (Channel const& c : kChannels) {
            int32_t high = 0, low = 0;
            // The counter follows the table, so its rows must stay in the order red, green, blue
            // to match channels 0, 1 and 2.
            checkMmError(MmCtrlGetRangeBlackLevel(s, p, channel++, &high, &low), c.operation);
            if (mapToRange(stored["blackLevel"][c.name].toDouble(0.0), 1, 0, high, low) !=
                mapToRange(monitor["blackLevel"][c.name].toDouble(0.0), 1, 0, high, low))
                return false;
        }
    }
    if (offered(info, "sixColors")) {
        if (!sameSixColors(serial, product, stored, monitor, "hue", MmCtrlGetRange6ColorsHue2,
                           "Get 6 colors hue range.") ||
            !sameSixColors(serial, product, stored, monitor, "saturation", MmCtrlGetRange6ColorsSaturation2,
                           "Get 6 colors saturation range."))
            return false;
        // Lightness needs its own support test, since the mode's flag covers the six colours as a
        // whole.
        if (MmCtrlSupported6ColorsLightness(s, p) != 0 &&
            !sameSixColors(serial, product, stored, monitor, "lightness", MmCtrlGetRange6ColorsLightness,
                           "Get 6 colors lightness range."))
            return false;
    }
    // Adjustments that are not offered were skipped, so a mode that offers none gives true for any
    // two objects.
    return true;
}

}  // namespace tw7
