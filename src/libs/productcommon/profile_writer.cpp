#include "profile_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include <iccwrap/IccWrap.h>

#include "geometry.h"
#include "profile_internal.h"

namespace tw::profile {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// The tolerance is absolute, about 2.2e-16, whatever the size of the values compared. NaN yields
// false here, which is why Usable tests for finite values first.
bool isZero(double v) { return std::fabs(v) < kEpsilon; }

// Any non-zero IccWrap result ends the build.
struct BuildFailed {
    int32_t code;
};

void check(IccProfError result) {
    if (result != IccProfSuccess) throw BuildFailed{result};
}

using TrcGamma = IccProfError (*)(int32_t, double);
using TrcEntries = IccProfError (*)(int32_t, int32_t, double const*);
using TrcParam = IccProfError (*)(int32_t, uint32_t, double const*);

// The three function pointers select the channel, so one switch serves red, green and blue. A
// table sends 1024 or 256 entries, both within the fixed array of 1024 values; an unknown kind
// becomes an error result without touching the profile.
IccProfError writeCurve(int32_t handle, ToneCurveData const& curve, TrcGamma gamma, TrcEntries entries,
                        TrcParam param) {
    switch (curve.kind) {
        case 0: return gamma(handle, curve.values[0]);
        case 1: return entries(handle, curve.tenBit ? 1024 : 256, curve.values.data());
        case 2: {
            double const params[4] = {curve.values[1], curve.values[2], curve.values[3], curve.values[4]};
            return param(handle, 2, params);
        }
        default: return IccProfErrBadValue;
    }
}

}  // namespace

bool Usable(colour const& white, colour const& black) {
    for (double v : {white.X, white.Y, white.Z, black.X, black.Y, black.Z})
        if (!std::isfinite(v)) return false;
    if (isZero(white.X) && isZero(white.Y) && isZero(white.Z)) return false;
    // Equality is refused too: it would make the black ratio o equal to 1, and the matrix t in
    // BuildDisplayProfile cannot be inverted there.
    return !isZero(white.Y) && white.Y > black.Y;
}

std::string CopyrightNotice() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return std::string();
    char text[96];
    std::snprintf(text, sizeof text, "Copyright (c) %04d Mirelo Inc.", local.tm_year + 1900);
    return text;
}

int32_t WriteToneCurveTags(int32_t handle, ToneCurveData const& red, ToneCurveData const& green,
                           ToneCurveData const& blue) {
    // A non-zero result stops the sequence, so a failure on green leaves the red tag already
    // written and blue untouched.
    if (IccProfError r = writeCurve(handle, red, IccProfSetRedTRCtagGamma, IccProfSetRedTRCtagEntries,
                                    IccProfSetRedTRCtagParam))
        return r;
    if (IccProfError r = writeCurve(handle, green, IccProfSetGreenTRCtagGamma, IccProfSetGreenTRCtagEntries,
                                    IccProfSetGreenTRCtagParam))
        return r;
    return writeCurve(handle, blue, IccProfSetBlueTRCtagGamma, IccProfSetBlueTRCtagEntries,
                      IccProfSetBlueTRCtagParam);
}

int32_t BuildDisplayProfile(colour& red, colour& green, colour& blue, colour const& white, colour const& black,
                            ToneCurveData const& redCurve, ToneCurveData const& greenCurve,
                            ToneCurveData const& blueCurve, std::string const& description,
                            ProfileOptions const& options, double pqFactor, bool pqAuto) {
    // Refused before anything is created: a white without luminance (or no
    // brighter than the black) cannot normalise the colorants and the curves,
    // which would carry NaN or infinity into the tags.
    if (!Usable(white, black)) return 0;
    int32_t handle = 0;
    try {
        std::string const copyright = CopyrightNotice();
        // No handle has been created yet, so a plain return needs no cleanup.
        if (copyright.empty()) return 0;
        check(IccProfCreate(&handle));
        // The guard must follow the successful create directly: a throw from any later check
        // unwinds through it before the catch below returns 0.
        HandleGuard guard(handle);

        check(IccProfSetCMMType(handle, IccProfStrToSig("MSFT")));
        check(IccProfSetPlatform(handle, IccProfStrToSig("MSFT")));
        check(IccProfSetProfClass(handle, IccProfStrToSig("mntr")));
        check(IccProfSetColorSpace(handle, IccProfStrToSig("RGB ")));
        check(IccProfSetPCS(handle, IccProfStrToSig("XYZ ")));
        check(IccProfSetCurrentDateTime(handle));
        check(IccProfSetFlags(handle, 0, 0));
        check(IccProfSetManufacturer(handle, IccProfStrToSig("Mrlo")));
        check(IccProfSetModel(handle, 0));
        check(IccProfSetAttributes(handle, 0, 0, 0, 0));
        check(IccProfSetRenderingIntent(handle, 0));
        check(IccProfSetCreator(handle, IccProfStrToSig("Mrlo")));

        // Version 2.2 takes one description without a language, while the other branch stores the
        // same description under two language and country pairs.
        if (options.version == 0x02200000) {
            check(IccProfSetVersion(handle, 2.2));
            check(IccProfV2SetDESCtag(handle, description.c_str()));
            check(IccProfV2SetCPRTtag(handle, copyright.c_str()));
        } else {
            check(IccProfSetVersion(handle, 4.2));
            check(IccProfV4SetDESCtagUTF8(handle, kLangEn, kCountryUS, description.c_str()));
            check(IccProfV4SetDESCtagUTF8(handle, kLangJa, kCountryJP, description.c_str()));
            check(IccProfV4SetCPRTtag(handle, kLangEn, kCountryUS, copyright.c_str()));
        }

        double chad[9] = {};
        check(IccProfGetChromaticAdaptationTransformsByBradford(white.X, white.Y, white.Z, chad));
        check(IccProfSetCHADtag(handle, chad));
        // The white point tag holds the fixed D50 white of the connection space; the measured
        // white enters through the adaptation matrix just above.
        check(IccProfSetWTPTtag(handle, 0.9642, 1.0, 0.8249));

        if (options.createLuminanceTag) {
            double y = 10000;
            // A factor of 0 means no scaling. For example, a white of 1000 with a factor of 33.08
            // gives 33080, which is capped to 32767; pqAuto skips all of this and keeps 10000.
            if (!pqAuto) y = std::min(pqFactor != 0 ? white.Y * pqFactor : white.Y, 32767.0);
            check(IccProfSetLUMItag(handle, 0, y, 0));
        }

        double const yw = white.Y;
        double o = 0;
        // This is the black's share of the white, such as 0.2 / 200 = 0.001. A negative black
        // reading is clamped to 0, which turns t below into the identity and the correction into a
        // no-op.
        if (options.reflectBlackLevels && !isZero(yw)) o = std::max(0.0, black.Y / yw);
        colour* const primaries[3] = {&red, &green, &blue};
        Matrix p(3, 3);
        for (int j = 0; j < 3; ++j) {
            p.at(0, j) = primaries[j]->X;
            p.at(1, j) = primaries[j]->Y;
            p.at(2, j) = primaries[j]->Z;
        }
        Matrix v(3, 1);
        // The target is raised by 1 + 2 o because multiplying by the inverse of t later divides
        // the sum of the colorants by the same amount. With o = 0.001 and a white Y of 200, the
        // columns of q add up to 200.4 and those of k to 200 again.
        v.at(0, 0) = white.X * (1 + 2 * o);
        v.at(1, 0) = white.Y * (1 + 2 * o);
        v.at(2, 0) = white.Z * (1 + 2 * o);
        // These are the weights that make the three primaries add up to v. They absorb the
        // incoming scale of each primary, so only the ratios of its X, Y and Z matter.
        Matrix const s = p.inverse() * v;
        Matrix q = p;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) q.at(i, j) *= s.at(j, 0);
        Matrix t(3, 3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t.at(i, j) = i == j ? 1 : o;
        // Solves k * t = q: a colorant in k plus o times the other two equals the matching column
        // of q, so the black contribution of the other channels is taken out.
        Matrix const k = q * t.inverse();
        bool allZero = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) allZero = allZero && isZero(k.at(i, j));
        if (allZero) throw BuildFailed{IccProfErrBadValue};
        // From here on the caller's colours hold the corrected values, even if a later step fails
        // and 0 is returned.
        for (int j = 0; j < 3; ++j) {
            primaries[j]->X = k.at(0, j);
            primaries[j]->Y = k.at(1, j);
            primaries[j]->Z = k.at(2, j);
        }

        using XyzSetter = IccProfError (*)(int32_t, double, double, double);
        XyzSetter const setters[3] = {IccProfSetRedXYZtag, IccProfSetGreenXYZtag, IccProfSetBlueXYZtag};
        for (int j = 0; j < 3; ++j) {
            double x = 0, y = 0, z = 0;
            // The adapted result goes into locals, so the tags receive adapted colorants while the
            // caller keeps the corrected but unadapted ones.
            check(IccProfMeasuredXYZToAdaptedXYZByBradford(primaries[j]->X, primaries[j]->Y, primaries[j]->Z, 0, 0,
                                                           0, white.X, white.Y, white.Z, &x, &y, &z));
            check(setters[j](handle, x, y, z));
        }

        check(static_cast<IccProfError>(WriteToneCurveTags(handle, redCurve, greenCurve, blueCurve)));
        check(IccProfSetVCGTTagLiner(handle));
        // Ownership passes to the caller here; without the release the guard would close the
        // profile on return.
        return guard.release();
    } catch (BuildFailed const&) {
        return 0;
    }
}

}  // namespace tw::profile
