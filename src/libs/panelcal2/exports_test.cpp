// The MC* interface without a run: handles, kinds, missing callbacks, target
// defaults and copies, and the gamut conversions.
#include <gtest/gtest.h>

#include "calibrator.h"
#include "panelcal2/libpanelcal2.h"
#include "twsim/twsim.h"

namespace {

// The three getters in the loop belong to the ordinary calibrator kind, so a standard-mode handle
// must get the same answer as a null one.
TEST(McInterface, NullAndWrongKindHandlesAnswerHandleError) {
  MCCalibratorHandle std = MCCreateStandardModeCalibrator("s", "p", nullptr, 0);
  MCCalibrationResult r{};
  PrimaryColours pc{};
  colour c{};
  for (MCCalibratorHandle h : {MCCalibratorHandle(nullptr), std}) {
    EXPECT_EQ(MCGetCalibrationResult(h, &r), MC_E_HANDLE);
    EXPECT_EQ(MCGetCalibrationResultSecond(h, &pc), MC_E_HANDLE);
    EXPECT_EQ(MCGetWhiteXYZAfterWhiteAdjustment(h, &c), MC_E_HANDLE);
  }
  EXPECT_EQ(MCExecuteCalibration(nullptr), MC_E_HANDLE);
  EXPECT_EQ(MCIsCalibrationRunning(nullptr), 0);
  EXPECT_EQ(MCGetErrorReason(nullptr), 0u);
  uint32_t n = 0;
  // Here std is the right kind, so only the count pointer separates the two answers: without it
  // the call is refused outright, with it the call gets as far as finding no result.
  EXPECT_EQ(MCGetCandelaMapResultForStandardModeCalibration(std, nullptr, nullptr), MC_E_HANDLE);
  EXPECT_EQ(MCGetCandelaMapResultForStandardModeCalibration(std, nullptr, &n), MC_E_PRECONDITION);
  MCSetTargetPolicy(nullptr, 0);  // ignored, no crash
  MCReleaseCalibrator(nullptr);
  MCReleaseCalibrator(std);
}

TEST(McInterface, RunNeedsPatchAndMeasureCallbacksAndCancelNeedsARun) {
  MCCalibratorHandle h = MCCreateCalibrator("71203001", "TW2740X", nullptr, 0);
  EXPECT_EQ(MCCancelCalibration(h), MC_E_PRECONDITION);
  EXPECT_EQ(MCExecuteCalibration(h), MC_E_PRECONDITION);
  // The first nullptr is the measure callback, so the next run must still be refused although a
  // patch callback is now set.
  MCSetBaseCallback(h, [](MmBool, char const*, char const*, void*, colour const*, void*) { return 0; }, nullptr,
                    nullptr, nullptr);
  EXPECT_EQ(MCExecuteCalibration(h), MC_E_PRECONDITION);
  EXPECT_EQ(MCIsCalibrationRunning(h), 0);
  MCReleaseCalibrator(h);
}

TEST(McInterface, NewCalibratorTargetDefaultsAndIndependentGammaCopies) {
  MCCalibratorHandle h = MCCreateCalibrator(nullptr, nullptr, nullptr, 0);
  // A reference into the calibrator, so the setters below show through it; it dangles once the
  // handle is released.
  MCTarget const& t = h->target;
  EXPECT_EQ(t.policy, 1);
  EXPECT_EQ(t.brightness.type, 2);
  EXPECT_EQ(t.brightness.value, 100.0);
  EXPECT_EQ(t.white.x, 0.3127);
  EXPECT_EQ(t.white.y, 0.3290);
  EXPECT_EQ(t.gammaBlue.value, 2.2);
  std::vector<double> curve(256, 0.5);
  MCSetTargetGamma(h, 0, 1, 0, curve.data(), 256);
  // Channel 0 above gave the curve to all three channels. Channel 2 without a curve empties green
  // alone, so red and blue must hold copies of their own.
  MCSetTargetGamma(h, 2, 0, 1.8, nullptr, 0);
  EXPECT_EQ(t.gammaRed.curve.size(), 256u);
  EXPECT_EQ(t.gammaBlue.curve.size(), 256u);
  EXPECT_TRUE(t.gammaGreen.curve.empty());
  int32_t g = 3;
  MCSetTargetHLGSystemGamma(h, &g);
  EXPECT_EQ(t.hlg.gamma, 3);
  MCSetTargetHLGSystemGamma(h, nullptr);
  EXPECT_FALSE(t.hlg.gamma);
  double pqr[3];
  EXPECT_EQ(MCGetPQRResult(h, pqr), MC_E_PRECONDITION);
  MCReleaseCalibrator(h);
}

TEST(McInterface, StandardModeDefaultBrightnessByModel) {
  tws_load_default();
  struct Case {
    char const* product;
    int type;
    double value;
  };
  for (Case c : {Case{"TW2410S", 0, 0}, Case{"TW2730S", 2, 106.25}, Case{"TWR", 2, 1000}, Case{"UNLISTED", 2, 127.5}}) {
    // No run is needed, as creation fills in the target from the product name; UNLISTED gets the
    // 127.5 fallback.
    MCCalibratorHandle h = MCCreateStandardModeCalibrator("1", c.product, nullptr, 0);
    EXPECT_EQ(h->target.brightness.type, c.type) << c.product;
    EXPECT_EQ(h->target.brightness.value, c.value) << c.product;
    MCReleaseCalibrator(h);
  }
}

TEST(McInterface, GamutConversionsRoundTripAndTargetPointIsReachable) {
  MCGamut g{};
  g.red.x = 0.64, g.red.y = 0.33, g.green.x = 0.30, g.green.y = 0.60, g.blue.x = 0.15, g.blue.y = 0.06;
  PrimaryColours p = MCGamutToPrimaryColours(g);
  EXPECT_EQ(p.white.x, 0);
  MCGamut back = PrimaryColoursToMCGamut(p);
  EXPECT_EQ(back.green.y, 0.60);
  colour inside{};
  inside.x = 0.3127, inside.y = 0.329;
  EXPECT_EQ(MCRecalcGamutTargetPoint(inside, g).x, 0.3127);
  colour beyondRedGreen{};
  beyondRedGreen.x = 0.5, beyondRedGreen.y = 0.6;  // outside the red-green edge
  // The point is projected at right angles onto the red-green edge, about 0.64 of the way from red
  // to green, near (0.423, 0.503). The check below is a cross product that is zero on that line,
  // with room for rounding.
  colour moved = MCRecalcGamutTargetPoint(beyondRedGreen, g);
  EXPECT_NEAR((moved.y - 0.33) * (0.30 - 0.64) - (moved.x - 0.64) * (0.60 - 0.33), 0, 1e-12);
  colour farRed{};
  // This lies beyond the red-blue edge, but its projection falls before the red end, so the
  // nearest primary is the answer.
  farRed.x = 0.9, farRed.y = 0.1;
  EXPECT_EQ(MCRecalcGamutTargetPoint(farRed, g).x, 0.64);
}

}  // namespace
