/*
 * Translates between normalised picture settings and the integers a monitor works with. Reading
 * starts from zeroed defaults and replaces hue, saturation and black level only when the monitor
 * supports them and the mode in force offers them; writing applies the same two tests and skips
 * the rest. Ranges are asked of the monitor before each conversion, and a failed call leaves
 * through mmCheck with its operation text. The last two functions combine picture parameters, six
 * colours and front LUT into one object for a colour mode.
 */
#include "monitor/advanced_settings.h"

#include <array>
#include <climits>
#include <cmath>

#include "libmmc_queries.h"
#include "monitor/advanced_settings_comparison.h"
#include "monitor/colour_json.h"
#include "monitor/front_lut.h"
#include "monitor/mmc.h"
#include "monitor/picture_parameters.h"
#include "monitor/six_colors.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

constexpr int32_t kWholePicture = 6;  // the colour selector of the overall hue and saturation
// For these claritones getClaritoneInformation answers without asking the monitor for its record:
// six colours are offered and nothing else.
constexpr int32_t kCalibrationClaritones[] = {28, 29, 30};

// The index goes to the monitor calls and the name is the JSON member; the other three are the
// operation texts for errors.
struct Channel {
    int32_t index;
    char const *name, *read, *range, *write;
};
constexpr Channel kChannels[] = {
    {0, "red", "Get red black level.", "Get red black level range.", "Set red black level."},
    {1, "green", "Get green black level.", "Get green black level range.", "Set green black level."},
    {2, "blue", "Get blue black level.", "Get blue black level range.", "Set blue black level."},
};

void mmCheck(int32_t code, char const* operation) { checkMmErrorAs(code, "MonitorMmError", operation); }

pocketjson::Value zeroSixColors() { return sixColorsToJson(MMC_6COLORS_VALUE{}); }

bool offers(pocketjson::Value const& info, char const* what) { return info[what].toBool(false); }

}  // namespace

// The inverse of mapToRange, without its rounding: 75 on a range of 0 to 100 becomes 75 x 2 / 100
// - 1 = 0.5 for -1 to 1. The differences are taken in 64 bits because the ends of a 32-bit range
// can lie further apart than 32 bits hold. A value outside the range is not limited: 110 gives
// 1.2.
double mapFromDeviceRange(int32_t value, int32_t maximum, int32_t minimum, double high, double low) {
    double const span = double(int64_t(maximum) - int64_t(minimum));
    if (span == 0) return low;
    return double(int64_t(value) - int64_t(minimum)) * (high - low) / span + low;
}

pocketjson::Value getClaritoneInformation(std::string const& serial, std::string const& product) {
    pocketjson::Value out;
    // Monitors with the mode interface are answered first, so no claritone is read from them.
    if (hasModeInterface(serial, product)) {
        for (char const* key : {"hue", "saturation", "blackLevel", "sixColors"}) out[key] = true;
        return out;
    }
    int32_t claritone = -1;
    mmCheck(MmCtrlGetClaritone(serial.c_str(), product.c_str(), &claritone), "Get claritone.");
    for (int32_t value : kCalibrationClaritones)
        if (claritone == value) {
            out["hue"] = false;
            out["saturation"] = false;
            out["blackLevel"] = false;
            out["sixColors"] = true;
            return out;
        }
    // The call fills this record by position, and any value but 0 counts as offered. Saturation
    // sits before hue, so the indexes do not follow the order of the members.
    std::array<int32_t, 12> record{};
    mmCheck(MmCtrlGetClaritoneInformation(serial.c_str(), product.c_str(), claritone, record.data()),
            "Get claritone information.");
    out["hue"] = record[5] != 0;
    out["saturation"] = record[4] != 0;
    out["blackLevel"] = record[9] != 0;
    out["sixColors"] = record[10] != 0;
    return out;
}

// Also the starting point of getAdvancedSettings: whatever is skipped there keeps the 0 set here.
pocketjson::Value getDefaultAdvancedSettings(std::string const& serial, std::string const& product) {
    pocketjson::Value out;
    out["hue"] = 0;
    out["saturation"] = 0;
    for (Channel const& c : kChannels) out["blackLevel"][c.name] = 0;
    out["sixColors"]["hue"] = zeroSixColors();
    out["sixColors"]["saturation"] = zeroSixColors();
    if (MmCtrlSupported6ColorsLightness(serial.c_str(), product.c_str()) != 0)
        out["sixColors"]["lightness"] = zeroSixColors();
    return out;
}

pocketjson::Value getAdvancedSettings(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    pocketjson::Value const info = getClaritoneInformation(serial, product);
    pocketjson::Value out = getDefaultAdvancedSettings(serial, product);
    if (MmCtrlSupported6ColorsHue(s, p, 1) != 0 && offers(info, "hue")) {
        int32_t value = 0, maximum = 0, minimum = 0;
        mmCheck(MmCtrlGet6ColorsHue(s, p, &value, kWholePicture), "Get hue.");
        mmCheck(MmCtrlGetRange6ColorsHue(s, p, &maximum, &minimum, kWholePicture), "Get hue range.");
        out["hue"] = mapFromDeviceRange(value, maximum, minimum, 1.0, -1.0);
    }
    if (MmCtrlSupported6ColorsSaturation(s, p, 1) != 0 && offers(info, "saturation")) {
        int32_t value = 0, maximum = 0, minimum = 0;
        mmCheck(MmCtrlGet6ColorsSaturation(s, p, &value, kWholePicture), "Get saturation.");
        mmCheck(MmCtrlGetRange6ColorsSaturation(s, p, &maximum, &minimum, kWholePicture), "Get saturation range.");
        out["saturation"] = mapFromDeviceRange(value, maximum, minimum, 1.0, -1.0);
    }
    if (MmCtrlSupportedBlackLevel(s, p, 0) != 0 && offers(info, "blackLevel")) {
        for (Channel const& c : kChannels) {
            int32_t value = 0, maximum = 0, minimum = 0;
            mmCheck(MmCtrlGetBlackLevel(s, p, &value, c.index), c.read);
            mmCheck(MmCtrlGetRangeBlackLevel(s, p, c.index, &maximum, &minimum), c.range);
            out["blackLevel"][c.name] = mapFromDeviceRange(value, maximum, minimum, 1.0, 0.0);
        }
    }
    // Replaces the zeroed six colours as a whole, including lightness, rather than filling them in
    // one by one.
    if (offers(info, "sixColors")) out["sixColors"] = getSixColors(serial, product, -1);
    return out;
}

// Each adjustment is converted with the range read just before its write: hue 0.5 on a range of 0
// to 100 is sent as 0 + 100 x 1.5 / 2 = 75. A hue or saturation that is no number, or a black
// level that is no object, leaves the monitor's setting alone.
void setAdvancedSettings(std::string const& serial, std::string const& product, pocketjson::Value const& settings) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    pocketjson::Value const info = getClaritoneInformation(serial, product);
    pocketjson::Value const& hue = settings["hue"];
    if (hue.isNumber() && MmCtrlSupported6ColorsHue(s, p, 1) != 0 && offers(info, "hue")) {
        int32_t maximum = 0, minimum = 0;
        mmCheck(MmCtrlGetRange6ColorsHue(s, p, &maximum, &minimum, kWholePicture), "Get hue range.");
        mmCheck(MmCtrlSet6ColorsHue(s, p, mapToRange(hue.toDouble(0.0), 1.0, -1.0, maximum, minimum),
                                    kWholePicture),
                "Set hue.");
    }
    pocketjson::Value const& saturation = settings["saturation"];
    if (saturation.isNumber() && MmCtrlSupported6ColorsSaturation(s, p, 1) != 0 && offers(info, "saturation")) {
        int32_t maximum = 0, minimum = 0;
        mmCheck(MmCtrlGetRange6ColorsSaturation(s, p, &maximum, &minimum, kWholePicture), "Get saturation range.");
        mmCheck(MmCtrlSet6ColorsSaturation(
                    s, p, mapToRange(saturation.toDouble(0.0), 1.0, -1.0, maximum, minimum), kWholePicture),
                "Set saturation.");
    }
    pocketjson::Value const& blackLevel = settings["blackLevel"];
    if (blackLevel.isObject() && MmCtrlSupportedBlackLevel(s, p, 0) != 0 && offers(info, "blackLevel")) {
        for (Channel const& c : kChannels) {
            int32_t maximum = 0, minimum = 0;
            mmCheck(MmCtrlGetRangeBlackLevel(s, p, c.index, &maximum, &minimum), c.range);
            // Black level runs from 0 to 1, not from -1. A channel that falls back to 0 is not
            // skipped: it is written as the minimum of its range.
            mmCheck(MmCtrlSetBlackLevel(s, p, mapToRange(blackLevel[c.name].toDouble(0.0), 1.0, 0.0, maximum,
                                                                minimum),
                                        c.index),
                    c.write);
        }
    }
    if (offers(info, "sixColors")) setSixColors(serial, product, settings["sixColors"]);
}

pocketjson::Value getMonitorParameter(std::string const& serial, std::string const& product, int32_t mode) {
    pocketjson::Value out = getPictureParameters(serial, product, mode);
    out.erase("gainMatrix");
    // The six-colour members land at the top level here, not under "sixColors" as in the advanced
    // settings. The test for lightness has to follow the merge, which is what may bring it in.
    out.merge(getSixColors(serial, product, mode));
    if (!out.hasKey("lightness")) out["lightness"] = zeroSixColors();
    out["lut"] = getFrontLut(serial, product, mode);
    return out;
}

// Takes the flat layout that getMonitorParameter returns, so the whole object goes to both the
// picture parameters and the six colours.
void setMonitorParameter(std::string const& serial, std::string const& product, pocketjson::Value const& params) {
    setPictureParameters(serial, product, params);
    // Without "lut" the mode keeps its LUT: an empty one would blank it.
    if (params.hasKey("lut")) setFrontLut(serial, product, params["lut"]);
    setSixColors(serial, product, params);
}

}  // namespace tw7::monitor
