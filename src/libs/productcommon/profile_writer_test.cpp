/*
 * Builds profiles through the real IccWrap library and checks the returned colorants, the
 * luminance tag, the version 4 texts and the cleanup after failures. The helpers supply fixed
 * primaries and a plain gamma curve, so a test states just the white, black and options it cares
 * about. Successful builds hand back an open handle that the test closes itself. The failure test
 * also relies on how the library numbers its handles, and therefore resets them before each case.
 */
#include "profile_writer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <iccwrap/IccWrap.h>

namespace {

colour xyz(double X, double Y, double Z) {
    colour c{};
    c.X = X;
    c.Y = Y;
    c.Z = Z;
    return c;
}

// The kind stays at its default of 0, so values[0] is the one entry the writer reads.
tw::profile::ToneCurveData gamma22() {
    tw::profile::ToneCurveData c;
    c.values[0] = 2.2;
    return c;
}

// The colours are those left by the writer, that is, the corrected colorants after a successful
// build. A non-zero handle must be closed by the test.
struct Built {
    int32_t handle;
    colour red, green, blue;
};

Built build(colour white, colour black, tw::profile::ProfileOptions options, double pqFactor = 0, bool pqAuto = false,
            tw::profile::ToneCurveData curve = gamma22()) {
    // These primaries add up to a Y of 100, whereas the tests use whites of other levels such as
    // 200, so the sums match only if the writer rescales them.
    Built b{0, xyz(41.24, 21.26, 1.93), xyz(35.76, 71.52, 11.92), xyz(18.05, 7.22, 95.05)};
    b.handle = tw::profile::BuildDisplayProfile(b.red, b.green, b.blue, white, black, curve, curve, curve, "desc",
                                                options, pqFactor, pqAuto);
    return b;
}

TEST(ProfileWriter, ColorantsAddUpToTheWhiteWithoutBlackLevels) {
    colour const white = xyz(190.0, 200.0, 218.0), black = xyz(0.19, 0.2, 0.22);
    Built const b = build(white, black, {});
    ASSERT_NE(b.handle, 0);
    EXPECT_NEAR(b.red.X + b.green.X + b.blue.X, white.X, 1e-9);
    EXPECT_NEAR(b.red.Y + b.green.Y + b.blue.Y, white.Y, 1e-9);
    EXPECT_NEAR(b.red.Z + b.green.Z + b.blue.Z, white.Z, 1e-9);
    IccProfClose(b.handle);

    tw::profile::ProfileOptions reflect;
    reflect.reflectBlackLevels = true;
    Built const r = build(white, black, reflect);
    ASSERT_NE(r.handle, 0);
    // Reflected, each colorant plus the black share of the other two is the
    // plain colorant scaled by (1 + 2 o); the sum is still the white.
    double const o = black.Y / white.Y;
    EXPECT_NEAR(r.red.Y + o * (r.green.Y + r.blue.Y), (1 + 2 * o) * b.red.Y, 1e-9);
    EXPECT_NEAR(r.blue.Z + o * (r.red.Z + r.green.Z), (1 + 2 * o) * b.blue.Z, 1e-9);
    EXPECT_NEAR(r.red.Y + r.green.Y + r.blue.Y, white.Y, 1e-9);
    // The correction lowers a colorant's Y only when it is below a third of the white's. Red is
    // about 42 against 200 / 3 = 66.7, so it drops; the same check on green would go the other
    // way.
    EXPECT_GT(b.red.Y, r.red.Y);
    IccProfClose(r.handle);
}

TEST(ProfileWriter, LuminanceTag) {
    struct Case {
        double whiteY, pqFactor;
        bool pqAuto;
        // The expected Y: factors 0 and 1 both leave 200, 1000 times 33.08 exceeds the cap and
        // gives 32767, 100 times 9.92 gives 992.13, and the automatic case gives 10000 regardless
        // of its white of 50.
        double lumi;
    } const cases[] = {
        {200, 0, false, 200}, {200, 1.0, false, 200}, {1000, 33.078478544461305, false, 32767},
        {100, 9.921321198668146, false, 992.1321198668146}, {50, 0, true, 10000},
    };
    for (Case const& c : cases) {
        tw::profile::ProfileOptions options;
        options.createLuminanceTag = true;
        Built const b = build(xyz(0.95 * c.whiteY, c.whiteY, 1.09 * c.whiteY), xyz(0, 0, 0), options, c.pqFactor,
                              c.pqAuto);
        ASSERT_NE(b.handle, 0);
        // Starting from -1 proves that the zeros expected for x and z were written by the getter.
        double x = -1, y = -1, z = -1;
        ASSERT_EQ(IccProfGetLUMItag(b.handle, &x, &y, &z), IccProfSuccess);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(z, 0);
        EXPECT_NEAR(y, c.lumi, 1e-3) << c.whiteY;
        IccProfClose(b.handle);
    }
    // With default options the tag is left out, so reading it has to fail.
    Built const none = build(xyz(95, 100, 109), xyz(0, 0, 0), {});
    double y = 0;
    EXPECT_NE(IccProfGetLUMItag(none.handle, nullptr, &y, nullptr), IccProfSuccess);
    IccProfClose(none.handle);
}

TEST(ProfileWriter, VersionFourTexts) {
    tw::profile::ProfileOptions options;
    options.version = 0x04200000;
    Built const b = build(xyz(95, 100, 109), xyz(0, 0, 0), options);
    ASSERT_NE(b.handle, 0);
    uint32_t n = 0;
    ASSERT_EQ(IccProfV4GetNumDESCtag(b.handle, &n), IccProfSuccess);
    EXPECT_EQ(n, 2u);
    char text[256] = {};
    EXPECT_EQ(IccProfV4GetDESCtagByLang(b.handle, 0x656E, 0x5553, text), IccProfSuccess);
    EXPECT_STREQ(text, "desc");
    EXPECT_EQ(IccProfV4GetDESCtagByLang(b.handle, 0x6A61, 0x4A50, text), IccProfSuccess);
    EXPECT_STREQ(text, "desc");
    ASSERT_EQ(IccProfV4GetNumCPRTtag(b.handle, &n), IccProfSuccess);
    EXPECT_EQ(n, 1u);
    double version = 0;
    IccProfGetVersion(b.handle, &version);
    EXPECT_NEAR(version, 4.2, 1e-6);
    IccProfClose(b.handle);
}

TEST(ProfileWriter, FailuresCloseTheHandle) {
    tw::profile::ToneCurveData table;
    table.kind = 1;
    for (int i = 0; i < 256; ++i) table.values[i] = i / 255.0;
    // The last of the 256 entries lies just above 1. The library rejects it when the curve tag is
    // written, which is late enough for the profile to exist already.
    table.values[255] = 1.0000001;
    // The cases after the first are stopped by Usable. A black Y of minus infinity would pass the
    // comparison white.Y > black.Y, so that case depends on the finite check.
    struct Case {
        char const* name;
        colour white, black;
        tw::profile::ToneCurveData curve;
        bool created;  // refused only once the profile existed
    } const cases[] = {
        {"table entry above 1", xyz(95, 100, 109), xyz(0, 0, 0), table, true},
        {"zero white", xyz(0, 0, 0), xyz(0, 0, 0), gamma22(), false},
        {"white without luminance", xyz(95, 0, 109), xyz(0, 0, 0), gamma22(), false},
        {"white as dark as the black", xyz(0.95, 1, 1.09), xyz(0.95, 1, 1.09), gamma22(), false},
        {"white darker than the black", xyz(0.95, 1, 1.09), xyz(1.9, 2, 2.2), gamma22(), false},
        {"white not a number", xyz(95, std::nan(""), 109), xyz(0, 0, 0), gamma22(), false},
        {"black infinite", xyz(95, 100, 109), xyz(0, -INFINITY, 0), gamma22(), false},
    };
    for (Case const& c : cases) {
        // Restarts the handle numbering, so that the next handle shows whether the failed build
        // created one.
        IccProfAllClose();
        EXPECT_EQ(build(c.white, c.black, {}, 0, false, c.curve).handle, 0) << c.name;
        int32_t h = 0;
        ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
        // A closed number is not handed out again before the reset: a build that got as far as
        // creating a profile used up 1, so the probe gets 2; a build refused earlier leaves 1 for
        // the probe.
        EXPECT_EQ(h, c.created ? 2 : 1) << c.name;
        uint32_t count = 0;
        // Asks for the failed build's own handle 1 if there was one, otherwise for 2, which nobody
        // should have opened.
        EXPECT_EQ(IccProfGetNumTag(c.created ? 1 : 2, &count), IccProfErrBadHandle) << c.name;  // nothing left open
        IccProfClose(h);
    }
    // The same table with its last entry back at exactly 1 is accepted, which pins the first
    // failure on that entry alone.
    table.values[255] = 1.0;
    Built const ok = build(xyz(95, 100, 109), xyz(0, 0, 0), {}, 0, false, table);
    EXPECT_NE(ok.handle, 0);
    IccProfClose(ok.handle);
}

}  // namespace
