/*
 * Creates ICC profiles from profile data that mirrors a simulated monitor, then reads them back
 * with the IccProf calls and Little CMS to check tags, colours, result codes and the files left on
 * disk. SetUp loads the simulator's default state, model() asks it what the panel shows, and
 * monitorData(), setLut() and policy() turn such values into the XML texts the creation calls
 * take. Input and expected colours mostly come from the same model, so the profile is compared
 * with the panel rather than with copied numbers. Injected faults and the simulator's call log are
 * shared state, so the test that uses them clears them between its steps.
 */
#include "profile_creation.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <iccwrap/IccWrap.h>
#include <twtest/twtest.h>

#include "monitorinfo/parameter_setting.h"
#include "monitorinfo/profile_policy.h"
#include "monitorinfo/target_setting.h"
#include "productcommon/twcommon.h"
#include "twsim/twsim.h"

namespace {

// Each model query passes this pair, and the description expected in the profile,
// TW2740X(71203001)_TW_User, holds both, so a change here must be carried into those texts.
constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

// Fills X, Y and Z and leaves the rest zero; a caller that needs x and y has to convert the result
// first, as modelXy does.
colour xyzColour(double const* xyz) {
    colour c{};
    c.X = xyz[0];
    c.Y = xyz[1];
    c.Z = xyz[2];
    return c;
}

// Drive levels run from 0 to 1. The check is EXPECT and not ASSERT because ASSERT needs a function
// returning void; the array starts at zero so that the result is defined whatever the call does.
colour model(double r, double g, double b) {
    double xyz[3] = {};
    EXPECT_EQ(tws_model_xyz(kSerial, kProduct, r, g, b, xyz), 0);
    return xyzColour(xyz);
}

// Chromaticity of what the display model shows (the panel's black included).
colour modelXy(double r, double g, double b) {
    // The conversion works in place: it reads X, Y, Z and fills x and y of the same struct, with x
    // = X / (X + Y + Z).
    colour c = model(r, g, b);
    Colour_XYZ2Yxy_UsingOneStruct(&c);
    return c;
}

// Declared ahead because the first test calls it before its definition. The default argument has
// to stay here alone, as C++ does not allow it to be repeated at the definition.
void expectLcmsMatchesModel(std::string const& path, bool grey = true);

// The gamma is given in millionths, so 2200000 stands for 2.2. The three channels get the same
// curve.
void setFormula(tw::ProfileData& data, uint32_t gamma) {
    for (auto* c : {&data.redTargetCurve, &data.greenTargetCurve, &data.blueTargetCurve}) {
        c->type = "Formula";
        c->formula = gamma;
        c->present = true;
    }
}

// Samples a 2.2 power curve at n even steps in millionths: with n = 256, entry 128 is (128 /
// 255)^2.2, about 219520, and the last is 1000000. n must be at least 2, since n - 1 is the
// divisor.
void setLut(tw::ProfileData& data, size_t n) {
    for (auto* c : {&data.redTargetCurve, &data.greenTargetCurve, &data.blueTargetCurve}) {
        c->type = "Lut";
        // Without this a second call on the same data would append to the old table, and the size
        // would no longer be n.
        c->lut.clear();
        for (size_t i = 0; i < n; ++i)
            c->lut.push_back(static_cast<uint32_t>(std::lround(std::pow(i / double(n - 1), 2.2) * 1e6)));
        c->present = true;
    }
}

// The profile data of the simulated monitor as the display model shows it.
tw::ProfileData monitorData() {
    tw::ProfileData data;
    data.description.set("TW2740X(71203001)_TW_User");
    // The black is the panel's own and not zero, so tests that compare grey levels have to
    // subtract it.
    data.setMeasuredXYZ(model(1, 0, 0), model(0, 1, 0), model(0, 0, 1), model(1, 1, 1), model(0, 0, 0));
    setFormula(data, 2200000);
    return data;
}

// The two flags default to off, which is why the profiles of most tests neither reflect the black
// level nor carry a luminance tag.
std::string policy(char const* version, char const* toneCurve, bool reflect = false, bool luminance = false) {
    tw::ProfilePolicy p;
    p.profileVersion.set(version);
    p.toneCurve.set(toneCurve);
    p.reflectBlackLevels.set(reflect);
    p.createLuminanceTag.set(luminance);
    return p.toXMLString(true);
}

// Gives each test its own temporary folder, home folder and freshly loaded simulator, so no test
// depends on files or settings of another.
class ProfileCreation : public testing::Test {
protected:
    void SetUp() override {
        // A home folder inside the temporary one keeps whatever is looked up through HOME apart
        // from the real user's files.
        env_.set("HOME", dir_ / "home");
        ASSERT_EQ(tws_load_default(), 0);
        path_ = dir_ / "out.icc";
    }
    // Opens the file at path_ for reading back. The caller owns the handle and closes it with
    // IccProfClose; a failed open is reported, and the test goes on with whatever handle value is
    // left.
    int32_t open() {
        int32_t h = 0;
        EXPECT_EQ(IccProfOpen(path_.c_str(), &h), IccProfSuccess);
        return h;
    }
    // Members are destroyed in reverse order, so this folder outlives env_, whose HOME points into
    // it.
    twtest::TempDir dir_;
    twtest::ScopedEnv env_;
    std::string path_;
};

// Follows one calibration profile from the data to the file: header fields, texts, white and
// colorants, display data, curve and tag presence, and at the end an independent reading by Little
// CMS.
TEST_F(ProfileCreation, MonitorProfileReadsBackAsTheDisplayModel) {
    // A default target asks for neither the limited range nor another gamut, so the measured
    // primaries must come through.
    tw::TargetSetting target;
    std::string const data = monitorData().toXMLString(true);
    ASSERT_EQ(tw::profile::CreateICCProfileForCAL(path_.c_str(), data.c_str(), policy("2.2", "Gamma value").c_str(),
                                                  target.toXMLString(true).c_str(), 0),
              IccProfSuccess);
    int32_t const h = open();
    uint32_t sig = 0;
    IccProfGetProfClass(h, &sig);
    // Signatures are four characters long, so the shorter names below are padded with a space that
    // is part of the value.
    EXPECT_EQ(sig, IccProfStrToSig("mntr"));
    IccProfGetColorSpace(h, &sig);
    EXPECT_EQ(sig, IccProfStrToSig("RGB "));
    IccProfGetPCS(h, &sig);
    EXPECT_EQ(sig, IccProfStrToSig("XYZ "));
    IccProfGetCMMType(h, &sig);
    EXPECT_EQ(sig, IccProfStrToSig("MSFT"));
    IccProfGetCreator(h, &sig);
    EXPECT_EQ(sig, IccProfStrToSig("Mrlo"));
    double version = 0;
    IccProfGetVersion(h, &version);
    EXPECT_NEAR(version, 2.2, 1e-6);
    char text[512] = {};
    ASSERT_EQ(IccProfV2GetDESCtag(h, text), IccProfSuccess);
    EXPECT_STREQ(text, "TW2740X(71203001)_TW_User");
    ASSERT_EQ(IccProfV2GetCPRTtag(h, text), IccProfSuccess);
    EXPECT_EQ(std::string(text).rfind("Copyright (c) ", 0), 0u) << text;

    double x, y, z;
    ASSERT_EQ(IccProfGetWTPTtag(h, &x, &y, &z), IccProfSuccess);
    // The white tag holds D50 (0.9642, 1, 0.8249), the white of the profile connection space. The
    // panel's own white is checked further down through the display data.
    EXPECT_NEAR(x, 0.9642, 1e-4);
    EXPECT_NEAR(z, 0.8249, 1e-4);
    // Colorants add up to D50 and keep the panel's chromaticities.
    double sum[3] = {};
    // A matrix profile maps full red, green and blue to the sum of the three colorants, so a sum
    // off D50 would tint white. The tolerance is wider than for one tag because three rounding
    // errors add up.
    for (auto get : {IccProfGetRedXYZtag, IccProfGetGreenXYZtag, IccProfGetBlueXYZtag}) {
        ASSERT_EQ(get(h, &x, &y, &z), IccProfSuccess);
        sum[0] += x;
        sum[1] += y;
        sum[2] += z;
    }
    EXPECT_NEAR(sum[0], 0.9642, 2e-4);
    EXPECT_NEAR(sum[1], 1.0, 2e-4);
    EXPECT_NEAR(sum[2], 0.8249, 2e-4);
    IccProfExtDisplayData display{};
    ASSERT_EQ(IccProfExtGetDisplayData(h, &display), IccProfSuccess);
    struct Primary {
        // A reference into display, so the array below must not outlive that struct.
        colour const& got;
        double x, y;
    };
    // Expected values go through modelXy, so they contain the same black as the measurements in
    // the profile data; ideal primaries would be slightly off.
    colour const r = modelXy(1, 0, 0), g = modelXy(0, 1, 0), b = modelXy(0, 0, 1), w = modelXy(1, 1, 1);
    Primary const primaries[] = {{display.red, r.x, r.y}, {display.green, g.x, g.y}, {display.blue, b.x, b.y},
                                 {display.white, w.x, w.y}};
    // The panel's own primaries and white, as far as its black shifts them.
    EXPECT_NEAR(r.x, 0.68, 5e-3);
    EXPECT_NEAR(w.x, 0.3127, 1e-3);
    for (Primary const& p : primaries) {
        EXPECT_NEAR(p.got.x, p.x, 5e-4);
        EXPECT_NEAR(p.got.y, p.y, 5e-4);
    }
    // The tone curve is the panel's: mid grey over black as the model shows it.
    colour const grey = model(0.5, 0.5, 0.5), black = model(0, 0, 0), white = model(1, 1, 1);
    // Checks the simulator and not the profile: 0.5^2.2 is about 0.2176 of the way from black to
    // white. It shows that the formula curve in the data really describes this panel.
    EXPECT_NEAR((grey.Y - black.Y) / (white.Y - black.Y), std::pow(0.5, 2.2), 2e-3);
    double gamma = 0;
    // A single gamma is stored in steps of 1/256, so 2.2 becomes 563 / 256 = 2.1992; hence the
    // wide tolerance.
    for (auto get : {IccProfGetRedTRCtagGamma, IccProfGetGreenTRCtagGamma, IccProfGetBlueTRCtagGamma}) {
        ASSERT_EQ(get(h, &gamma), IccProfSuccess);
        EXPECT_NEAR(gamma, 2.2, 1e-2);
    }
    uint32_t type = 0;
    // Only the presence of the tags counts here, and the type value is not looked at. The
    // luminance tag must be missing because policy() left its flag off.
    EXPECT_EQ(IccProfGetTagTypeByTagSig(h, IccProfStrToSig("vcgt"), &type), IccProfSuccess);
    EXPECT_EQ(IccProfGetTagTypeByTagSig(h, IccProfStrToSig("chad"), &type), IccProfSuccess);
    EXPECT_NE(IccProfGetTagTypeByTagSig(h, IccProfStrToSig("lumi"), &type), IccProfSuccess);
    IccProfClose(h);
    expectLcmsMatchesModel(path_);
}

// Little CMS reads the file and maps device colours to what the display
// model shows, relative to its white (D50-adapted).
void expectLcmsMatchesModel(std::string const& path, bool grey) {
    // ASSERT leaves only this helper, not the test that called it, so the caller runs on after a
    // failure here.
    cmsHPROFILE const p = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(p, nullptr);
    cmsHPROFILE const xyz = cmsCreateXYZProfile();
    // Flags of 0 leave black point compensation off, so the grey result comes from the profile's
    // own curve and colorants.
    cmsHTRANSFORM const xf = cmsCreateTransform(p, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(xf, nullptr);
    double const white[3] = {1, 1, 1}, mid[3] = {0.5, 0.5, 0.5};
    double out[3] = {};
    cmsDoTransform(xf, white, out, 1);
    EXPECT_NEAR(out[0], 0.9642, 2e-3);
    EXPECT_NEAR(out[1], 1.0, 2e-3);
    EXPECT_NEAR(out[2], 0.8249, 2e-3);
    if (grey) {
        // The profiles checked here are made without black reflection and their curves start at
        // zero, so the model's black is taken off both grey and white before comparing. Callers
        // pass grey as false when the curve is not the panel's.
        cmsDoTransform(xf, mid, out, 1);
        colour const g = model(0.5, 0.5, 0.5), k = model(0, 0, 0), w = model(1, 1, 1);
        EXPECT_NEAR(out[1], (g.Y - k.Y) / (w.Y - k.Y), 3e-3);
    }
    cmsDeleteTransform(xf);
    cmsCloseProfile(xyz);
    cmsCloseProfile(p);
}

// These functions need neither files nor a monitor, so the test runs without the fixture.
TEST(ProfileCurves, LStarHlgAndPqValues) {
    // Both ends are compared exactly: a black above zero must still give 0 at the first step and 1
    // at the last.
    EXPECT_EQ(tw::profile::LStarCurveValue(100, 0.1, 0, 255), 0);
    EXPECT_EQ(tw::profile::LStarCurveValue(100, 0.1, 255, 255), 1);
    // L* half way between black and white: Y of L* 50 for a zero black.
    EXPECT_NEAR(tw::profile::LStarCurveValue(100, 0, 1, 2), 0.18419, 1e-4);
    // Starting from 0 makes step 1 prove itself above black as well; after that each of the 1023
    // steps must be strictly higher than the one before.
    double last = 0;
    for (int i = 1; i <= 1023; ++i) {
        double const v = tw::profile::LStarCurveValue(200, 0.2, i, 1023);
        EXPECT_GT(v, last);
        last = v;
    }
    EXPECT_EQ(tw::profile::HlgInverseOetf(0), 0);
    // Up to one half the inverse is the signal squared over three: 0.25 / 3 = 1/12.
    EXPECT_NEAR(tw::profile::HlgInverseOetf(0.5), 1.0 / 12, 1e-9);
    // The upper branch is an exponential with rounded constants, so 1 is not met as closely as the
    // value above.
    EXPECT_NEAR(tw::profile::HlgInverseOetf(1), 1, 1e-6);
    // The text must match exactly, so lower case pq_300 counts as no luminance. A luminance of 0
    // gives the factor 1, which leaves values as they are, the same as the full 10000.
    struct Case {
        char const* text;
        uint32_t luminance;
        double factor;
    } const cases[] = {{"PQ_300", 300, 33.078478544461305}, {"PQ_500", 500, 19.845896448873894},
                       {"PQ_1000", 1000, 9.921321198668146}, {"PQ_4000", 4000, 2.4848815951910734},
                       {"PQ_10000", 10000, 1.0}, {"pq_300", 0, 1.0}, {"PQ_Auto", 0, 1.0}, {"", 0, 1.0}};
    for (Case const& c : cases) {
        EXPECT_EQ(tw::profile::PqClippingLuminance(c.text), c.luminance) << c.text;
        // Compared without tolerance, so a change in the order of the arithmetic that moves the
        // last bit shows up here.
        EXPECT_EQ(tw::profile::PqFactor(c.luminance), c.factor) << c.text;
    }
}

// Walks through pairs of policy and curve. A refused pair gives 5 and must leave no file; an
// accepted one is told apart by the size of its red curve.
TEST_F(ProfileCreation, PolicyAndCurveCases) {
    struct Case {
        char const* name;
        char const* version;
        char const* toneCurve;
        char const* curveType;  // "Formula" or "Lut"
        size_t lutSize;
        int tenBit;
        int32_t result;
        // 1 for a plain gamma, the table length for a table, and the number of parameters, 4, for
        // a parametric curve.
        uint32_t entries;  // 'rTRC' entry count on success
    } const cases[] = {
        {"v2 gamma", "2.2", "Gamma value", "Formula", 0, 0, 0, 1},
        {"v4 gamma", "4.2", "Gamma value", "Formula", 0, 0, 0, 1},
        {"version 4.0 refused", "4.0", "Gamma value", "Formula", 0, 0, 5, 0},
        {"no version", "", "Gamma value", "Formula", 0, 0, 5, 0},
        {"unknown curve form", "2.2", "gamma", "Formula", 0, 0, 5, 0},
        {"gamma needs a formula", "2.2", "Gamma value", "Lut", 256, 0, 5, 0},
        {"formula table 8 bit", "2.2", "LUT", "Formula", 0, 0, 0, 256},
        {"formula table 10 bit", "2.2", "LUT", "Formula", 0, 1, 0, 1024},
        {"1024 table without 10 bit", "2.2", "LUT", "Lut", 1024, 0, 5, 0},
        {"1024 table with 10 bit", "2.2", "LUT", "Lut", 1024, 1, 0, 1024},
        {"256 table with 10 bit stays 256", "2.2", "LUT", "Lut", 256, 1, 0, 256},
        {"table of another size", "2.2", "LUT", "Lut", 300, 1, 5, 0},
        {"parametric", "4.2", "Parametric", "Formula", 0, 0, 0, 4},
    };
    for (Case const& c : cases) {
        tw::ProfileData data = monitorData();
        // monitorData() already holds a formula, so the other cases need no change; setLut
        // switches the type and leaves the formula value in place.
        if (std::string(c.curveType) == "Lut") setLut(data, c.lutSize);
        tw::ParameterSetting parameter;
        // Removes the profile of the case before, else the check that a refused case writes
        // nothing would find the old file.
        std::filesystem::remove(path_);
        int32_t const result = tw::profile::CreateICCProfileForSTD(
            path_.c_str(), data.toXMLString(true).c_str(), policy(c.version, c.toneCurve).c_str(),
            parameter.toXMLString(true).c_str(), c.tenBit);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(std::filesystem::exists(path_), c.result == 0) << c.name;
        if (result != 0) continue;
        int32_t const h = open();
        uint32_t count = 0, type = 0;
        ASSERT_EQ(IccProfGetRedTRCtagInfo(h, &count, &type), IccProfSuccess) << c.name;
        EXPECT_EQ(count, c.entries) << c.name;
        IccProfClose(h);
    }
}

// With reflection on, the ratio of black to white has to show up in the parameters of the curve.
TEST_F(ProfileCreation, ParametricCurveCarriesTheBlackLevel) {
    tw::ProfileData data = monitorData();
    colour white = model(1, 1, 1), black{};
    // A thousandth of white gives a round expected value of 0.001. X and Z of the black stay zero;
    // the ratio asked for here is one of luminance.
    black.Y = white.Y * 0.001;
    data.setMeasuredXYZ(model(1, 0, 0), model(0, 1, 0), model(0, 0, 1), white, black);
    ASSERT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), data.toXMLString(true).c_str(),
                                                  policy("4.2", "Parametric", true).c_str(), "", 0),
              IccProfSuccess);
    int32_t const h = open();
    uint16_t type = 0;
    // Seven is the most an ICC parametric curve can have; function type 2 uses the first four.
    double params[7] = {};
    ASSERT_EQ(IccProfGetRedTRCtagParams(h, &type, params), IccProfSuccess);
    EXPECT_EQ(type, 2);
    EXPECT_NEAR(params[0], 2.2, 1e-4);
    EXPECT_NEAR(params[1], 0.999, 1e-4);
    EXPECT_NEAR(params[2], 0, 1e-4);
    EXPECT_NEAR(params[3], 0.001, 1e-4);
    uint32_t n = 0;
    EXPECT_EQ(IccProfV4GetNumDESCtag(h, &n), IccProfSuccess);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(IccProfV4GetNumCPRTtag(h, &n), IccProfSuccess);
    EXPECT_EQ(n, 1u);
    IccProfClose(h);
}

// Three sources compete for the primaries: the measured set, the limited set and the target's
// gamut. Reading red back tells which one won, as 0.68, 0.64 and 0.708 lie much further apart than
// the tolerance.
TEST_F(ProfileCreation, TargetGamutAndLimitedRange) {
    tw::ProfileData data = monitorData();
    // The limited set: primaries of sRGB, so its use is visible.
    auto xyY = [](double x, double y, double Y) {
        colour c{};
        c.x = x;
        c.y = y;
        c.Y = Y;
        Colour_Yxy2XYZ_UsingOneStruct(&c);
        return c;
    };
    // The white is the panel's own, so between the two sets the primaries differ and not the
    // white.
    data.setLimited109XYZ(xyY(0.64, 0.33, 50), xyY(0.30, 0.60, 150), xyY(0.15, 0.06, 20), model(1, 1, 1));
    struct Case {
        char const* name;
        char const* limited;
        // Red, green and blue as x, y pairs in ten-thousandths: 7080 and 2920 are read back as
        // 0.708 and 0.292. One zero among the six makes the whole gamut be ignored.
        uint32_t gamut[6];
        uint32_t clipping;
        double redX, redY;
    } const cases[] = {
        {"measured", nullptr, {}, 0, 0.68, 0.32},
        {"limited only for exact true", "TRUE", {}, 0, 0.68, 0.32},
        {"limited", "true", {}, 0, 0.64, 0.33},
        {"gamut replaced", nullptr, {7080, 2920, 1700, 7970, 1310, 460}, 1, 0.708, 0.292},
        {"gamut without clipping kept", nullptr, {7080, 2920, 1700, 7970, 1310, 460}, 0, 0.68, 0.32},
        {"gamut with a zero coordinate kept", nullptr, {7080, 2920, 1700, 7970, 0, 460}, 1, 0.68, 0.32},
    };
    colour const red = modelXy(1, 0, 0);
    for (Case const& c : cases) {
        // 0.68 serves as a marker for the panel's own red, which is then replaced by the modelled
        // value with its black. Comparing doubles exactly works because both sides are the same
        // literal.
        double const expectX = c.redX == 0.68 ? red.x : c.redX, expectY = c.redX == 0.68 ? red.y : c.redY;
        tw::TargetSetting target;
        // Set only when the case has a text, so the first case tests the default and the second
        // that the match is case sensitive.
        if (c.limited) target.optimizeForLimited109.set(c.limited);
        target.gamut = {c.gamut[0], c.gamut[1], c.gamut[2], c.gamut[3], c.gamut[4], c.gamut[5], "", c.clipping, true};
        ASSERT_EQ(tw::profile::CreateICCProfileForCAL(path_.c_str(), data.toXMLString(true).c_str(),
                                                      policy("2.2", "Gamma value").c_str(),
                                                      target.toXMLString(true).c_str(), 0),
                  IccProfSuccess)
            << c.name;
        int32_t const h = open();
        IccProfExtDisplayData display{};
        ASSERT_EQ(IccProfExtGetDisplayData(h, &display), IccProfSuccess) << c.name;
        EXPECT_NEAR(display.red.x, expectX, 1e-3) << c.name;
        EXPECT_NEAR(display.red.y, expectY, 1e-3) << c.name;
        IccProfClose(h);
    }
}

// An HLG mode takes the detour through the emulation library, which is seen from three sides: the
// calls made, the tags in the file, and what happens when single calls fail.
TEST_F(ProfileCreation, HlgModeGetsTheEmulationTags) {
    tw::ParameterSetting parameter;
    parameter.gamma.type = "Fixed";
    parameter.gamma.fixed = "HLG";
    parameter.gamma.hlgSystemGamma = 120;
    parameter.gamma.present = true;
    parameter.writeHlgSystemGamma = true;
    for (int tenBit : {0, 1}) {
        tws_clear_faults();
        ASSERT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), monitorData().toXMLString(true).c_str(),
                                                      policy("2.2", "LUT").c_str(),
                                                      parameter.toXMLString(true).c_str(), tenBit),
                  IccProfSuccess);
        // The emulation library was asked, in order, for the 33-point grid.
        char calls[4096] = {};
        // The log is compared whole, so order and number of calls both count, and it must hold
        // nothing from the pass before.
        tws_call_sequence(calls, sizeof calls);
        EXPECT_STREQ(calls,
                     "[\"LIBMIMIC_DevEmu_GetNumPatch\",\"LIBMIMIC_DevEmu_GetPatchList\","
                     "\"LIBMIMIC_DevEmu_AppendLUTBaseTag\",\"LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData\"]");
        char args[256] = {};
        tws_last_args("LIBMIMIC_DevEmu_GetNumPatch", args, sizeof args);
        EXPECT_STREQ(args, "[33,33,33,0,\"ptr\"]");
        tws_last_args("LIBMIMIC_DevEmu_AppendLUTBaseTag", args, sizeof args);
        // Cuts off the first argument, a handle whose value is of no interest, and keeps the text
        // from the first comma on. args is captured by reference, so each call sees the latest
        // arguments.
        auto const afterHandle = [&] { return std::string(args).substr(std::string(args).find(',')); };
        // 35937 is 33 * 33 * 33, one patch for each point of the grid.
        EXPECT_EQ(afterHandle(), ",33,33,0,33,\"ptr\",35937]");
        tws_last_args("LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData", args, sizeof args);
        EXPECT_EQ(afterHandle(), ",0,33,33,33,\"ptr\",35937,null,0]");
        EXPECT_EQ(tw::profile::HasA2B0TagOrB2A0Tag(path_.c_str()), 1);
        int32_t const h = open();
        uint32_t count = 0, type = 0;
        ASSERT_EQ(IccProfGetRedTRCtagInfo(h, &count, &type), IccProfSuccess);
        EXPECT_EQ(count, tenBit ? 1024u : 256u);  // 10-bit curves are written again after the emulation
        IccProfClose(h);
        // The grey check is left out because the HLG curve differs from the 2.2 gamma the model
        // shows.
        expectLcmsMatchesModel(path_, false);  // the lookup table's white is the white
    }
    // The appending calls' results are not checked: the profile is saved without their tags.
    tws_clear_faults();
    // The cast turns the bit pattern into a negative 32-bit number, the form of a failure status.
    tws_inject("LIBMIMIC_DevEmu_AppendLUTBaseTag", static_cast<int32_t>(0x80000000u), 1);
    tws_inject("LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData", static_cast<int32_t>(0x80000000u), 1);
    // The loop left a profile with lookup tags here; without removing it, the check for missing
    // tags could be reading the old file.
    std::filesystem::remove(path_);
    ASSERT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), monitorData().toXMLString(true).c_str(),
                                                  policy("2.2", "LUT").c_str(), parameter.toXMLString(true).c_str(),
                                                  0),
              IccProfSuccess);
    EXPECT_EQ(tw::profile::HasA2B0TagOrB2A0Tag(path_.c_str()), 0);
    // Without the patch list there is nothing to emulate: the creation fails.
    tws_inject("LIBMIMIC_DevEmu_GetPatchList", static_cast<int32_t>(0x80000001u), 1);
    EXPECT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), monitorData().toXMLString(true).c_str(),
                                                  policy("2.2", "LUT").c_str(), parameter.toXMLString(true).c_str(),
                                                  0),
              IccProfErrFailed);
    // Ends the injections, so that the last creation runs undisturbed and its missing tags come
    // from the mode alone.
    tws_clear_faults();
    // The same mode without HLG has no lookup table.
    parameter.gamma.fixed = "sRGB";
    ASSERT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), monitorData().toXMLString(true).c_str(),
                                                  policy("2.2", "LUT").c_str(), parameter.toXMLString(true).c_str(),
                                                  0),
              IccProfSuccess);
    EXPECT_EQ(tw::profile::HasA2B0TagOrB2A0Tag(path_.c_str()), 0);
}

// A profile is written beside its destination and renamed over it: a reader
// of the old file (here a second name of it) never sees it change, and a
// failed save leaves the destination as it was.
TEST_F(ProfileCreation, InstalledProfileIsReplacedWhole) {
    std::string const data = monitorData().toXMLString(true);
    ASSERT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), data.c_str(), policy("2.2", "LUT").c_str(), "", 0),
              0);
    std::string const held = dir_ / "held.icc";
    // A hard link is a second name for the same file data. Writing in place would change what it
    // shows, while a rename gives path_ new data and leaves the link with the old.
    std::filesystem::create_hard_link(path_, held);
    std::string const before = twtest::read_file(held);
    // Another version and 10-bit tables make the new content differ for certain; with equal input
    // the comparison below could not tell a replacement from no write.
    ASSERT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), data.c_str(), policy("4.2", "LUT").c_str(), "", 1),
              0);
    EXPECT_EQ(twtest::read_file(held), before);
    EXPECT_NE(twtest::read_file(path_), before);
    // The destination a folder: the rename fails and no temporary file stays.
    std::string const folder = dir_ / "folder.icc";
    // A file cannot be renamed over a folder, so the save gets as far as its last step and fails
    // there, when the temporary file already exists.
    std::filesystem::create_directories(folder + "/inside");
    EXPECT_NE(tw::profile::CreateICCProfileForSTD(folder.c_str(), data.c_str(), policy("2.2", "LUT").c_str(), "", 0),
              0);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    size_t files = 0;
    // The iterator does not descend, and folders add 0, so the home and folder.icc do not count. A
    // leftover temporary file would raise the sum to 3.
    for (auto const& entry : std::filesystem::directory_iterator(dir_.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u);  // out.icc and its second name
}

TEST_F(ProfileCreation, FailuresOfDataAndSaving) {
    std::string const good = monitorData().toXMLString(true);
    std::string const gamma = policy("2.2", "Gamma value");
    // Unreadable texts give defaults: no policy version, no white.
    EXPECT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), good.c_str(), "<not xml", "", 0), 5);
    EXPECT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), "<not xml", gamma.c_str(), "", 0), 5);  // no Formula
    tw::ProfileData zero = monitorData();
    // Clears the measured colours but keeps the curves, so the failure comes from the missing
    // white and not from the curve.
    zero.measured = {};
    EXPECT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), zero.toXMLString(true).c_str(), gamma.c_str(), "", 0),
              1);
    // A white that cannot normalise the colours is refused before any file:
    // without luminance as the writer's failure, darker than the black as bad data.
    struct WhiteCase {
        char const* name;
        double whiteY, blackY;
        bool reflect;
        int32_t result;
    } const whites[] = {
        {"zero white", 0, 0, false, 1},
        {"zero white, black reflected", 0, 0.2, true, 1},
        {"white as dark as the black", 0.2, 0.2, false, 5},
        {"white darker than the black", 0.1, 0.2, true, 5},
    };
    for (WhiteCase const& c : whites) {
        // Each white is tried with the three curve forms, since the refusal must not depend on how
        // the curve is built.
        for (char const* curve : {"Gamma value", "LUT", "Parametric"}) {
            tw::ProfileData data = monitorData();
            if (std::string(curve) == "LUT") {
                // L* curves are computed from the white and black luminance, which makes them the
                // table form most exposed to a bad pair.
                for (auto* t : {&data.redTargetCurve, &data.greenTargetCurve, &data.blueTargetCurve}) t->type = "LStar";
            }
            colour white = model(1, 1, 1), black = model(0, 0, 0);
            // X and Z are scaled before Y is overwritten, because the factor needs the old Y. This
            // keeps the chromaticity and changes the luminance alone; a target of 0 makes the
            // whole white zero.
            white.X *= c.whiteY / white.Y;
            white.Z *= c.whiteY / white.Y;
            white.Y = c.whiteY;
            black.Y = c.blackY;
            data.setMeasuredXYZ(model(1, 0, 0), model(0, 1, 0), model(0, 0, 1), white, black);
            std::filesystem::remove(path_);
            EXPECT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), data.toXMLString(true).c_str(),
                                                          policy("4.2", curve, c.reflect).c_str(), "", 1),
                      c.result)
                << c.name << ", " << curve;
            EXPECT_FALSE(std::filesystem::exists(path_)) << c.name << ", " << curve;
        }
    }
    std::string const blocked = dir_ / "no/such/folder/x.icc";
    // The data is good and the parent folder is missing, so 1 here stands for a failed save, as it
    // does for the null path below.
    EXPECT_EQ(tw::profile::CreateICCProfileForSTD(blocked.c_str(), good.c_str(), gamma.c_str(), nullptr, 0), 1);
    EXPECT_EQ(tw::profile::CreateICCProfileForSTD(nullptr, good.c_str(), gamma.c_str(), nullptr, 0), 1);
    EXPECT_EQ(tw::profile::CreateICCProfileForCAL(path_.c_str(), nullptr, nullptr, nullptr, 0), 5);
    // Every handle was closed: the next one handed out is the first after a fresh start.
    IccProfAllClose();
    // Good data after all the failures must still succeed, and it takes the first handle of the
    // fresh count.
    EXPECT_EQ(tw::profile::CreateICCProfileForSTD(path_.c_str(), good.c_str(), gamma.c_str(), nullptr, 0), 0);
    int32_t h = 0;
    ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
    EXPECT_EQ(h, 2);  // one handle used by the creation, and closed
    IccProfClose(h);
}

}  // namespace
