/*
 * Checks the luminance that the recalculation hands to the correction library, read back from the
 * simulator's record of the last call. It is compared with a second calculation made here and with
 * fixed figures. Further tests cover the inputs that must give 0 before the library is called, and
 * the path that first reads the calibration stored in a simulated sensor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libprobe.h"
#include "pocketjson/parser.h"
#include "swingprobehelper/swingprobehelper.h"
#include "twsim/twsim.h"

namespace {

// X and Z stay 0 because the recalculation reads only x, y and Y.
colour chroma(double x, double y, double Y = 0) {
    colour c{};
    c.x = x;
    c.y = y;
    c.Y = Y;
    return c;
}

// The luminance handed to the correction library, recomputed here with a
// general 3x3 inverse: the drives of white and target through the
// primaries' matrix, the channel of the largest ratio keeping its drive.
double expectedLuminance(colour const* p, colour const& target) {
    double P[3][3];
    for (int i = 0; i < 3; ++i) {
        // One column per primary: its X, Y and Z at a luminance of 1.
        P[0][i] = p[i].x / p[i].y;
        P[1][i] = 1;
        P[2][i] = (1 - p[i].x - p[i].y) / p[i].y;
    }
    double const det = P[0][0] * (P[1][1] * P[2][2] - P[1][2] * P[2][1]) -
                       P[0][1] * (P[1][0] * P[2][2] - P[1][2] * P[2][0]) +
                       P[0][2] * (P[1][0] * P[2][1] - P[1][1] * P[2][0]);
    double inv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The indices wrap around, which gives each cofactor its sign without a separate step,
            // and swapping r and c transposes the result. For r = 0, c = 1 this is P[2][1] *
            // P[0][2] - P[2][2] * P[0][1].
            int const r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (P[r1][c1] * P[r2][c2] - P[r1][c2] * P[r2][c1]) / det;
        }
    auto drive = [&](colour const& w) {
        double const xyz[3] = {w.x * w.Y / w.y, w.Y, (1 - w.x - w.y) * w.Y / w.y};
        std::array<double, 3> d{};
        for (int r = 0; r < 3; ++r) d[r] = inv[r][0] * xyz[0] + inv[r][1] * xyz[1] + inv[r][2] * xyz[2];
        return d;
    };
    auto const S = drive(p[3]);
    auto const T = drive(target);
    // Blue is the choice unless red or green is strictly the largest, so ties fall as they do in
    // the code under test.
    int best = 2;
    double ratio[3];
    for (int i = 0; i < 3; ++i) ratio[i] = (T[i] / target.Y) / (S[i] / p[3].Y);
    if (ratio[0] > ratio[1] && ratio[0] > ratio[2]) best = 0;
    else if (ratio[1] > ratio[0] && ratio[1] > ratio[2]) best = 1;
    double sum = 0;
    // Scales the target's drives until the chosen channel has the white's drive; their sum is the
    // luminance the target can reach.
    for (int i = 0; i < 3; ++i) sum += T[i] * S[best] / T[best];
    return target.Y * p[3].Y / sum;
}

// The luminance is the first argument of the recorded call, whose arguments are read as a JSON
// array. A value that is no number gives -1, which no expected figure matches.
double adjustedLuminance() {
    char buffer[256] = {};
    tws_last_args("KMCORRRemakeUserProofWithAdjustLumi", buffer, sizeof buffer);
    return pocketjson::parse(buffer, pocketjson::ParseOption(0))[0].toDouble(-1);
}

class SwingProbeHelper : public ::testing::Test {
protected:
    void SetUp() override {
        tws_load_default();
        tws_clear_faults();
        // The sRGB primaries and a D65 white of 100 cd/m2. The black record stays all zero, since
        // the recalculation does not read it.
        primaries_[0] = chroma(0.64, 0.33);
        primaries_[1] = chroma(0.30, 0.60);
        primaries_[2] = chroma(0.15, 0.06);
        primaries_[3] = chroma(0.3127, 0.3290, 100);
        current_.XYZ0 = {95, 100, 108};
    }
    colour primaries_[5] = {};
    KMCORR_CALDATA_USERPROOF current_{};
    KMCORR_CALDATA_USERPROOF output_{};
};

TEST_F(SwingProbeHelper, LuminanceForTheTarget) {
    struct Case {
        colour target;
        // With the white's own chromaticity nothing is lost, so 100 and 50 come back unchanged.
        // The third target reaches only about 74.44 of 100, and 100 * 100 / 74.44 is about 134.34.
        double luminance;  // the published figure
    } const cases[] = {
        {chroma(0.3127, 0.3290, 100), 100},
        {chroma(0.3127, 0.3290, 50), 50},
        {chroma(0.2831, 0.2970, 100), 134.34},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target.Y);
        tws_clear_faults();
        ASSERT_EQ(SwingProbeHELPER_RecalcCalibData(primaries_, &current_, &c.target, &output_), 1);
        EXPECT_NEAR(adjustedLuminance(), expectedLuminance(primaries_, c.target), 1e-9);
        EXPECT_NEAR(adjustedLuminance(), c.luminance, 0.01);
        EXPECT_NEAR(output_.XYZ0.Y, 100 * adjustedLuminance() / 100, 1e-9);  // written by the correction library
    }
}

TEST_F(SwingProbeHelper, ZeroGuards) {
    colour const target = chroma(0.3127, 0.3290, 100);
    EXPECT_EQ(SwingProbeHELPER_RecalcCalibData(primaries_, &current_, &target, nullptr), 0);

    // A target with y = 0 has no finite X or Z.
    colour const flat = chroma(0.3, 0.0, 100);
    EXPECT_EQ(SwingProbeHELPER_RecalcCalibData(primaries_, &current_, &flat, &output_), 0);
    colour dark[5];
    std::copy(primaries_, primaries_ + 5, dark);
    // Without luminance the white's drives cannot be scaled to a unit of luminance.
    dark[3].Y = 0;
    EXPECT_EQ(SwingProbeHELPER_RecalcCalibData(dark, &current_, &target, &output_), 0);
    colour same[5];
    std::copy(primaries_, primaries_ + 5, same);
    // Three equal primaries make the determinant exactly zero, so the matrix has no inverse.
    same[1] = same[2] = same[0];
    EXPECT_EQ(SwingProbeHELPER_RecalcCalibData(same, &current_, &target, &output_), 0);
    // None of the calls so far may have reached the library. This must stay ahead of the next
    // call, which does reach it.
    EXPECT_EQ(tws_call_count("KMCORRRemakeUserProofWithAdjustLumi"), 0u);

    // The library reports success as 0, so an injected 3 must come out as 0 from the helper.
    tws_inject("KMCORRRemakeUserProofWithAdjustLumi", 3, 1);
    EXPECT_EQ(SwingProbeHELPER_RecalcCalibData(primaries_, &current_, &target, &output_), 0);
}

TEST_F(SwingProbeHelper, FromTheSensorsStoredData) {
    void* hid = tws_hid_handle("71203001", "TW2740X");
    KMCORR_MEASDATA_USERPROOF measurement{};
    // Reference XYZ of red, green, blue and white with the chromaticities above; black left all zero.
    auto xyz = [](double x, double y, double Y) { return KMCORR_StdXYZ{x * Y / y, Y, (1 - x - y) * Y / y}; };
    // The luminances 21, 72 and 7 add up to the white's 100, but only the chromaticities of the
    // three primaries enter the result.
    measurement.referenceRed = xyz(0.64, 0.33, 21);
    measurement.referenceGreen = xyz(0.30, 0.60, 72);
    measurement.referenceBlue = xyz(0.15, 0.06, 7);
    measurement.referenceWhite = xyz(0.3127, 0.3290, 100);
    ASSERT_EQ(SwingProbeH_SetColorSensorCalibData(hid, 120, 6500, 2, &current_, &measurement), 0);

    colour const target = chroma(0.2831, 0.2970, 100);
    // The same target as in the direct test must give the same 134.34, now from chromaticities
    // worked out from the stored XYZ.
    ASSERT_EQ(SwingProbeHELPER_RecalcCalibDataFromFactoryData(hid, &target, &output_, 7), 1);
    EXPECT_NEAR(adjustedLuminance(), 134.34, 0.01);
    char args[128] = {};
    tws_last_args("SwingProbeH_SelectStoredCalibData", args, sizeof args);
    // The selector must arrive as the last argument, after two zeros.
    EXPECT_STREQ(args, "[\"ptr\",0,0,7]");

    // As a signed 32-bit number this is negative, which the helper takes as failure. The read
    // fails first, then the selection, so each of the two early returns is taken.
    tws_inject("SwingProbeH_ReadUserProofCalibData", static_cast<int32_t>(0x80000000), 1);
    EXPECT_EQ(SwingProbeHELPER_RecalcCalibDataFromFactoryData(hid, &target, &output_, 0), 0);
    tws_inject("SwingProbeH_SelectStoredCalibData", static_cast<int32_t>(0x80000000), 1);
    EXPECT_EQ(SwingProbeHELPER_RecalcCalibDataFromFactoryData(hid, &target, &output_, 0), 0);
    // With no sensor the selection itself must fail, and the helper returns 0.
    EXPECT_EQ(SwingProbeHELPER_RecalcCalibDataFromFactoryData(nullptr, &target, &output_, 0), 0);
}

}  // namespace
