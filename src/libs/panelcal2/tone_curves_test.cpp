// Target curves and the gray-balance tone list.
#include <gtest/gtest.h>

#include "logic.h"
#include "tone_curves.h"

namespace {

// The three cases take the stretching, shrinking and equal-length branches of resampleCurve in
// turn.
TEST(ToneCurves, ResampleSuppliedCurves) {
  struct Case {
    std::vector<double> source;
    unsigned n;
    std::vector<double> expected;
  };
  Case const cases[] = {
      {{0, 0.5, 1}, 5, {0, 0.25, 0.5, 0.75, 1}},   // placed at 0, 2, 4 and filled between
      {{0, 0.2, 0.4, 0.6, 0.8, 1}, 3, {0, 0.5, 1}},  // interpolated at 0, 2.5, 5
      {{0.1, 1.2, -0.3}, 3, {0.1, 1, 0}},            // same length, clamped
  };
  for (Case const& c : cases) {
    Curve v = resampleCurve(c.source, c.n);
    ASSERT_EQ(v.size(), c.expected.size());
    // The tolerance absorbs rounding from the interpolation.
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-12) << i;
  }
}

TEST(ToneCurves, LstarStartsAtZeroEndsAtOneAndRises) {
  for (double black : {0.0, 0.3, 5.0}) {
    Curve v = lstarToneCurve(120.0, black, 256);
    // Exact comparison holds because both ends are assigned, not computed from L*.
    EXPECT_EQ(v.front(), 0.0);
    EXPECT_EQ(v.back(), 1.0);
    // Strictly rising, so a jump or flat spot where the linear part of L* meets the cubic, or next
    // to the fixed ends, would show.
    for (size_t i = 1; i < v.size(); ++i) EXPECT_GT(v[i], v[i - 1]) << black << " at " << i;
  }
}

TEST(ToneCurves, EmptySuppliedCurveIsAPreconditionError) {
  MCTarget::Gamma g;
  g.type = 1;
  try {
    // The curve is left empty, so the throw comes before the levels or the length matter.
    makeTargetCurve(g, 100, 0.2, 256);
    FAIL();
  } catch (mmerror_exception const& e) {
    EXPECT_EQ(e.code(), MC_E_PRECONDITION);
  }
}

TEST(GrayBalanceTones, DefaultsLimitedReferenceAndTopCode) {
  MCCalibrationModeCalibrator eight("s", "p", nullptr, 0);
  EXPECT_EQ(Logic::grayBalanceTones(eight, Logic::grayTopCode(eight)),
            (std::vector<unsigned>{12, 25, 38, 51, 63, 76, 89, 102, 115, 128, 140, 153, 181, 210, 237}));

  MCCalibrationModeCalibrator limited("s", "p", nullptr, MC_FLAG_10BIT | MC_FLAG_LIMITED_109);
  std::vector<unsigned> tones = Logic::grayBalanceTones(limited, Logic::grayTopCode(limited));
  // Only the presence of 938 and the order are checked here, not the full list.
  EXPECT_NE(std::find(tones.begin(), tones.end(), 938u), tones.end());
  EXPECT_TRUE(std::is_sorted(tones.begin(), tones.end()));

  // A green curve that reaches 1.0 at index 200 lowers the top code to 200.
  MCCalibrationModeCalibrator supplied("s", "p", nullptr, 0);
  std::vector<double> curve(256);
  for (int i = 0; i < 256; ++i) curve[i] = std::min(1.0, i / 200.0);
  // Channel 2 is green and type 1 a supplied curve, for which the value 0 is not used. Red and
  // blue keep the 2.2 power law, which reaches 1.0 only at 255, so green alone sets the expected
  // top code.
  supplied.target.setGamma(2, 1, 0, curve.data(), 256);
  EXPECT_EQ(Logic::grayTopCode(supplied), 200u);
}

TEST(GrayBalanceTones, StandardPolicyStartsAtTheLowestBrightEnoughTone) {
  MCCalibrationModeCalibrator c("s", "p", nullptr, 0);
  c.working.white.Y = 100;
  c.working.black.Y = 0.2;
  c.setMinimumAdjustBrightness(5.0);
  // The default record is a 2.2 power law, so the levels passed here do not shape the curve; they
  // enter in the luminance checks below.
  Curve red = makeTargetCurve(c.target.gammaRed, 100, 0.2, 256);
  std::vector<unsigned> out = Logic::standardPolicyTones(c, {10, 60, 61, 63, 64, 100}, red);
  // 5 cd/m2 on a 2.2 curve from 0.2 to 100 is first reached at code 65;
  // tones closer than 3 codes above it, and below it, are dropped.
  unsigned t0 = out.front();
  // Code 65 gives 0.2 + 99.8 x 0.0494, about 5.13 cd/m2, while 64 gives about 4.97. The start is
  // therefore 65, a tone that is not in the input list.
  EXPECT_GE(0.2 + 99.8 * red[t0], 5.0);
  EXPECT_LT(0.2 + 99.8 * red[t0 - 1], 5.0);
  // Distance is measured from the first tone, not between neighbours; of the input only 100 lies
  // high enough.
  for (size_t i = 1; i < out.size(); ++i) EXPECT_GE(out[i], t0 + 3);
  EXPECT_EQ(out.back(), 100u);
}

}  // namespace
