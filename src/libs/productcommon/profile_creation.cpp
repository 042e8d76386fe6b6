/*
 * Turns the XML descriptions of a monitor's colours, profile policy and mode settings into an ICC
 * display profile saved at a path. The two exported entry points reduce their settings XML to a
 * few values (HLG gamma, PQ luminance, PQ auto, limited range) and pass them to
 * CreateProfileFromData. That function parses data and policy, builds one tone curve per channel,
 * creates the profile, adds emulation tags for HLG and saves. Failures are either returned as
 * codes or thrown by fail, so the entry points and CreateProfileFromData run their work inside
 * CatchProfileErrors.
 */
#include "profile_creation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <libmimic.h>

#include "buffer.h"
#include "monitorinfo/parameter_setting.h"
#include "monitorinfo/profile_policy.h"
#include "monitorinfo/target_setting.h"
#include "productcommon/twcommon.h"
#include "profile_internal.h"

namespace tw::profile {

namespace {

constexpr double kMicro = 1000000.0;
// The patch count, the patch list and the appended tags must use this same grid, since the
// computed results are passed on in patch order.
constexpr int32_t kEmulationGrid[3] = {33, 33, 33};

// Converts millionths to units, so 250000000 becomes 250.0. A list with fewer than three entries
// gives a zero colour instead of an error; entries after the third are ignored.
colour fromList(std::vector<uint32_t> const& list) {
    colour c{};
    if (list.size() >= 3) {
        c.X = list[0] / kMicro;
        c.Y = list[1] / kMicro;
        c.Z = list[2] / kMicro;
    }
    return c;
}

[[noreturn]] void fail(IccProfError code) { throw code; }

}  // namespace

ColourSet GetMeasuredXYZ(ProfileData const& data) {
    ColourSet s;
    s.red = fromList(data.measured.red);
    s.green = fromList(data.measured.green);
    s.blue = fromList(data.measured.blue);
    s.white = fromList(data.measured.white);
    s.black = fromList(data.measured.black);
    return s;
}

// Only four colours are read here; black stays as ColourSet initialises it, which matters to
// callers that reflect the black level.
ColourSet GetLimited109XYZ(ProfileData const& data) {
    ColourSet s;
    s.red = fromList(data.limited109.red);
    s.green = fromList(data.limited109.green);
    s.blue = fromList(data.limited109.blue);
    s.white = fromList(data.limited109.white);
    return s;
}

std::vector<double> LutAsDoubles(ProfileData::TargetCurve const& curve) {
    std::vector<double> out;
    out.reserve(curve.lut.size());
    for (uint32_t v : curve.lut) out.push_back(v / kMicro);
    return out;
}

// Gives the light for one step of a curve with even steps in L* between black and white, scaled so
// that black is 0 and white is 1. For white 100, black 0, step 1 of 2, l is 50, y is 100 * (66 /
// 116)^3 = 18.4 and the result 0.184.
double LStarCurveValue(double whiteY, double blackY, int32_t step, int32_t count) {
    // The ends are returned exactly, free of the rounding in the round trip through Lab.
    if (step == 0) return 0;
    if (step == count) return 1;
    colour white{}, black{}, lab{};
    // Black and white share the D50 chromaticity, so only their luminance tells them apart.
    white.X = 0.9642 * whiteY;
    white.Y = whiteY;
    white.Z = 0.8249 * whiteY;
    black.X = 0.9642 * blackY;
    black.Y = blackY;
    black.Z = 0.8249 * blackY;
    Colour_XYZ2Lab(&lab, &white, &white);
    double const lw = lab.L;
    lab = colour{};
    Colour_XYZ2Lab(&lab, &black, &white);
    double const lb = lab.L;
    double const l = ((count - step) * lb + step * lw) / count;
    // Inverse of the L* formula: the cube law above the threshold and the straight segment below
    // it.
    double const y = l > 7.9996247999999985 ? whiteY * std::pow((l + 16) / 116, 3) : whiteY * l / 903.3;
    return (y - blackY) / (whiteY - blackY);
}

// Fills out for one channel: kind 0 is a plain gamma, 1 a sampled table, 2 a parametric curve.
// Kinds 0 and 2 accept only a "Formula" curve, since they need a gamma; a table can also come from
// "Lut" or "LStar". An unsuitable combination throws IccProfErrBadValue.
void BuildToneCurve(ProfileData::TargetCurve const& curve, double whiteY, double blackY, bool reflect,
                    int32_t kind, bool tenBitLut, ToneCurveData& out) {
    // e is the black level as a share of white, and f squeezes the curve into what remains above
    // it. Black 0.5 and white 100 give e = 0.005 and f = 0.995. Without reflect, e is 0 and the
    // curve is unchanged.
    double const e = reflect && whiteY != 0 ? blackY / whiteY : 0.0;
    double const f = 1 - e;
    double const gamma = curve.formula / kMicro;
    out.tenBit = false;
    // A plain gamma has no room for an offset, so reflect has no effect on this kind.
    if (kind == 0) {
        if (curve.type != "Formula") fail(IccProfErrBadValue);
        out.kind = 0;
        out.values[0] = gamma;
        return;
    }
    if (kind == 2) {
        if (curve.type != "Formula") fail(IccProfErrBadValue);
        out.kind = 2;
        out.values[0] = 2;
        out.values[1] = gamma;
        out.values[2] = f;
        out.values[3] = 0;
        out.values[4] = e;
        return;
    }
    if (kind != 1) fail(IccProfErrBadValue);
    out.kind = 1;
    std::vector<double> lut;
    if (curve.type == "Lut") {
        lut = LutAsDoubles(curve);
        // 1024 entries are accepted only in ten-bit mode, 256 in both modes.
        if (lut.size() != 256 && !(tenBitLut && lut.size() == 1024)) fail(IccProfErrBadValue);
        // A 256-entry table is not stretched in ten-bit mode: it is stored as it is, and
        // out.tenBit stays false so that the flag agrees with the number of values filled.
        if (tenBitLut && lut.size() == 256) {
            for (int i = 0; i < 256; ++i) out.values[i] = f * lut[i] + e;
            return;
        }
    } else if (curve.type != "Formula" && curve.type != "LStar") {
        fail(IccProfErrBadValue);
    }
    // n is the last index, not the count. A "Lut" curve that gets here has exactly n + 1 entries,
    // so lut[i] stays in range.
    int const n = tenBitLut ? 1023 : 255;
    for (int i = 0; i <= n; ++i) {
        double a = 0;
        if (curve.type == "Formula") a = std::pow(static_cast<double>(i) / n, gamma);
        else if (curve.type == "Lut") a = lut[i];
        else a = LStarCurveValue(whiteY, blackY, i, n);
        // With gamma 2.2, n = 255, i = 128 and e = 0.005, a is 0.2195 and the stored value 0.2234.
        out.values[i] = f * a + e;
    }
    out.tenBit = tenBitLut;
}

// Any other text, "PQ_Auto" included, gives 0, which PqFactor maps to 1.0.
uint32_t PqClippingLuminance(std::string const& text) {
    if (text == "PQ_300") return 300;
    if (text == "PQ_500") return 500;
    if (text == "PQ_1000") return 1000;
    if (text == "PQ_4000") return 4000;
    if (text == "PQ_10000") return 10000;
    return 0;
}

// 10000 and 0 both take the default, so the profile is built with factor 1.0 for the highest
// clipping level, for auto and for curves that are not PQ.
double PqFactor(uint32_t pqLuminance) {
    switch (pqLuminance) {
        case 300: return 33.078478544461305;
        case 500: return 19.845896448873894;
        case 1000: return 9.921321198668146;
        case 4000: return 2.4848815951910734;
        default: return 1.0;
    }
}

// HLG signal to scene light, both 0 to 1. The two branches meet at signal 0.5, where each gives
// 1/12; the min keeps rounding from pushing the top above 1.
double HlgInverseOetf(double signal) {
    constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
    if (signal <= 0) return 0;
    if (signal <= 0.5) return signal * signal / 3;
    return std::min(1.0, (std::exp((signal - c) / a) + b) / 12);
}

// Predicts what an HLG display shows for RGB patches given as triples from 0 to 255. The result
// holds five values per patch: X, Y, Z scaled by the white's luminance, then x and y.
std::vector<double> ComputeHlgPatchColours(ColourSet const& colours, double hlgGamma, double const* patches,
                                           int32_t count, bool reflect) {
    // Working copies, because the conversion is done in place while colours must keep its XYZ
    // values for the scaling below.
    colour r = colours.red, g = colours.green, b = colours.blue, w = colours.white;
    if (Colour_XYZ2Yxy_UsingOneStruct(&r) != COLOUR_OK || Colour_XYZ2Yxy_UsingOneStruct(&g) != COLOUR_OK ||
        Colour_XYZ2Yxy_UsingOneStruct(&b) != COLOUR_OK || Colour_XYZ2Yxy_UsingOneStruct(&w) != COLOUR_OK)
        fail(IccProfErrBadValue);
    ColourMatrix* matrix = nullptr;
    if (COLOUR_Get_hMatrix(&matrix, COLOUR_MATRIX_RGB_TO_XYZ, r.x, r.y, g.x, g.y, b.x, b.y, w.x, w.y) != COLOUR_OK)
        fail(IccProfErrBadValue);
    // Releases the matrix on every way out, including the throw from fail inside the patch loop.
    struct MatrixGuard {
        ColourMatrix*& m;
        ~MatrixGuard() { Colour_ReleaseMatrix(&m); }
    } guard{matrix};

    double const offset = reflect && colours.white.Y != 0 ? colours.black.Y / colours.white.Y : 0.0;
    std::vector<double> table(1024);
    // The black offset is applied to the light of each channel here, before the system gamma, so
    // it passes through the power function too.
    for (int i = 0; i < 1024; ++i) table[i] = HlgInverseOetf(i / 1023.0) * (1 - offset) + offset;

    std::vector<double> out(static_cast<size_t>(count) * 5);
    for (int32_t p = 0; p < count; ++p) {
        double e[3], f[3];
        for (int c = 0; c < 3; ++c) {
            double const v = std::clamp(patches[p * 3 + c], 0.0, 255.0);
            // Rounds to the nearest of 1024 entries: 128 becomes 513.5 and picks entry 514. The
            // clamp above keeps the index between 0 and 1023.
            e[c] = 12 * table[static_cast<size_t>(std::trunc(v / 255 * 1023 + 0.5))];
        }
        // The system gamma acts on the luminance ys and scales the three channels alike, which
        // preserves their ratios. Full white has e = 12 and ys = 12, so f is 1; with gamma 1.2, a
        // grey with e = 1 gives 1 / 12^1.2 = 0.051. A zero ys would divide by zero, so it yields
        // black.
        double const ys = 0.2627 * e[0] + 0.678 * e[1] + 0.0593 * e[2];
        for (int c = 0; c < 3; ++c)
            f[c] = ys != 0 ? e[c] / ys * std::pow(ys, hlgGamma) / std::pow(12.0, hlgGamma) : 0.0;
        double X = 0, Y = 0, Z = 0;
        if (COLOUR_ConvUsingMatrix(&X, &Y, &Z, matrix, f[0], f[1], f[2]) != COLOUR_OK) fail(IccProfErrBadValue);
        double* o = out.data() + static_cast<size_t>(p) * 5;
        o[0] = X * colours.white.Y;
        o[1] = Y * colours.white.Y;
        o[2] = Z * colours.white.Y;
        double const sum = X + Y + Z;
        // Zero light has no chromaticity of its own: it keeps the white's.
        o[3] = sum != 0 ? X / sum : w.x;
        o[4] = sum != 0 ? Y / sum : w.y;
    }
    return out;
}

// An hlgGamma of 0 means no HLG tags, and limited109 is only a preference. A missing or unknown
// profile version or tone curve name is refused as IccProfErrBadValue before a profile handle
// exists.
int32_t CreateProfileFromData(std::string const& profileDataXml, std::string const& policyXml,
                              std::string const& path, double hlgGamma, bool tenBitLut, bool limited109,
                              uint32_t pqLuminance, bool pqAuto) {
    return CatchProfileErrors([&]() -> int32_t {
        ProfileData data;
        data.fromXMLString(profileDataXml);
        ProfilePolicy policy;
        policy.fromXMLString(policyXml);

        ProfileOptions options;
        std::string const version = policy.profileVersion.present ? policy.profileVersion.value : std::string();
        if (version == "2.2") options.version = 0x02200000;
        else if (version == "4.2") options.version = 0x04200000;
        else return IccProfErrBadValue;
        options.reflectBlackLevels = policy.reflectBlackLevels.present && policy.reflectBlackLevels.value;
        options.create3DLut = policy.create3DLut.present && policy.create3DLut.value;
        options.createLuminanceTag = policy.createLuminanceTag.present && policy.createLuminanceTag.value;

        std::string const toneCurve = policy.toneCurve.present ? policy.toneCurve.value : std::string();
        int32_t kind;
        if (toneCurve == "Gamma value") kind = 0;
        else if (toneCurve == "LUT") kind = 1;
        else if (toneCurve == "Parametric") kind = 2;
        else return IccProfErrBadValue;

        // Falls back to the measured colours when limited values are wanted but the data has none.
        ColourSet const colours = limited109 && data.limited109.present ? GetLimited109XYZ(data) : GetMeasuredXYZ(data);

        ToneCurveData red, green, blue;
        // The curves are built before the white is tested, so a bad curve is reported ahead of a
        // bad white.
        BuildToneCurve(data.redTargetCurve, colours.white.Y, colours.black.Y, options.reflectBlackLevels, kind,
                       tenBitLut, red);
        BuildToneCurve(data.greenTargetCurve, colours.white.Y, colours.black.Y, options.reflectBlackLevels, kind,
                       tenBitLut, green);
        BuildToneCurve(data.blueTargetCurve, colours.white.Y, colours.black.Y, options.reflectBlackLevels, kind,
                       tenBitLut, blue);

        // Nothing is written for a white the writer cannot use: without
        // luminance it fails as the writer does, no brighter than the black it
        // is invalid data.
        if (!Usable(colours.white, colours.black)) {
            bool const dark = std::fabs(colours.white.Y) < std::numeric_limits<double>::epsilon();
            return dark ? IccProfErrFailed : IccProfErrBadValue;
        }

        // The builder works on a copy, so the HLG step below still sees the colours as they were
        // read.
        ColourSet copy = colours;
        std::string const description = data.description.present ? data.description.value : std::string();
        int32_t const handle = BuildDisplayProfile(copy.red, copy.green, copy.blue, copy.white, copy.black, red,
                                                   green, blue, description, options, PqFactor(pqLuminance), pqAuto);
        if (handle == 0) return IccProfErrFailed;
        // Placed right after the zero check so that the early returns below, and a throw from the
        // HLG computation, do not leave the handle open.
        HandleGuard guard(handle);

        if (hlgGamma > 0) {
            int32_t count = 0;
            // The count sizes the patch buffer, three values per patch, so it has to be asked for
            // before the list.
            if (LIBMIMIC_DevEmu_GetNumPatch(kEmulationGrid, 0, &count) != LIBMIMIC_OK || count <= 0)
                return IccProfErrFailed;
            std::vector<double> patches(static_cast<size_t>(count) * 3);
            if (LIBMIMIC_DevEmu_GetPatchList(kEmulationGrid, 0, patches.data(), count) != LIBMIMIC_OK)
                return IccProfErrFailed;
            std::vector<double> const results =
                ComputeHlgPatchColours(colours, hlgGamma, patches.data(), count, options.reflectBlackLevels);
            LIBMIMIC_DevEmu_AppendLUTBaseTag(handle, kEmulationGrid, kEmulationGrid, 0, kEmulationGrid,
                                             results.data(), count);
            LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData(handle, 0, kEmulationGrid, results.data(), count, 0, 0);
            if (tenBitLut) {
                // A failure here returns before the save, so no file is written by this call.
                if (int32_t r = WriteToneCurveTags(handle, red, green, blue)) return r;
            }
        }
        return IccProfSave(handle, path.c_str());
    });
}

// The transfer function is decided by the red channel's type alone. Null XML texts are treated as
// empty ones, but a null path has to be refused first because it is turned into a std::string
// further down.
IccProfError CreateICCProfileForCAL(char const* path, char const* profileDataXml, char const* profilePolicyXml,
                                    char const* targetSettingXml, int tenBitLut) {
    return CatchProfileErrors([&]() -> int32_t {
        if (!path) return IccProfErrFailed;
        TargetSetting target;
        target.fromXMLString(TextOrEmpty(targetSettingXml));
        std::string const& t = target.gamma.red.type;
        // The system gamma is stored in hundredths: 120 becomes 1.2.
        double const hlgGamma = t == "HLG" ? target.gamma.hlgSystemGamma / 100.0 : 0.0;
        uint32_t const pqLuminance = t == "PQ" ? PqClippingLuminance(target.gamma.pqHlgClipping) : 0;
        bool const pqAuto = t == "PQ" && target.gamma.pqHlgClipping == "PQ_Auto";
        bool const limited109 = target.optimizeForLimited109.present && target.optimizeForLimited109.value == "true";

        std::string dataXml = TextOrEmpty(profileDataXml);
        TargetSetting::Gamut const& g = target.gamut;
        // With clipping on and six non-zero coordinates, the target's primaries take the place of
        // the measured ones, while white and black remain as measured. The data goes through XML
        // again because CreateProfileFromData takes text.
        if (g.redX && g.redY && g.greenX && g.greenY && g.blueX && g.blueY && g.gamutClipping == 1) {
            ProfileData data;
            data.fromXMLString(dataXml);
            colour primaries[3]{};
            uint32_t const xy[3][2] = {{g.redX, g.redY}, {g.greenX, g.greenY}, {g.blueX, g.blueY}};
            for (int i = 0; i < 3; ++i) {
                // The target gives chromaticities only, in ten-thousandths (6400 is 0.64), so the
                // three primaries get the same Y to make the conversion to XYZ possible.
                primaries[i].Y = 100;
                primaries[i].x = xy[i][0] / 10000.0;
                primaries[i].y = xy[i][1] / 10000.0;
                Colour_Yxy2XYZ_UsingOneStruct(&primaries[i]);
            }
            ColourSet const measured = GetMeasuredXYZ(data);
            data.setMeasuredXYZ(primaries[0], primaries[1], primaries[2], measured.white, measured.black);
            std::string const printed = data.toXMLString(true);
            // If printing yields nothing, the caller's original data is used.
            if (!printed.empty()) dataXml = printed;
        }
        return static_cast<IccProfError>(CreateProfileFromData(dataXml, TextOrEmpty(profilePolicyXml), path, hlgGamma,
                                                               tenBitLut != 0, limited109, pqLuminance, pqAuto));
    });
}

// Differs from the CAL variant in that primaries are not replaced and limited values are not
// requested. HLG and PQ are recognised only when the gamma type is "Fixed"; other types leave both
// off.
IccProfError CreateICCProfileForSTD(char const* path, char const* profileDataXml, char const* profilePolicyXml,
                                    char const* parameterSettingXml, int tenBitLut) {
    return CatchProfileErrors([&]() -> int32_t {
        if (!path) return IccProfErrFailed;
        ParameterSetting parameter;
        parameter.fromXMLString(TextOrEmpty(parameterSettingXml));
        double hlgGamma = 0;
        uint32_t pqLuminance = 0;
        bool pqAuto = false;
        if (parameter.gamma.type == "Fixed") {
            if (parameter.gamma.fixed == "HLG") hlgGamma = parameter.gamma.hlgSystemGamma / 100.0;
            if (parameter.gamma.fixed == "PQ") {
                pqLuminance = PqClippingLuminance(parameter.gamma.pqHlgClipping);
                pqAuto = parameter.gamma.pqHlgClipping == "PQ_Auto";
            }
        }
        return static_cast<IccProfError>(CreateProfileFromData(TextOrEmpty(profileDataXml),
                                                               TextOrEmpty(profilePolicyXml), path, hlgGamma,
                                                               tenBitLut != 0, false, pqLuminance, pqAuto));
    });
}

}  // namespace tw::profile
