/*
 * Builds the profile data XML of a colour mode from the settings XML and from what the monitor
 * reports through libmmc. For a standard mode the entry is found by index, then white, primaries
 * and tone curve are derived in that order, and the primaries are scaled so that they add up to
 * the white. A white or gamut text without a known standard falls back to the monitor's own
 * chromaticity, while an unknown gamma fails. A sync signal mode gets a description and no
 * measured data. Helpers report failure by throwing, so they have to run inside
 * CatchProfileErrors, as both entry points do.
 */
#include "profile_data_modes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <libmmc.h>
#include <libmmc_colour_mode.h>
#include <libmmc_correlation.h>
#include <libmmc_picture.h>
#include <libmmc_queries.h>
#include <pigment/pigment.h>

#include "buffer.h"
#include "geometry.h"
#include "monitorinfo/profile_data.h"
#include "productcommon/twcommon.h"
#include "profile_internal.h"

namespace tw::profile {

namespace {

// Negative codes are failures; zero and positive ones count as success.
bool failed(MmError code) { return code < 0; }

// Throws the bare error value and not an exception object, so a handler for std::exception would
// miss it.
[[noreturn]] void fail() { throw IccProfErrFailed; }

// More tables than any monitor keeps means a faulty count, not a list to allocate.
constexpr uint32_t kMaxChromaticityTables = 64;

// Rounds to the nearest millionth: 2.2 becomes 2200000. The negated test sends NaN to 0 along with
// negative values, and large values stop at the 32-bit maximum, since casting them would be
// undefined.
uint32_t toMicro(double v) {
    double const scaled = std::floor(v * 1000000.0 + 0.5);
    if (!(scaled > 0)) return 0;
    return scaled >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(scaled);
}

Point xyOf(colour const& c) { return {c.x, c.y}; }

// The codes share one numbering, and each range picks those with a meaning for its use: D50 and
// D65 (8 and 9) are whites without gamut or curve, while PQ, HLG (10 and 11) and paper are curves
// alone.
bool isWhiteCode(int32_t code) { return code >= 0 && code <= 9; }
bool isGamutCode(int32_t code) { return code >= 0 && code <= 7; }
bool isGammaCode(int32_t code) { return (code >= 0 && code <= 7) || code == 10 || code == 11 || code == kPaper; }

// The standard code a fixed text asks for: by name on monitors with standard
// modes, else by the fine-contrast value at the mode's position.
std::optional<int32_t> requestedCode(bool supportsMode, std::string const& name, std::vector<uint32_t> const* claritones,
                                     uint32_t index) {
    // The list stays empty on monitors with standard modes, so it must not be looked at before
    // this return.
    if (supportsMode) return StandardCodeOfName(name);
    if (index >= claritones->size()) fail();
    return StandardCodeOfClaritone((*claritones)[index]);
}

std::string profileDataForStandardMode(char const* serial, char const* product, std::string const& xml,
                                       uint32_t index) {
    ColorModeSettings settings;
    settings.fromXMLString(xml);
    ColorModeSettingsObject const entry = FindColorModeSettings(settings, index);
    ParameterSetting const ps = entry.parameterSetting.value;
    bool const candela = ps.brightness.type == "Candela";

    MmCtrlPrimaryColours system{};
    uint32_t const allCount = MmCtrlGetSystemChromaticityAllCount(serial, product);
    // The choice between two tables is made for a brightness in candela. On a TW3285H, 600 takes
    // the second table and 650 the first; a product without a switch luminance makes the whole
    // call fail.
    if (MmCtrlSupportedEVNPriority(serial, product) == 0 && candela && allCount >= 2) {
        if (allCount > kMaxChromaticityTables) fail();
        std::vector<MmCtrlPrimaryColours> all(allCount);
        if (failed(MmCtrlGetSystemChromaticityAll(serial, product, all.data(), allCount))) fail();
        system = ps.brightness.value < ChromaticitySwitchLuminance(product) ? all[1] : all[0];
    } else if (failed(MmCtrlGetSystemChromaticity(serial, product, &system))) {
        fail();
    }

    ProfileData data;
    data.description.set(MakeProfileDescription(serial, product, entry));
    // Without a luminance in candela, white is set to 100 and the colorants become percentages of
    // it.
    double const yw = candela ? ps.brightness.value : 100.0;

    bool const supportsMode = MmCtrlSupportedMode(serial, product) != 0;
    std::vector<uint32_t> claritones;
    if (!supportsMode) claritones = EnumerateClaritones(serial, product);

    colour white{};
    // The system white stays in use when the fixed text below leads to no white code.
    Point whiteXy = xyOf(system.white);
    if (ps.whitePoint.type == "Temperature") {
        colour in{};
        in.T = ps.whitePoint.temperature;
        if (Colour_tmp2xy(&white, &in) != COLOUR_OK) fail();
        whiteXy = xyOf(white);
    } else if (ps.whitePoint.fixed == "D65_CRT") {
        colour crt{};
        if (failed(MmCtrlGetD65CRTColor(serial, product, &crt))) fail();
        whiteXy = xyOf(crt);
    } else {
        std::optional<int32_t> const code = requestedCode(supportsMode, ps.whitePoint.fixed, &claritones, index);
        if (code && isWhiteCode(*code)) {
            colour standard{};
            if (Colour_getStandardWhitePointValue(&standard, *code) != COLOUR_OK) fail();
            whiteXy = xyOf(standard);
        }
    }
    // Clears temperature and other leftovers first, so the in-place conversion starts from Y, x
    // and y alone.
    white = colour{};
    white.Y = yw;
    white.x = whiteXy.x;
    white.y = whiteXy.y;
    if (Colour_Yxy2XYZ_UsingOneStruct(&white) != COLOUR_OK) fail();

    Point primaries[3] = {xyOf(system.red), xyOf(system.green), xyOf(system.blue)};
    std::optional<int32_t> const gamut = requestedCode(supportsMode, ps.gamut.fixed, &claritones, index);
    if (gamut && isGamutCode(*gamut)) {
        colour r{}, g{}, b{};
        if (Colour_getStandardRGBWgamutValue(&r, &g, &b, nullptr, *gamut) != COLOUR_OK) fail();
        Point const standard[3] = {xyOf(r), xyOf(g), xyOf(b)};
        // The loop below overwrites primaries, so the native triangle is copied first; otherwise
        // green and blue would be clamped to a triangle that has already moved.
        Point const native[3] = {primaries[0], primaries[1], primaries[2]};
        for (int i = 0; i < 3; ++i)
            primaries[i] = ps.gamut.clipping == 1 ? standard[i]
                                                  : ClampToTriangle(standard[i], native[0], native[1], native[2]);
    }

    // The columns are the primaries' x, y, z. Solving for the white gives each primary's scale,
    // its X + Y + Z, so that the colorants add up to the white. With sRGB primaries and D65 at
    // 100, red's scale is about 64.4 and its Y is 64.4 * 0.33, about 21.3.
    Matrix m(3, 3);
    for (int j = 0; j < 3; ++j) {
        m.at(0, j) = primaries[j].x;
        m.at(1, j) = primaries[j].y;
        m.at(2, j) = 1 - primaries[j].x - primaries[j].y;
    }
    Matrix w(3, 1);
    w.at(0, 0) = white.X;
    w.at(1, 0) = white.Y;
    w.at(2, 0) = white.Z;
    Matrix const s = m.inverse() * w;
    colour colorants[3]{};
    for (int i = 0; i < 3; ++i) {
        colorants[i].X = s.at(i, 0) * primaries[i].x;
        colorants[i].Y = s.at(i, 0) * primaries[i].y;
        colorants[i].Z = s.at(i, 0) * (1 - primaries[i].x - primaries[i].y);
    }
    data.setMeasuredXYZ(colorants[0], colorants[1], colorants[2], white, colour{});

    ProfileData::TargetCurve curve;
    // The setting is in hundredths: 220 gives 2.2 and is stored as 2200000.
    if (ps.gamma.type == "Value") {
        curve.type = "Formula";
        curve.formula = toMicro(ps.gamma.value / 100.0);
    } else if (ps.gamma.type == "Fixed") {
        std::optional<int32_t> const code = requestedCode(supportsMode, ps.gamma.fixed, &claritones, index);
        // There is no native curve to fall back on, unlike for white and gamut, so an unknown text
        // ends the call.
        if (!code || !isGammaCode(*code)) fail();
        curve.type = "Lut";
        if (*code == kPaper) {
            for (double v : PaperToneTable()) curve.lut.push_back(toMicro(v));
        } else {
            // 256 entries hold when the monitor does not tell its bit depth; otherwise the table
            // takes the size of its front lookup table.
            uint32_t n = 256;
            MmCtrlBitDepth depth = 0;
            if (!failed(MmCtrlGetNativeLUTBitDepth(serial, product, &depth))) n = MmCtrlGetFrontLUTSize(serial, product, depth);
            std::vector<double> table(n);
            if (n >= 2 && Colour_getStandardLut(table.data(), n, *code) == COLOUR_OK)
                for (double v : table) curve.lut.push_back(toMicro(v));
        }
    }
    curve.present = true;
    data.redTargetCurve = curve;
    data.greenTargetCurve = curve;
    data.blueTargetCurve = curve;
    return data.toXMLString(true);
}

}  // namespace

// Matches the stored index and not the position in the list, and returns a copy of the first
// match. Entries without an index are skipped; no match throws.
ColorModeSettingsObject FindColorModeSettings(ColorModeSettings const& settings, uint32_t index) {
    for (ColorModeSettingsObject const& entry : settings.entries)
        if (entry.index.present && entry.index.value == index) return entry;
    fail();
}

// The description equals the file stem of the profile. Note that the stem takes the product before
// the serial, the reverse of the order here.
std::string MakeProfileDescription(std::string const& serial, std::string const& product,
                                   ColorModeSettingsObject const& entry) {
    return ProfileFileStem(product, serial, entry.name.value);
}

// The position in the result is the mode's index, which requestedCode relies on, so values must
// not be sorted, filtered or made unique.
std::vector<uint32_t> EnumerateClaritones(char const* serial, char const* product) {
    std::vector<uint32_t> codes;
    // A monitor answers past its last value; the bound keeps a faulty one from looping.
    for (uint32_t i = 0; i < 1024; ++i) {
        MmCtrlClaritone code = 0;
        if (MmCtrlEnumClaritone(serial, product, i, &code) < 0) break;
        codes.push_back(code);
    }
    return codes;
}

// Compared with a brightness in candela; products other than these two throw.
uint32_t ChromaticitySwitchLuminance(std::string const& product) {
    if (product == "TW3285H") return 650;
    if (product == "TW3295H") return 750;
    fail();
}

// Names must match exactly, including case. The numbers go straight to the Colour_getStandard
// calls, except kPaper, whose table is built here.
std::optional<int32_t> StandardCodeOfName(std::string const& name) {
    static std::map<std::string, int32_t> const codes = {
        {"Adobe RGB", 0}, {"sRGB", 1}, {"EBU", 2}, {"REC709", 3}, {"REC1886", 4}, {"REC2020", 5}, {"SMPTE-C", 6},
        {"DCI", 7},       {"D50", 8},  {"D65", 9}, {"PQ", 10},    {"HLG", 11},    {"Paper", kPaper}};
    auto const it = codes.find(name);
    if (it == codes.end()) return std::nullopt;
    return it->second;
}

// Covers fewer standards than the names do: REC1886, REC2020, D50, D65, PQ and HLG cannot be
// reached this way.
std::optional<int32_t> StandardCodeOfClaritone(uint32_t claritone) {
    switch (claritone) {
        case 32: return 0;
        case 4: return 1;
        case 19: return 2;
        case 18: return 3;
        case 20: return 6;
        case 21: return 7;
        case 34: return kPaper;
        default: return std::nullopt;
    }
}

// Built once on first use and then shared, so callers get a reference that stays valid for the
// whole run.
std::array<double, 256> const& PaperToneTable() {
    static std::array<double, 256> const table = [] {
        std::array<double, 256> t{};
        // A 2.2 curve lifted by a floor; the two constants add up to 1, so the last entry is 1.
        // The fixed rows then overwrite single entries, and the pass that lifts dips has to come
        // after them.
        for (int i = 0; i < 256; ++i) t[i] = 0.0105656 + 0.9894344 * std::pow(i / 255.0, 2.2);
        std::pair<int, double> const fixed[] = {
            {0, 0.0105655973094584}, {1, 0.0105655973094584}, {2, 0.0105963112551254}, {8, 0.0110570204401308},
            {32, 0.0208547691079134}, {64, 0.0578343596910177}, {128, 0.227774621066695}, {192, 0.540550086766897},
            {254, 0.991492237050233}, {255, 1.0}};
        for (auto const& [i, v] : fixed) t[i] = v;
        // Keep the curve non-decreasing between the fixed rows.
        for (int i = 1; i < 256; ++i) t[i] = std::max(t[i], t[i - 1]);
        return t;
    }();
    return table;
}

IccProfError CreateProfileDataForStandardMode(char const* serial, char const* product, char const* colorModeSettingsXml,
                                              uint32_t index, char* buffer, uint32_t* size) {
    return CatchProfileErrors([&]() -> int32_t {
        // Both are turned into std::string further on, which is undefined for a null pointer.
        if (!serial || !product) return IccProfErrFailed;
        std::string const text = profileDataForStandardMode(serial, product, TextOrEmpty(colorModeSettingsXml), index);
        return WriteStrictText(text, buffer, size);
    });
}

// Asks the monitor nothing. Unreadable settings are refused at once here, while the standard mode
// call goes on to look for the index.
IccProfError CreateProfileDataForSyncSignalMode(char const* serial, char const* product,
                                                char const* colorModeSettingsXml, uint32_t index, char* buffer,
                                                uint32_t* size) {
    return CatchProfileErrors([&]() -> int32_t {
        if (!size) return IccProfErrFailed;
        ColorModeSettings settings;
        if (!settings.fromXMLString(TextOrEmpty(colorModeSettingsXml))) return IccProfErrFailed;
        ColorModeSettingsObject const entry = FindColorModeSettings(settings, index);
        ProfileData data;
        data.description.set(MakeProfileDescription(TextOrEmpty(serial), TextOrEmpty(product), entry));
        return WriteStrictText(data.toXMLString(true), buffer, size);
    });
}

}  // namespace tw::profile
