/*
 * Collects the monitor's present settings into one JSON object. Brightness, contrast, colour
 * matrix, HLG and limited 109 % values are read inside one critical section, which is left before
 * the six-colour and LUT reads. The gains and the emulation matrix are both derived from a single
 * colour matrix. Each checked read ends the whole request when it fails, so no partly filled
 * object is returned.
 */
#include "monitor_parameter.h"

#include <algorithm>
#include <cmath>

#include "libmmc.h"
#include "libmmc_calibration.h"
#include "libmmc_colour_mode.h"
#include "libmmc_picture.h"
#include "monitor/colour_json.h"
#include "monitor/critical_section_shifter.h"
#include "monitor/front_lut.h"
#include "monitor/matrix.h"
#include "monitor/monitor_queries.h"
#include "monitor/six_colors.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

using SixRead = MmError (*)(char const*, char const*, MMC_6COLORS_VALUE*);
using RangeRead = MmError (*)(char const*, char const*, int32_t*, int32_t*);

// The caller passes a matching pair of value and range functions, since the values are normalized
// against that range. Separate texts tell a failed value read from a failed range read.
pocketjson::Value sixColors(std::string const& serial, std::string const& product, SixRead read, RangeRead range,
                            char const* readText, char const* rangeText) {
    MMC_6COLORS_VALUE values{};
    checkMmError(read(serial.c_str(), product.c_str(), &values), readText);
    SixColorsRange r;
    // The upper bound is passed before the lower one; swapping them would turn the range round.
    checkMmError(range(serial.c_str(), product.c_str(), &r.upper, &r.lower), rangeText);
    return normalizeSixColors(r, sixColorsToJson(values));
}

}  // namespace

pocketjson::Value getMonitorParameterJson(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    pocketjson::Value out;
    {
        ShifterGuard<CriticalSectionShifter> section(serial, product);
        uint32_t brightness = 0, contrast = 0;
        checkMmError(MmCtrlGetBrightnessForStep(s, p, &brightness), "Get brightness.");
        checkMmError(MmCtrlGetContrastForStep(s, p, &contrast), "Get contrast.");
        uint16_t count = 0;
        checkMmError(MmCtrlGetColorMatrixCount(s, p, &count), "Get color matrix count.");
        double a[9] = {};
        // Picks the middle matrix: a count of 3 gives index 1, 4 also gives 1, and 5 gives 2. A
        // count of 0 gives index 0, because signed division rounds -1 / 2 towards zero.
        checkMmError(MmCtrlGetColorMatrix32(s, p, uint32_t((int32_t(count) - 1) / 2), a), "Get color matrix.");
        // A channel's gain is the sum of its three coefficients.
        double const gains[3] = {a[0] + a[1] + a[2], a[3] + a[4] + a[5], a[6] + a[7] + a[8]};
        // Multiplying by the inverse diagonal from the left divides each row by its gain, which
        // separates the gain from the colour mixing. A row of 0.72, 0.06, 0.02 has gain 0.8 and
        // becomes 0.9, 0.075, 0.025.
        Matrix const emulation = Matrix::diagonal(gains[0], gains[1], gains[2]).inverse() * Matrix(a);
        out["brightness"] = int64_t(brightness);
        out["contrast"] = int64_t(contrast);
        // For these models the contrast stored above is replaced by the step scaled with the
        // largest gain, rounded to the nearest integer: 80 * 0.92 = 73.6 gives 74.
        if (isG5Model(product)) {
            double const largest = std::max({gains[0], gains[1], gains[2]});
            out["contrast"] = int64_t(std::floor(contrast * largest + 0.5));
        }
        out["gain"]["red"] = gains[0];
        out["gain"]["green"] = gains[1];
        out["gain"]["blue"] = gains[2];
        pocketjson::Value matrix;
        matrix.setType(pocketjson::Type::Array);
        // Flattens the matrix to nine numbers, row by row.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) matrix.push_back(emulation(r, c));
        out["emulationMatrix"] = matrix;
        // Both HLG keys are absent when the monitor lacks the feature. When it is supported but
        // switched off, they are present as 0 and false.
        if (MmCtrlSupportedHLGSystemGamma(s, p)) {
            int32_t enabled = 0, clipping = 0;
            uint32_t code = 0;
            checkMmError(MmCtrlGetHLGSystemGammaEnable(s, p, &enabled), "Get HLG System Gamma Enable.");
            double gamma = 0;
            bool clipped = false;
            if (enabled) {
                checkMmError(MmCtrlGetHLGSystemGamma(s, p, &code), "Get HLG System Gamma.");
                if (MmCtrlSupportedHLGSystemGammaClipping(s, p)) {
                    checkMmError(MmCtrlGetHLGSystemGammaClipping(s, p, &clipping), "Get HLG System Gamma Clipping.");
                    clipped = clipping == 1;
                }
                // Codes 0 to 5 stand for gamma 1.0 to 1.5 in steps of 0.1, so code 3 gives 1.3. A
                // higher code leaves gamma at 0.
                if (code <= 5) gamma = 1.0 + 0.1 * code;
            }
            out["hlgSystemGamma"] = gamma;
            out["hlgClipping"] = clipped;
        }
        // Stays 0 without support, so the key is always in the answer.
        int32_t limited = 0;
        if (MmCtrlSupportedLimited109Setting(s, p))
            checkMmError(MmCtrlGetLimited109Setting(s, p, &limited), "Get limited 109% setting at mode.");
        out["limited109Setting"] = int64_t(limited);
        // Ends the section on the normal path; a failed check above skips this line and leaves the
        // scope through the guard.
        section.leave();
    }
    out["hue"] = sixColors(serial, product, MmCtrlGet6ColorsAllHue2, MmCtrlGetRange6ColorsHue2, "Get 6 colors hue.",
                           "Get 6 colors hue range.");
    out["saturation"] = sixColors(serial, product, MmCtrlGet6ColorsAllSaturation2, MmCtrlGetRange6ColorsSaturation2,
                                  "Get 6 colors saturation.", "Get 6 colors saturation range.");
    // Without lightness support the six colours are still answered, each as 0, so a reader finds
    // the "lightness" key either way.
    if (MmCtrlSupported6ColorsLightness(s, p)) {
        out["lightness"] = sixColors(serial, product, MmCtrlGet6ColorsAllLightness, MmCtrlGetRange6ColorsLightness,
                                     "Get 6 colors lightness.", "Get 6 colors lightness range.");
    } else {
        pocketjson::Value zeros;
        for (char const* c : {"red", "green", "blue", "cyan", "magenta", "yellow"}) zeros[c] = int64_t(0);
        out["lightness"] = zeros;
    }
    out["lut"] = getFrontLut(serial, product, -1);
    return out;
}

}  // namespace tw7::monitor
