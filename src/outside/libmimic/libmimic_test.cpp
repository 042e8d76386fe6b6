/*
 * Tests the display-emulation calls on made-up measurements: the patch grid, the profile tags
 * built from patch results, and the booking and injection of calls. The generators return five
 * numbers per patch, X, Y, Z and the chromaticities x and y, with red varying slowest and blue
 * fastest, the order in which the patch list is tested. The tag calls write into a profile handle,
 * which the tests read back entry by entry or save and run through Little CMS. A handle comes from
 * IccProfCreate and is given back with IccProfClose.
 */
#include "libmimic.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

#include <iccwrap/IccWrap.h>

#include "twsim/twsim.h"
#include "twtest/twtest.h"

namespace {

// The three sides differ, so a mix-up of axes would change the values. Patch (r, g, b) sits at
// index r * 10 + g * 5 + b, with three doubles each.
TEST(Mimic, PatchGrid) {
    int32_t const grid[3] = {3, 2, 5};
    int32_t count = 0;
    ASSERT_EQ(LIBMIMIC_DevEmu_GetNumPatch(grid, 0, &count), LIBMIMIC_OK);
    EXPECT_EQ(count, 30);
    std::vector<double> patches(90);
    ASSERT_EQ(LIBMIMIC_DevEmu_GetPatchList(grid, 0, patches.data(), count), LIBMIMIC_OK);
    // Patch 1 has blue at step 1 of 4, and 255 / 4 is 63.75.
    EXPECT_EQ(patches[3 * 1 + 2], 63.75);   // blue fastest
    EXPECT_EQ(patches[3 * 5 + 1], 255.0);   // then green
    // Patch 10 is the first with red at step 1 of 2, hence half of 255.
    EXPECT_EQ(patches[3 * 10 + 0], 127.5);  // red slowest
    EXPECT_EQ(patches[3 * 29 + 0], 255.0);
    // One reason for refusal per case: a side of 1, a side of 256, a non-zero flag, and a count of
    // 7 where the grid has 8. In the first three the count matches the grid, so it cannot be the
    // cause. The 1024-patch case would not fit the 90 doubles and must be refused before anything
    // is written.
    struct Case {
        int32_t grid[3];
        int32_t flags;
        int32_t count;
    } const bad[] = {{{1, 2, 2}, 0, 4}, {{2, 2, 256}, 0, 1024}, {{2, 2, 2}, 1, 8}, {{2, 2, 2}, 0, 7}};
    for (Case const& c : bad) {
        EXPECT_EQ(LIBMIMIC_DevEmu_GetPatchList(c.grid, c.flags, patches.data(), c.count), LIBMIMIC_E_INVALIDARG);
    }
    EXPECT_EQ(LIBMIMIC_DevEmu_GetNumPatch(nullptr, 0, &count), LIBMIMIC_E_INVALIDARG);
    EXPECT_EQ(LIBMIMIC_DevEmu_GetNumPatch(grid, 0, nullptr), LIBMIMIC_E_INVALIDARG);
}

// A linear display with sRGB-like colorants: each patch the sum of its channels.
std::vector<double> linearResults(int32_t const* grid) {
    // One row per channel, holding its X, Y and Z at full drive. The Y values 21.26, 71.52 and
    // 7.22 add up to 100, the luminance of white.
    double const primaries[3][3] = {{41.24, 21.26, 1.93}, {35.76, 71.52, 11.92}, {18.05, 7.22, 95.05}};
    std::vector<double> results;
    for (int r = 0; r < grid[0]; ++r)
        for (int g = 0; g < grid[1]; ++g)
            for (int b = 0; b < grid[2]; ++b) {
                // Dividing by side minus one puts the last step at exactly 1, so each side must be
                // at least 2.
                double const rgb[3] = {r / double(grid[0] - 1), g / double(grid[1] - 1), b / double(grid[2] - 1)};
                double xyz[3] = {};
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 3; ++k) xyz[k] += rgb[c] * primaries[c][k];
                double const sum = xyz[0] + xyz[1] + xyz[2];
                // Black has a sum of zero; its chromaticity is set to 0 instead of dividing by it.
                results.insert(results.end(), {xyz[0], xyz[1], xyz[2], sum ? xyz[0] / sum : 0, sum ? xyz[1] / sum : 0});
            }
    return results;
}

TEST(Mimic, TagsFromPatchResults) {
    int32_t const grid[3] = {5, 5, 5};
    std::vector<double> const results = linearResults(grid);
    int32_t h = 0;
    ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
    ASSERT_EQ(IccProfSetPCS(h, IccProfStrToSig("XYZ ")), IccProfSuccess);  // as a display profile has
    ASSERT_EQ(LIBMIMIC_DevEmu_AppendLUTBaseTag(h, grid, grid, 0, grid, results.data(), 125), LIBMIMIC_OK);
    uint32_t space = 0;
    double white[3] = {};
    // Entry 124 is the last of 5 * 5 * 5, where all channels are at full drive. The measured white
    // is 95.05, 100, 108.9, yet the expected numbers are those of the D50 white that the ICC
    // connection space uses.
    ASSERT_EQ(IccProfGetAToB0TagCLUTEntryInLutType(h, 124, &space, white), IccProfSuccess);
    EXPECT_NEAR(white[0], 0.9642, 2e-3);
    EXPECT_NEAR(white[1], 1.0, 2e-3);
    EXPECT_NEAR(white[2], 0.8249, 2e-3);

    // Goes into the same profile that already holds the LUT tag, so both kinds of tag have to live
    // side by side.
    ASSERT_EQ(LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData(h, 0, grid, results.data(), 125, 0, 0), LIBMIMIC_OK);
    double x = 0, y = 0, z = 0, sum = 0;
    for (auto get : {IccProfGetRedXYZtag, IccProfGetGreenXYZtag, IccProfGetBlueXYZtag}) {
        ASSERT_EQ(get(h, &x, &y, &z), IccProfSuccess);
        sum += y;
    }
    // The luminances of the three colorants must add up to that of white, which is 1 in the
    // connection space.
    EXPECT_NEAR(sum, 1.0, 2e-3);
    double mid = 0;
    ASSERT_EQ(IccProfGetGreenTRCtagEntry(h, 128, &mid), IccProfSuccess);
    EXPECT_NEAR(mid, 128 / 255.0, 2e-3);  // the linear ramp

    // A second grid that differs from the first is refused by this call, while the tone-data call
    // in the round-trip test accepts unequal cube and B2A sides.
    int32_t const other[3] = {3, 3, 3};
    EXPECT_EQ(LIBMIMIC_DevEmu_AppendLUTBaseTag(h, grid, other, 0, grid, results.data(), 125), LIBMIMIC_E_INVALIDARG);
    EXPECT_EQ(LIBMIMIC_DevEmu_AppendLUTBaseTag(h, grid, grid, 0, grid, results.data(), 124), LIBMIMIC_E_INVALIDARG);
    // A handle that was never created gives the general failure, not the invalid-argument code of
    // its neighbours.
    EXPECT_EQ(LIBMIMIC_DevEmu_AppendLUTBaseTag(h + 100, grid, grid, 0, grid, results.data(), 125), LIBMIMIC_E_FAIL);
    EXPECT_EQ(LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData(h, 0, grid, results.data(), 125, 0, 1),
              LIBMIMIC_E_INVALIDARG);
    IccProfClose(h);
}

// A display whose channels neither share one response nor add up: red and
// green together fall short of their sum.
std::vector<double> crosstalkResults(int32_t n) {
    double const primaries[3][3] = {{41.24, 21.26, 1.93}, {35.76, 71.52, 11.92}, {18.05, 7.22, 95.05}};
    // A different exponent for each channel, so one shared tone curve could not describe this
    // display.
    double const gamma[3] = {2.0, 2.4, 2.8};
    std::vector<double> results;
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) {
                int const drive[3] = {r, g, b};
                // The 0.3 is light present even at black. It also keeps the sum below above zero,
                // so the chromaticities need no guard here.
                double lin[3], xyz[3] = {0.3, 0.3, 0.3};
                for (int c = 0; c < 3; ++c) lin[c] = std::pow(drive[c] / double(n - 1), gamma[c]);
                // The loss depends on red times green but scales blue's share too. With red and
                // green full and blue off, the factor is 0.92 and Y is 0.3 + 92.78 * 0.92 = 85.66,
                // against 93.08 without the loss.
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 3; ++k) xyz[k] += lin[c] * primaries[c][k] * (1 - 0.08 * lin[0] * lin[1]);
                double const sum = xyz[0] + xyz[1] + xyz[2];
                results.insert(results.end(), {xyz[0], xyz[1], xyz[2], xyz[0] / sum, xyz[1] / sum});
            }
    return results;
}

// The LUT tags of a cube map RGB to PCS and back again through Little CMS:
// in the measured gamut the device value comes back within a small miss,
// past it each channel clips.
TEST(Mimic, LutTagsRoundTripThroughThePcs) {
    twtest::TempDir dir;
    // Covers a B2A grid finer than the measured cube and one coarser than it. The tolerance is in
    // drive units from 0 to 1, so 0.01 is about 2.5 steps of 255.
    struct Case {
        int32_t cube, b2a;
        double tolerance;
    } const cases[] = {{9, 17, 0.01}, {17, 9, 0.02}, {5, 33, 0.01}};
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    for (Case const& c : cases) {
        int32_t const cube[3] = {c.cube, c.cube, c.cube};
        int32_t const b2a[3] = {c.b2a, c.b2a, c.b2a};
        std::vector<double> const results = crosstalkResults(c.cube);
        int32_t h = 0;
        ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
        ASSERT_EQ(IccProfExtSetHeader(h), IccProfSuccess);
        ASSERT_EQ(LIBMIMIC_DevEmu_AppendLUTBaseTagUseToneData(h, cube, b2a, nullptr, cube, results.data(),
                                                              c.cube * c.cube * c.cube, nullptr, 0),
                  LIBMIMIC_OK);
        int32_t inputs = 0, grid[3] = {}, total = 0, outputs = 0;
        uint32_t type = 0;
        ASSERT_EQ(IccProfGetBToA0TagInfo(h, &inputs, grid, &total, &outputs, &type), IccProfSuccess);
        EXPECT_EQ(total, c.b2a * c.b2a * c.b2a);
        // "mft2" is the ICC signature of the lut16 type.
        EXPECT_EQ(type, IccProfStrToSig("mft2"));
        std::string const path = dir / "cube.icc";
        // Little CMS opens the saved file after the handle is closed, so the test covers what was
        // really written to disk.
        ASSERT_EQ(IccProfSave(h, path.c_str()), IccProfSuccess);
        IccProfClose(h);

        cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
        ASSERT_NE(profile, nullptr);
        // The XYZ profile stands for the connection space itself, so this transform uses the
        // device-to-PCS table alone and the next one the way back.
        cmsHTRANSFORM toPcs =
            cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        cmsHTRANSFORM toDevice =
            cmsCreateTransform(xyz, TYPE_XYZ_DBL, profile, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        ASSERT_NE(toPcs, nullptr);
        ASSERT_NE(toDevice, nullptr);
        double worst = 0;
        // Seven drives per channel, 0.05 to 0.95, make 343 points. Most fall between the grid
        // nodes, where interpolation error shows, and full drive is left out because the next sum
        // is 1.10.
        for (double r = 0.05; r <= 1.0; r += 0.15)
            for (double g = 0.05; g <= 1.0; g += 0.15)
                for (double b = 0.05; b <= 1.0; b += 0.15) {
                    double const in[3] = {r, g, b};
                    cmsCIEXYZ pcs{};
                    double back[3] = {};
                    cmsDoTransform(toPcs, in, &pcs, 1);
                    cmsDoTransform(toDevice, &pcs, back, 1);
                    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(back[k] - in[k]));
                }
        EXPECT_LT(worst, c.tolerance) << "cube " << c.cube << ", B2A " << c.b2a;
        // The first point is brighter than white and the second darker than the panel's black,
        // which still emits light. They must end at full drive and at zero in each channel.
        cmsCIEXYZ const outside[] = {{1.5, 1.5, 1.5}, {0, 0, 0}};
        double const expected[] = {1.0, 0.0};
        for (int i = 0; i < 2; ++i) {
            double clipped[3] = {};
            cmsDoTransform(toDevice, &outside[i], clipped, 1);
            for (double v : clipped) EXPECT_NEAR(v, expected[i], 2e-3) << "cube " << c.cube << ", point " << i;
        }
        cmsDeleteTransform(toPcs);
        cmsDeleteTransform(toDevice);
        cmsCloseProfile(profile);
    }
    cmsCloseProfile(xyz);

    // Channels of one colour (a grey panel) do not span the PCS: the table is
    // still written, every entry a drive in 0..1.
    {
        std::vector<double> grey;
        for (int i = 0; i < 125; ++i) {
            // The three terms are the red, green and blue steps of patch i. Patch 7 is (0, 1, 2),
            // so y is 1 + 3 * 10 = 31. X and Z keep a fixed ratio to y, which puts all patches on
            // one line in XYZ.
            double const y = 1 + (i / 25 + (i / 5) % 5 + i % 5) * 10.0;
            grey.insert(grey.end(), {0.9505 * y, y, 1.089 * y, 0.3127, 0.329});
        }
        int32_t const five[3] = {5, 5, 5};
        int32_t h = 0;
        ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
        ASSERT_EQ(IccProfExtSetHeader(h), IccProfSuccess);
        ASSERT_EQ(
            LIBMIMIC_DevEmu_AppendLUTBaseTagUseToneData(h, five, five, nullptr, five, grey.data(), 125, nullptr, 0),
            LIBMIMIC_OK);
        // Filled with -1, which is outside the accepted range, so an entry that the call leaves
        // unwritten fails the loop below.
        std::vector<double> entries(125 * 3, -1);
        uint32_t space = 0;
        ASSERT_EQ(IccProfGetBToA0TagCLUTEntriesInLutType(h, &space, entries.data()), IccProfSuccess);
        for (double v : entries) EXPECT_TRUE(v >= 0 && v <= 1) << v;
        IccProfClose(h);
    }

    // lut16 has one grid size: unequal B2A counts are refused before any tag is written.
    int32_t const cube[3] = {5, 5, 5};
    int32_t const uneven[3] = {9, 9, 5};
    std::vector<double> const results = crosstalkResults(5);
    int32_t h = 0;
    ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
    EXPECT_EQ(LIBMIMIC_DevEmu_AppendLUTBaseTagUseToneData(h, cube, uneven, nullptr, cube, results.data(), 125,
                                                          nullptr, 0),
              LIBMIMIC_E_INVALIDARG);
    // Starts at 9, so the zero expected below has to come from the call and not from the initial
    // value.
    uint32_t tags = 9;
    ASSERT_EQ(IccProfGetNumTag(h, &tags), IccProfSuccess);
    EXPECT_EQ(tags, 0u);
    IccProfClose(h);
}

// Calls go into the world's call book with their grid sides; an injected
// result is answered without touching the profile.
TEST(Mimic, CallsAreBookedAndFaultsInjected) {
    // The count of 2 below fits only if the book holds no earlier calls of this function, which
    // PatchGrid also uses.
    tws_clear_faults();
    int32_t const grid[3] = {3, 4, 5};
    int32_t count = 0;
    ASSERT_EQ(LIBMIMIC_DevEmu_GetNumPatch(grid, 0, &count), LIBMIMIC_OK);
    EXPECT_EQ(LIBMIMIC_DevEmu_GetNumPatch(nullptr, 0, &count), LIBMIMIC_E_INVALIDARG);
    EXPECT_EQ(tws_call_count("LIBMIMIC_DevEmu_GetNumPatch"), 2u);
    char args[128] = {};
    tws_last_args("LIBMIMIC_DevEmu_GetNumPatch", args, sizeof args);
    // The null grid is booked as three sides of -1, followed by the flags. The count pointer
    // appears as a fixed word, not an address, so the text is the same on each run. The refused
    // call is booked too.
    EXPECT_STREQ(args, "[-1,-1,-1,0,\"ptr\"]");

    int32_t const cube[3] = {5, 5, 5};
    std::vector<double> const results = linearResults(cube);
    int32_t h = 0;
    ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
    // Injected for one call. The same call is repeated below with the same arguments, so the
    // failure cannot be blamed on them.
    tws_inject("LIBMIMIC_DevEmu_AppendLUTBaseTag", LIBMIMIC_E_FAIL, 1);
    EXPECT_EQ(LIBMIMIC_DevEmu_AppendLUTBaseTag(h, cube, cube, 0, cube, results.data(), 125), LIBMIMIC_E_FAIL);
    uint32_t tags = 9;
    ASSERT_EQ(IccProfGetNumTag(h, &tags), IccProfSuccess);
    EXPECT_EQ(tags, 0u);
    EXPECT_EQ(LIBMIMIC_DevEmu_AppendLUTBaseTag(h, cube, cube, 0, cube, results.data(), 125), LIBMIMIC_OK);
    ASSERT_EQ(IccProfGetNumTag(h, &tags), IccProfSuccess);
    // The repeated call did the real work and added exactly one tag.
    EXPECT_EQ(tags, 1u);
    IccProfClose(h);
    // Leaves no injected answer behind for tests that run later in this process.
    tws_clear_faults();
}

}  // namespace
