/*
 * Checks the clipping marks on plain curves, then the LUT writer and the monitor settings against
 * the simulated monitor. The simulator's state is shared by the tests, so those that change
 * settings reload the defaults before and after.
 */
#include "front_lut.h"

#include <gtest/gtest.h>

#include "calibrator.h"
#include "monitor_settings.h"
#include "twsim/twsim.h"

namespace {

TEST(FrontLut, LuminanceWarningClippingMarksTheFullScaleTop) {
  struct Case {
    int fullAtTop;  // entries at 1023 / 1023
    bool marked;
  };
  for (Case c : {Case{3, true}, Case{1, false}}) {
    Curve curve(1024);
    for (size_t i = 0; i < 1024; ++i) curve[i] = double(i) / 1023.0;
    for (int i = 0; i < c.fullAtTop; ++i) curve[1023 - i] = 1.0;
    // One raw step below full scale, the closest value that must still end the scan. With three
    // full entries, 1021 to 1023 are marked; a single one at 1023 is left alone.
    curve[1023 - c.fullAtTop] = 1022.0 / 1023.0;
    detectLuminanceWarningClipping(curve, 1023);
    EXPECT_EQ(curve[1023] == 32768.0, c.marked);
    EXPECT_NE(curve[1023 - c.fullAtTop], 32768.0);
  }
}

TEST(FrontLut, WrongSizesAreRefusedBeforeAnyWrite) {
  tws_load_default();
  // The counter is compared with its earlier value, so writes made before this test do not matter.
  uint64_t before = tws_call_count("MmCtrlSetFrontLUT");
  Curve c(255, 0.5);
  try {
    writeFrontLUT("71203001", "TW2740X", c, c, c);
    FAIL();
  } catch (mmerror_exception const& e) {
    EXPECT_EQ(e.code(), MC_E_PRECONDITION);
  }
  EXPECT_EQ(tws_call_count("MmCtrlSetFrontLUT"), before);
}

TEST(MonitorSettings, BrightnessContinuesDownThroughContrast) {
  tws_load_default();
  char const* s = "71203001";
  char const* p = "TW2740X";
  double range[2] = {100, 0}, contrast[3] = {100, 0, 100}, flavour = 2;
  tws_set_setting(s, p, "brightnessRange", TWS_MODE_MONITOR, range, 2);
  tws_set_setting(s, p, "contrastRange", TWS_MODE_MONITOR, contrast, 3);
  tws_set_supported(s, p, "Mode", 1);
  tws_set_setting(s, p, "flavor", TWS_MODE_SELECTED, &flavour, 1);  // the current mode's type
  ASSERT_TRUE(usesContrastForLowBrightness(s, p));
  EXPECT_EQ(getMinBrightnessStep(s, p), -50);
  // Negative steps are the part reached through contrast. Going to 40 afterwards checks the way
  // back into plain brightness.
  setBrightnessStep(s, p, -20);
  EXPECT_EQ(getBrightnessStep(s, p), -20);
  setBrightnessStep(s, p, 40);
  EXPECT_EQ(getBrightnessStep(s, p), 40);
  tws_load_default();
}

TEST(MonitorSettings, MatrixInUseIsTheMiddleOne) {
  tws_load_default();
  // Each matrix takes nine values, and an even count picks the lower middle: index (count - 1) /
  // 2, so 4 gives 1.
  for (auto [count, index] : {std::pair{5, 2}, {4, 1}, {1, 0}, {3, 1}}) {
    std::vector<double> m(size_t(count) * 9, 0.0);
    tws_set_setting("71203001", "TW2740X", "colorMatrix", TWS_MODE_SELECTED, m.data(), uint32_t(m.size()));
    EXPECT_EQ(getColorMatrixIndex("71203001", "TW2740X"), index) << count;
  }
  tws_load_default();
}

}  // namespace
