// A matrix/TRC display profile built in memory through IccWrap: header,
// texts, adaptation and white point, optional luminance, corrected colorants,
// tone curves and a linear video-card gamma table. The caller saves it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <pigment/pigment.h>

namespace tw::profile {

struct ToneCurveData {
    int32_t kind = 0;  // 0 single gamma, 1 table, 2 parametric (function type, g, a, b, c)
    std::array<double, 1024> values{};
    bool tenBit = false;  // tables: 1024 entries, else 256
};

struct ProfileOptions {
    int32_t version = 0x02200000;  // 0x02200000 version 2.2, anything else 4.2
    bool reflectBlackLevels = false;
    bool create3DLut = false;
    bool createLuminanceTag = false;
};

// The handle of the new profile, or 0 when any step failed (nothing stays
// open then; an unusable white fails before the profile is created). The colorants of red, green and blue are replaced by the
// corrected ones.
int32_t BuildDisplayProfile(colour& red, colour& green, colour& blue, colour const& white, colour const& black,
                            ToneCurveData const& redCurve, ToneCurveData const& greenCurve,
                            ToneCurveData const& blueCurve, std::string const& description,
                            ProfileOptions const& options, double pqFactor, bool pqAuto);

// The three tone-curve tags; the first failing IccWrap result, or 0.
int32_t WriteToneCurveTags(int32_t handle, ToneCurveData const& red, ToneCurveData const& green,
                           ToneCurveData const& blue);

// False for a white the writer refuses: not finite, without luminance, or no
// brighter than the black.
bool Usable(colour const& white, colour const& black);

// The maker's one-line notice for the current local year; empty when the
// local time cannot be read.
std::string CopyrightNotice();

}  // namespace tw::profile
