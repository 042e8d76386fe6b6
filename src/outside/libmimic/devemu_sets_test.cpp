/*
 * Runs the patch sets and display checks of the C interface against simulated displays. A test
 * fetches a set's patches, a Display function turns each patch into XYZ, measure packs these into
 * five doubles per patch, and the check's answer is compared with what that display was built to
 * show. Results must stay in patch order, because they carry no RGB values and a check can know a
 * patch only by its position.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "libmimic.h"

namespace {

using Patches = std::vector<double>;

Patches patchesOf(int32_t (*num)(int32_t*), int32_t (*list)(double*, int32_t)) {
    int32_t count = -1;
    EXPECT_EQ(num(&count), LIBMIMIC_OK);
    Patches p(static_cast<size_t>(count) * 3);
    EXPECT_EQ(list(p.data(), count), LIBMIMIC_OK);
    // The buffer holds exactly count patches, so the larger count has to be refused before
    // anything is written.
    EXPECT_EQ(list(p.data(), count + 1), LIBMIMIC_E_INVALIDARG);
    return p;
}

// Results of a display: XYZ of an RGB triple (0..255), then x, y.
using Display = std::function<std::array<double, 3>(double, double, double)>;

std::vector<double> measure(Patches const& patches, Display const& display) {
    std::vector<double> out;
    for (size_t i = 0; i < patches.size(); i += 3) {
        auto xyz = display(patches[i], patches[i + 1], patches[i + 2]);
        double const s = xyz[0] + xyz[1] + xyz[2];
        // A patch without any light has no chromaticity; x and y become 0 instead of a division by
        // zero.
        out.insert(out.end(), {xyz[0], xyz[1], xyz[2], s > 0 ? xyz[0] / s : 0, s > 0 ? xyz[1] / s : 0});
    }
    return out;
}

// An additive display with a power response per channel.
Display additive(std::array<double, 3> gamma, double black = 0.3) {
    // Black is added once per patch, so full red, green and blue together hold it three times. In
    // Y that is 21.6 + 71.8 + 7.5 = 100.9, and less twice black it gives 100.3, the white patch's
    // own Y.
    return [=](double r, double g, double b) {
        double const v[3] = {std::pow(r / 255, gamma[0]), std::pow(g / 255, gamma[1]), std::pow(b / 255, gamma[2])};
        double const m[3][3] = {{41.2, 35.8, 18.0}, {21.3, 71.5, 7.2}, {1.9, 11.9, 95.0}};
        std::array<double, 3> out{};
        for (int row = 0; row < 3; ++row) out[row] = black + m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
        return out;
    };
}

TEST(DevEmuSets, CountsAndLists) {
    auto ahead = patchesOf(LIBMIMIC_DevEmu_GetNumAheadMeasurePatch, LIBMIMIC_DevEmu_GetAheadMeasurePatchList);
    EXPECT_EQ(ahead.size(), 8u * 3);
    auto tone = patchesOf(LIBMIMIC_DevEmu_GetNumToneMeasurePatch, LIBMIMIC_DevEmu_GetToneMeasurePatchList);
    ASSERT_EQ(tone.size(), 154u * 3);
    // Patch 0 is black, so red level k is patch k, and level 51 is 51 * 5 = 255.
    EXPECT_EQ(tone[3 * 51 + 0], 255);  // the red ramp ends at full red
    for (auto [type, size] : {std::pair{LIBMIMIC_LIST_MATRIX_GRAY, 12}, std::pair{LIBMIMIC_LIST_MATRIX_RGB, 26}}) {
        int32_t count = 0;
        ASSERT_EQ(LIBMIMIC_DevEmu_GetNumPatch(nullptr, type, &count), LIBMIMIC_OK);
        EXPECT_EQ(count, size);
        // The fill of -1 makes a value that the call leaves unwritten fail the range check below.
        Patches p(static_cast<size_t>(count) * 3, -1);
        ASSERT_EQ(LIBMIMIC_DevEmu_GetPatchList(nullptr, type, p.data(), count), LIBMIMIC_OK);
        for (double v : p) EXPECT_TRUE(v >= 0 && v <= 255);
    }
    int32_t const grid[3] = {17, 17, 17};
    int32_t count = 0;
    ASSERT_EQ(LIBMIMIC_DevEmu_GetNumPatch(grid, LIBMIMIC_LIST_LUT, &count), LIBMIMIC_OK);
    EXPECT_EQ(count, 17 * 17 * 17);
    EXPECT_EQ(LIBMIMIC_DevEmu_GetNumPatch(nullptr, LIBMIMIC_LIST_LUT, &count), LIBMIMIC_E_INVALIDARG);
    EXPECT_EQ(LIBMIMIC_DevEmu_GetNumPatch(nullptr, 3, &count), LIBMIMIC_E_INVALIDARG);
}

TEST(DevEmuSets, PatchListTypeFromTheAheadSet) {
    auto ahead = patchesOf(LIBMIMIC_DevEmu_GetNumAheadMeasurePatch, LIBMIMIC_DevEmu_GetAheadMeasurePatchList);
    struct Case {
        char const* name;
        Display display;
        int32_t type;
    };
    // The channels still add up, but at grey 128 they reach about 0.22, 0.19 and 0.25 of full, so
    // the greys drift from the white's chromaticity.
    Display const tinted = [](double r, double g, double b) {
        auto out = additive({2.2, 2.4, 2.0})(r, g, b);
        return out;
    };
    Display const crosstalk = [](double r, double g, double b) {
        auto out = additive({2.2, 2.2, 2.2})(r, g, b);
        // White's Y drops from 100.3 to 80.24 while the single channels keep theirs, far beyond
        // the 3 % allowed for additivity.
        double const dim = (r > 0 && g > 0 && b > 0) ? 0.8 : 1.0;  // white sags below the sum
        return std::array<double, 3>{out[0] * dim, out[1] * dim, out[2] * dim};
    };
    Case const cases[] = {
        {"grey tracks", additive({2.2, 2.2, 2.2}), LIBMIMIC_LIST_MATRIX_GRAY},
        {"channels differ", tinted, LIBMIMIC_LIST_MATRIX_RGB},
        {"not additive", crosstalk, LIBMIMIC_LIST_LUT},
    };
    for (auto const& c : cases) {
        auto results = measure(ahead, c.display);
        int32_t type = -1;
        ASSERT_EQ(LIBMIMIC_DevEmu_GetPatchListType(results.data(), 8, &type), LIBMIMIC_OK) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    int32_t type = 0;
    EXPECT_EQ(LIBMIMIC_DevEmu_GetPatchListType(nullptr, 8, &type), LIBMIMIC_E_INVALIDARG);
}

TEST(DevEmuSets, ToneChecks) {
    auto tone = patchesOf(LIBMIMIC_DevEmu_GetNumToneMeasurePatch, LIBMIMIC_DevEmu_GetToneMeasurePatchList);
    struct Case {
        char const* name;
        Display display;
        std::array<int32_t, 3> jump;
        std::array<int32_t, 3> clip;
    };
    // Red 100 shows as 90, below the patch at 95: Y falls from about 2.73 to 2.45, more than 0.5 %
    // of the top's 21.6.
    Display const dip = [](double r, double g, double b) {
        auto out = additive({2.2, 2.2, 2.2})(r == 100 ? 90 : r, g, b);
        return out;
    };
    // Blue levels from 200 up all measure the same, so the last five steps do not rise at all.
    Display const clipped = [](double r, double g, double b) {
        return additive({2.2, 2.2, 2.2})(r, g, std::min(b, 200.0));
    };
    // Every patch equals black, so no channel has a top above it and neither check can decide.
    Display const dark = [](double, double, double) { return std::array<double, 3>{0.3, 0.3, 0.3}; };
    Case const cases[] = {
        {"smooth", additive({2.2, 2.2, 2.2}), {0, 0, 0}, {0, 0, 0}},
        {"red dips", dip, {1, 0, 0}, {0, 0, 0}},
        {"blue clips", clipped, {0, 0, 0}, {0, 0, 1}},
        {"nothing lit", dark, {3, 3, 3}, {2, 2, 2}},
    };
    for (auto const& c : cases) {
        auto results = measure(tone, c.display);
        std::array<int32_t, 3> jump{3, 3, 3}, clip{2, 2, 2};
        double second[3] = {0, 0, 0};
        ASSERT_EQ(LIBMIMIC_DevEmu_CheckToneCurveType(results.data(), 154, &jump[0], &jump[1], &jump[2]), LIBMIMIC_OK);
        ASSERT_EQ(LIBMIMIC_DevEmu_CheckHighlightType(results.data(), 154, &clip[0], &second[0], &clip[1], &second[1],
                                                     &clip[2], &second[2]),
                  LIBMIMIC_OK);
        EXPECT_EQ(jump, c.jump) << c.name;
        EXPECT_EQ(clip, c.clip) << c.name;
    }
    // The buffer really holds ten results, so only the count, which is not the tone set's 154, is
    // wrong.
    std::vector<double> few(5 * 10, 1.0);
    int32_t a, b, c;
    EXPECT_EQ(LIBMIMIC_DevEmu_CheckToneCurveType(few.data(), 10, &a, &b, &c), LIBMIMIC_E_INVALIDARG);
}

}  // namespace
