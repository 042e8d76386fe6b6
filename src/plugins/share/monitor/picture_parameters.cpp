/*
 * Translates between JSON picture parameters and the MmCtrl calls that hold them on one monitor,
 * named by serial and product. Reading takes two guards, collects brightness, contrast, the matrix
 * gains, HLG state and the 109% setting, then leaves the guards. Writing runs the same settings in
 * a fixed order, with setGains folding gain and emulation into one matrix. The RGB gain functions
 * are separate from that matrix and share one conversion between fractions and raw values. Failed
 * calls whose status is checked surface through checkMmError with a text naming the operation.
 */
#include "monitor/picture_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bridge/bridge_result.h"
#include "monitor/colour_matrix.h"
#include "monitor/critical_section_shifter.h"
#include "monitor/json_values.h"
#include "monitor/matrix.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/standard_codes.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

// The position is also the channel number passed to MmCtrlGetGain and MmCtrlSetGain, so this table
// and the two text tables below must keep the same order.
constexpr std::array<char const*, 3> kChannels = {"red", "green", "blue"};
constexpr std::array<char const*, 3> kGetGain = {"Get red gain.", "Get green gain.", "Get blue gain."};
constexpr std::array<char const*, 3> kSetGain = {"Set red gain.", "Set green gain.", "Set blue gain."};

struct GainRange {
    int32_t upper = 0, lower = 0;
};

GainRange readGainRange(std::string const& serial, std::string const& product) {
    GainRange r;
    checkMmError(MmCtrlGetRangeGain(serial.c_str(), product.c_str(), &r.upper, &r.lower), "Get gain range.");
    return r;
}

// The whole part of x + 0.5, saturated so that no input is undefined.
int64_t roundedWhole(double x) {
    // Adding 0.5 and dropping the fraction rounds halves up for positive input: 511.5 becomes 512.
    // The clamp stays inside int64_t with enough room left for rawGain to add a 32-bit lower end.
    double const t = std::trunc(x + 0.5);
    if (std::isnan(t)) return 0;
    return static_cast<int64_t>(std::clamp(t, -9.0e18, 9.0e18));
}

// Scales the fraction over the range and then shifts by the lower end. With a range of 0 to 1023,
// 0.5 gives 511.5 and so 512, and 0.25 gives 255.75 and so 256. The span is taken in double
// because subtracting two int32_t ends could overflow. Fractions outside 0 to 1 are not clamped
// here.
uint32_t rawGain(GainRange const& r, double fraction) {
    double const span = double(r.upper) - double(r.lower);
    return static_cast<uint32_t>(roundedWhole(fraction * span) + r.lower);
}

// Accepts the forms a JSON caller may send: a boolean, a nonzero number (NaN counts as on) or
// exactly the string "true". Anything else is off, including a missing key and the string "1".
bool hlgClippingOn(pocketjson::Value const& v) {
    if (v.isBool()) return v.toBool(false);
    if (v.isInt()) return v.toInt64(0) != 0;
    if (v.isDouble()) return v.toDouble(0.0) != 0.0 || std::isnan(v.toDouble(0.0));
    return v.isString() && v.toString("") == "true";
}

}  // namespace

pocketjson::Value getPictureParameters(std::string const& serial, std::string const& product, int32_t mode) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    // The critical section is entered before the target selection is moved and left after it is
    // restored, so the selection changes only while the section is held.
    ShifterGuard<CriticalSectionShifter> criticalSection(serial, product);
    ShifterGuard<TargetSelectionModeShifter> targetSelection(serial, product, mode);

    uint32_t brightness = 0, contrast = 0;
    if (mode == -1) {
        checkMmError(MmCtrlGetBrightnessForStep(s, p, &brightness), "Get brightness.");
        checkMmError(MmCtrlGetContrastForStep(s, p, &contrast), "Get contrast.");
    } else {
        checkMmError(MmCtrlGetBrightnessForStepAtMode(s, p, mode, &brightness), "Get brightness at mode.");
        checkMmError(MmCtrlGetContrastForStepAtMode(s, p, mode, &contrast), "Get contrast at mode.");
    }
    // Brightness, contrast and these gains are read by mode number; the HLG and 109% calls further
    // down take no mode and reach the right one only through the target selection.
    pocketjson::Value const gains = getColorMatrixGains(serial, product, mode);

    pocketjson::Value out(pocketjson::Type::Object);
    out["brightness"] = brightness;
    out["contrast"] = contrast;
    out["gain"] = gains["gain"];
    out["gainMatrix"] = gains["gainMatrix"];
    out["emulationMatrix"] = gains["emulationMatrix"];

    // For these models the matrix is reported relative to its largest gain, and contrast absorbs
    // the factor. Contrast 100 with gains 0.5, 0.5, 0.25 becomes contrast 50 with a diagonal of 1,
    // 1, 0.5. The "gain" entry keeps the values as read.
    if (isG5Model(product)) {
        double const r = json::toNumber(gains["gain"]["red"]);
        double const g = json::toNumber(gains["gain"]["green"]);
        double const b = json::toNumber(gains["gain"]["blue"]);
        double const largest = std::max({r, g, b});
        // Gains of 0 all round leave contrast and diagonal as read.
        if (largest != 0) {
            out["contrast"] = static_cast<long long>(roundedWhole(double(contrast) * largest));
            out["gainMatrix"][0] = r / largest;
            out["gainMatrix"][4] = g / largest;
            out["gainMatrix"][8] = b / largest;
        }
    }

    if (MmCtrlSupportedHLGSystemGamma(s, p) != 0) {
        HlgSystemGammaState const hlg = getHlgSystemGamma(serial, product);
        out["hlgSystemGamma"] = hlgSystemGammaFromIndex(hlg.gamma);
        out["hlgClipping"] = hlg.clipping == 1;
    }

    // Stays 0 on a monitor without the setting, so the key is present in the result either way.
    int32_t limited = 0;
    if (MmCtrlSupportedLimited109Setting(s, p) != 0)
        checkMmError(MmCtrlGetLimited109Setting(s, p, &limited), "Get limited 109% setting at mode.");
    out["limited109Setting"] = limited;

    // Left in the reverse of the order entered. An exception above skips these two lines, and the
    // guards are then undone as they go out of scope.
    targetSelection.leave();
    criticalSection.leave();
    return out;
}

// Each read depends on the one before: without support or with the gamma disabled, the state keeps
// its defaults, so "no system gamma" is what callers see. Clipping is asked for last, and only
// where it is supported.
HlgSystemGammaState getHlgSystemGamma(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    HlgSystemGammaState state;
    if (MmCtrlSupportedHLGSystemGamma(s, p) == 0) return state;
    checkMmError(MmCtrlGetHLGSystemGammaEnable(s, p, &state.enable), "Get HLG System Gamma Enable.");
    if (state.enable == 0) return state;
    uint32_t gamma = static_cast<uint32_t>(state.gamma);
    checkMmError(MmCtrlGetHLGSystemGamma(s, p, &gamma), "Get HLG System Gamma.");
    state.gamma = static_cast<int32_t>(gamma);
    if (MmCtrlSupportedHLGSystemGammaClipping(s, p) != 0)
        checkMmError(MmCtrlGetHLGSystemGammaClipping(s, p, &state.clipping), "Get HLG System Gamma Clipping.");
    return state;
}

// Each step takes effect at once, so an exception from setGains leaves brightness and contrast
// already written. Missing keys fall back to brightness 0 and contrast 100.
void setPictureParameters(std::string const& serial, std::string const& product, pocketjson::Value const& params) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    checkMmError(MmCtrlSetBrightnessForStep(s, p, params["brightness"].toUIntLow32(0)), "Set brightness.");
    checkMmError(MmCtrlSetContrastForStep(s, p, params["contrast"].toUIntLow32(100)), "Set contrast.");
    setGains(serial, product, params);
    if (MmCtrlSupportedHLGSystemGamma(s, p) != 0) {
        double const x = json::toNumber(params["hlgSystemGamma"]);
        // Zero, negative, NaN and missing values all fail this test and turn the gamma off; the
        // stored gamma index is then left alone.
        if (x > 0) {
            checkMmError(MmCtrlSetHLGSystemGammaEnable(s, p, 1), "Set HLG System Gamma enabled.");
            checkMmError(MmCtrlSetHLGSystemGamma(s, p, static_cast<uint32_t>(hlgSystemGammaToIndex(x))),
                         "Set HLG System Gamma.");
        } else {
            checkMmError(MmCtrlSetHLGSystemGammaEnable(s, p, 0), "Set HLG System Gamma disabled.");
        }
    }
    if (MmCtrlSupportedHLGSystemGammaClipping(s, p) != 0)
        checkMmError(MmCtrlSetHLGSystemGammaClipping(s, p, hlgClippingOn(params["hlgClipping"]) ? 1 : 0),
                     "Set HLG Clipping.");
    if (MmCtrlSupportedLimited109Setting(s, p) != 0)
        checkMmError(MmCtrlSetLimited109Setting(s, p, static_cast<int32_t>(params["limited109Setting"].toInt64(0))),
                     "Set limited 109% setting.");
}

void setGains(std::string const& serial, std::string const& product, pocketjson::Value const& params) {
    // A non-empty gainMatrix wins over "gain"; only an empty or missing one is replaced by a
    // diagonal built from the three channel gains.
    std::vector<double> g = json::toDoubleVector(params["gainMatrix"]);
    if (g.empty()) {
        pocketjson::Value const& gain = params["gain"];
        BridgeCheckRequestCondition(gain.isObject(), "gain is invalid.");
        g = {json::toNumber(gain["red"]), 0, 0, 0, json::toNumber(gain["green"]), 0, 0, 0, json::toNumber(gain["blue"])};
    }
    // A partial gain matrix can't be made whole without guessing.
    BridgeCheckRequestCondition(g.size() >= 9, "gainMatrix is invalid.");
    std::vector<double> const e = json::toDoubleVector(params["emulationMatrix"]);
    BridgeCheckRequestCondition(e.size() >= 9, "emulationMatrix is invalid.");
    // With the gains on the left, each gain scales a row of the emulation matrix: red 0.5 times
    // the row 1, 0.5, 0 gives 0.5, 0.25, 0. Both size checks come first because Matrix is built
    // from a bare pointer.
    Matrix const m = Matrix(g.data()) * Matrix(e.data());
    pocketjson::Value matrix(pocketjson::Type::Array);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) matrix.push_back(pocketjson::Value(m(r, c)));
    setColorMatrixFromJson(serial, product, matrix);
}

pocketjson::Value getRgbGains(std::string const& serial, std::string const& product) {
    GainRange const r = readGainRange(serial, product);
    pocketjson::Value out(pocketjson::Type::Object);
    // Unsigned subtraction can't overflow, and a span of 0 is caught below before it becomes a
    // divisor. For a range of 0 to 1023, a raw 512 reads as 512 / 1023.
    uint32_t const span = static_cast<uint32_t>(r.upper) - static_cast<uint32_t>(r.lower);
    for (int32_t c = 0; c < 3; ++c) {
        uint32_t v = 0;
        checkMmError(MmCtrlGetGain(serial.c_str(), product.c_str(), &v, c), kGetGain[size_t(c)]);
        uint32_t const above = v - static_cast<uint32_t>(r.lower);
        out[kChannels[size_t(c)]] = span == 0 ? 0.0 : double(above) / (double(r.upper) - double(r.lower));
    }
    return out;
}

void setRgbGains(std::string const& serial, std::string const& product, pocketjson::Value const& gains) {
    GainRange const r = readGainRange(serial, product);
    std::array<uint32_t, 3> raw{};
    // All three values are converted before the first write. The writes then go red, green, blue,
    // and a failure stops there with the earlier channels already changed.
    for (size_t c = 0; c < 3; ++c) raw[c] = rawGain(r, json::toNumber(gains[kChannels[c]]));
    for (int32_t c = 0; c < 3; ++c)
        checkMmError(MmCtrlSetGain(serial.c_str(), product.c_str(), raw[size_t(c)], c), kSetGain[size_t(c)]);
}

// Gives the raw values setRgbGains would send, without sending them; the monitor is asked only for
// its range.
pocketjson::Value rgbGainsToRaw(std::string const& serial, std::string const& product, pocketjson::Value const& gains) {
    GainRange const r = readGainRange(serial, product);
    pocketjson::Value out(pocketjson::Type::Object);
    for (size_t c = 0; c < 3; ++c) out[kChannels[c]] = rawGain(r, json::toNumber(gains[kChannels[c]]));
    return out;
}

void setLimited109ForGamma(std::string const& serial, std::string const& product, int32_t gammaIndex) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (MmCtrlSupportedLimited109Setting(s, p) == 0 || MmCtrlSupportedFlavor(s, p) == 0) return;
    // The status of the next call is not checked. Starting from 2 means that if it leaves the
    // variable untouched, the function returns without changing the setting.
    int32_t flavor = 2;
    MmCtrlGetFlavor(s, p, &flavor);
    if (flavor == 2) return;
    checkMmError(MmCtrlSetLimited109Setting(s, p, gammaIndex >= 1 && gammaIndex <= 239 ? 1 : 0),
                 "Set limited 109 setting.");
}

}  // namespace tw7::monitor
