/*
 * Translates a calibration result between JSON and the library's result object, or the smaller
 * self-correction record where a monitor has only that. Reading, writing and clearing each ask for
 * self-calibration first and for self-correction second, so a monitor with both uses the former.
 * Readers fetch the current object and convert its colours; writers fill a newly created object or
 * record and hand it over in one checked call at the end. The colour tables drive both directions,
 * so a key and its getter and setter cannot drift apart. SelfCalHandle owns the object and
 * releases it when a check throws as well.
 */
#include "monitor/self_calibration_results.h"

#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "monitor/colour_json.h"
#include "monitor/mmc.h"
#include "monitor/self_calibration_handles.h"
#include "pigment/pigment.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {

namespace {

constexpr std::array<std::string_view, 2> kStandardModeSelfResultModels = {"TW2420S", "TW2730S"};
constexpr char kSetResult[] = "Set self calibration result.";
constexpr char kSetCorrection[] = "Set self correction result.";
constexpr char kCreate[] = "Create buffer for self calibration result.";

using ColourGetter = MmError (*)(MmCtrlSelfCalHandle, colour*);
using ColourSetter = MmError (*)(MmCtrlSelfCalHandle, colour const*);

// Ties one JSON key to the library getter and setter of the same colour.
struct ColourField {
    char const* key;
    ColourGetter get;
    ColourSetter set;
};

constexpr ColourField kColours[] = {
    {"white", MmCtrlSelfCalResultV5GetWhite, MmCtrlSelfCalResultV5SetWhite},
    {"red", MmCtrlSelfCalResultV5GetRed, MmCtrlSelfCalResultV5SetRed},
    {"green", MmCtrlSelfCalResultV5GetGreen, MmCtrlSelfCalResultV5SetGreen},
    {"blue", MmCtrlSelfCalResultV5GetBlue, MmCtrlSelfCalResultV5SetBlue},
};
// White has to stay first: the reader takes entry 0 separately for the limited109 luminance and
// loops from entry 1.
constexpr ColourField kLimited109Colours[] = {
    {"limited109White", MmCtrlSelfCalResultV5GetLimited109White, MmCtrlSelfCalResultV5SetLimited109White},
    {"limited109Red", MmCtrlSelfCalResultV5GetLimited109Red, MmCtrlSelfCalResultV5SetLimited109Red},
    {"limited109Green", MmCtrlSelfCalResultV5GetLimited109Green, MmCtrlSelfCalResultV5SetLimited109Green},
    {"limited109Blue", MmCtrlSelfCalResultV5GetLimited109Blue, MmCtrlSelfCalResultV5SetLimited109Blue},
};

// The getter fills in Y, x and y, and the conversion adds X, Y and Z in the same struct. The
// struct starts zeroed, so fields the getter leaves alone are not random.
colour readXyz(MmCtrlSelfCalHandle h, ColourGetter get) {
    colour c{};
    get(h, &c);
    Colour_Yxy2XYZ_UsingOneStruct(&c);
    return c;
}

// The JSON's X, Y and Z are converted in place before the setter sees them, because the object is
// kept in Y, x, y. A missing key arrives here as a null value.
void writeYxy(MmCtrlSelfCalHandle h, ColourSetter set, pocketjson::Value const& value) {
    colour c = colorFromJson(value);
    Colour_XYZ2Yxy_UsingOneStruct(&c);
    set(h, &c);
}

// Y cut to three decimals towards zero through a signed 32-bit integer; a
// value whose thousandfold that integer cannot hold (or NaN) is kept uncut
// rather than converted out of range.
double cutToThousandths(double y) {
    double const scaled = y * 1000.0;
    // The cast drops the fraction, so values up to one beyond each limit still fit: 2147483647.5
    // becomes 2147483647, while 2147483648 is already out. NaN fails both comparisons and counts
    // as out of range.
    bool const inRange = scaled > double(std::numeric_limits<int32_t>::min()) - 1.0 &&
                         scaled < double(std::numeric_limits<int32_t>::max()) + 1.0;
    // For example 0.12345 gives 123.45, then 123, then 0.123, and -0.0019 gives -1.9, then -1,
    // then -0.001.
    return inRange ? double(static_cast<int32_t>(scaled)) / 1000.0 : y;
}

// Serves both writing and clearing. The record is zeroed first, so bytes not assigned below reach
// the library as zero.
void storeCorrection(char const* s, char const* p, uint16_t error, double P, double Q, double R) {
    MmCtrlSelfCorrectionResult record;
    std::memset(&record, 0, sizeof record);
    record.error = error;
    record.P = P;
    record.Q = Q;
    record.R = R;
    checkMmError(MmCtrlSetSelfCorrectionResult(s, p, &record), kSetCorrection);
}

}  // namespace

pocketjson::Value getSelfCalibrationResult(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    pocketjson::Value out;
    if (MmCtrlSupportedSelfCalibration(s, p)) {
        // A null object throws with the text given here; otherwise the handle releases it on
        // leaving the block, also by exception.
        SelfCalHandle const handle(MmCtrlGetCurrentSelfCalResultV5(s, p), MmCtrlReleaseSelfCalResultV5,
                                   "Get self calibration result.");
        MmCtrlSelfCalHandle const h = handle.get();
        uint32_t error = 0;
        double luminance = 0;
        MmCtrlSelfCalResultV5GetError(h, &error);
        MmCtrlSelfCalResultV5GetLuminance(h, &luminance);
        out["error"] = error;
        out["luminance"] = luminance;
        for (ColourField const& f : kColours) out[f.key] = colorToJson(readXyz(h, f.get), "XYZxy");
        if (MmCtrlSupportedLimited109Setting(s, p)) {
            int32_t measuredBlack = 0;
            MmCtrlSelfCalResultV5GetHasMeasuredBlack(h, &measuredBlack);
            // Only exactly 1 counts as measured; other numbers read as false.
            out["hasMeasuredBlack"] = measuredBlack == 1;
            // White is read once because its Y is also reported as the limited109 luminance. That
            // key is derived on reading, and the setter ignores it.
            colour const white = readXyz(h, kLimited109Colours[0].get);
            out["limited109Luminance"] = white.Y;
            out[kLimited109Colours[0].key] = colorToJson(white, "XYZxy");
            for (size_t i = 1; i < std::size(kLimited109Colours); ++i)
                out[kLimited109Colours[i].key] = colorToJson(readXyz(h, kLimited109Colours[i].get), "XYZxy");
        }
        colour black{};
        MmCtrlSelfCalResultV5GetBlack(h, &black);
        // A black without positive Y, x and y yields no key at all. This hides the zero black of a
        // cleared result and keeps y = 0 out of the conversion, which divides by y. A stored Y of
        // 0.123 is reported, one of -0.001 is not.
        if (black.Y > 0 && black.x > 0 && black.y > 0) {
            Colour_Yxy2XYZ_UsingOneStruct(&black);
            out["black"] = colorToJson(black, "XYZxy");
        }
        // The index is reported on pre-V5 monitors only, matching the condition in the setter.
        if (!MmCtrlSupportedSelfCalibrationV5(s, p)) {
            uint32_t gammaIndex = 0;
            MmCtrlSelfCalResultV5GetTargetGammaIndex(h, &gammaIndex);
            out["gammaIndex"] = gammaIndex;
        }
        return out;
    }
    // With neither form supported, nothing is assigned and the result stays null.
    if (MmCtrlSupportedSelfCorrection(s, p)) {
        MmCtrlSelfCorrectionResult record;
        std::memset(&record, 0, sizeof record);
        checkMmError(MmCtrlGetSelfCorrectionResult(s, p, &record), "Get self correction result.");
        out["error"] = static_cast<uint32_t>(record.error);
        out["PQR"]["P"] = record.P;
        out["PQR"]["Q"] = record.Q;
        out["PQR"]["R"] = record.R;
    }
    return out;
}

void setSelfCalibrationResult(std::string const& serial, std::string const& product, pocketjson::Value const& r) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (MmCtrlSupportedSelfCalibration(s, p)) {
        // The object is a new one, not the monitor's current result, so a key missing from the
        // JSON is written as its default and does not keep the previous value.
        SelfCalHandle const handle(MmCtrlCreateSelfCalResultV5(s, p), MmCtrlReleaseSelfCalResultV5, kCreate);
        MmCtrlSelfCalHandle const h = handle.get();
        MmCtrlSelfCalResultV5SetError(h, r["error"].toUIntLow32(0));
        MmCtrlSelfCalResultV5SetLuminance(h, r["luminance"].toDouble(0.0));
        for (ColourField const& f : kColours) writeYxy(h, f.set, r[f.key]);
        colour black = colorFromJson(r["black"]);
        Colour_XYZ2Yxy_UsingOneStruct(&black);
        // The cut comes after the conversion, so x and y are still worked out from the full Y.
        // Cutting first would shift the chromaticity of a very dark black.
        black.Y = cutToThousandths(black.Y);
        MmCtrlSelfCalResultV5SetBlack(h, &black);
        if (!MmCtrlSupportedSelfCalibrationV5(s, p))
            MmCtrlSelfCalResultV5SetTargetGammaIndex(h, static_cast<uint32_t>(r["gammaIndex"].toInt64(0)));
        if (MmCtrlSupportedLimited109Setting(s, p)) {
            MmCtrlSelfCalResultV5SetHasMeasuredBlack(h, r["hasMeasuredBlack"].toBool(false) ? 1 : 0);
            for (ColourField const& f : kLimited109Colours) writeYxy(h, f.set, r[f.key]);
        }
        // This is the one checked call in the branch. If it fails, the exception leaves the
        // monitor's result as it was and the handle frees the object.
        checkMmError(MmCtrlSetCurrentSelfCalResultV5(s, p, h), kSetResult);
        return;
    }
    // The error has 16 bits here. One that does not fit, such as 70000, is stored as the default 0
    // and not wrapped to 4464.
    if (MmCtrlSupportedSelfCorrection(s, p))
        storeCorrection(s, p, r["error"].toUShort(0), r["PQR"]["P"].toDouble(0.0), r["PQR"]["Q"].toDouble(0.0),
                        r["PQR"]["R"].toDouble(0.0));
}

void clearSelfCalibrationResult(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (MmCtrlSupportedSelfCalibration(s, p)) {
        SelfCalHandle const handle(MmCtrlCreateSelfCalResultV5(s, p), MmCtrlReleaseSelfCalResultV5, kCreate);
        MmCtrlSelfCalHandle const h = handle.get();
        MmCtrlSelfCalResultV5SetError(h, MmCtrlSupportedSelfCalibrationV5(s, p) ? 0xFFFFFFFFu : 0x0000FFFFu);
        // A zero black is also what makes the reader leave out the "black" key after clearing.
        colour const zero{};
        for (ColourSetter set : {MmCtrlSelfCalResultV5SetRed, MmCtrlSelfCalResultV5SetBlue,
                                 MmCtrlSelfCalResultV5SetGreen, MmCtrlSelfCalResultV5SetWhite,
                                 MmCtrlSelfCalResultV5SetBlack})
            set(h, &zero);
        MmCtrlSelfCalResultV5SetLuminance(h, 0.0);
        // Set on V5 monitors too, unlike in the setter; the reader reports it on older ones only.
        MmCtrlSelfCalResultV5SetTargetGammaIndex(h, 0);
        if (MmCtrlSupportedLimited109Setting(s, p)) {
            MmCtrlSelfCalResultV5SetHasMeasuredBlack(h, 0);
            for (ColourField const& f : kLimited109Colours) f.set(h, &zero);
        }
        checkMmError(MmCtrlSetCurrentSelfCalResultV5(s, p, h), kSetResult);
        return;
    }
    // 0xFFFF fills the record's 16-bit error field, the counterpart of the all-ones error above.
    if (MmCtrlSupportedSelfCorrection(s, p)) storeCorrection(s, p, 0xFFFF, 0, 0, 0);
}

// Only the product name decides. It is compared as a whole, so a longer or shorter name that
// shares the beginning does not match.
bool hasStandardModeSelfResult(std::string const&, std::string const& product) {
    for (std::string_view model : kStandardModeSelfResultModels)
        if (model == product) return true;
    return false;
}

}  // namespace tw7::monitor
