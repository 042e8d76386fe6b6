// The measuring share of the libmmc stand-in: masked dimming needs its
// support answer and keeps the rate it was shown with; the measuring
// rectangle reads its setting; a dark backlight gives no light.
#include "libmmc_measurement.h"

#include <gtest/gtest.h>

#include "libmmc.h"
#include "stand_in_test_monitor.h"
#include "twsim/twsim.h"

namespace {

// Follows masked dimming, the sensor rectangle and the backlight from the exports down to the
// simulated state. The first two tests begin with the feature absent, to see the refusal and the
// untouched output, then seed a setting and its support flag and repeat the calls. The backlight
// test compares the modelled light before, during and after switching off. Each test loads the
// default world itself, since there is no fixture to do it.
TEST(MeasurementStandIn, MaskedDimmingNeedsItsSupportAndKeepsTheRate) {
  tws_load_default();
  double rate = 7;
  MmCtrlColorPatch window{0.5, 0.5, 0.5, 1, 0, 10, 20, 30, 40};
  MmCtrlColorPatchFixed fixed{1, 1, 1, 5, 0};
  EXPECT_EQ(MmCtrlSupportedMaskedDimming(S, P), 0);
  EXPECT_EQ(MmCtrlGetMaskedDimmingRecommendedLuminanceRate(S, P, &rate), kUnsupported);
  EXPECT_EQ(rate, 7);
  EXPECT_EQ(MmCtrlShowColorPatchWithMaskedDimming(S, P, &window, 0.5), kUnsupported);
  EXPECT_EQ(MmCtrlClearMaskedDimming(S, P), kUnsupported);

  // The flag opens the show and clear calls, while the recommended rate needs the setting seeded
  // next.
  ASSERT_EQ(tws_set_supported(S, P, "MaskedDimming", 1), 0);
  set("maskedDimmingRate", {0.75});
  ASSERT_EQ(MmCtrlGetMaskedDimmingRecommendedLuminanceRate(S, P, &rate), 0);
  EXPECT_EQ(rate, 0.75);
  ASSERT_EQ(MmCtrlShowColorPatchWithMaskedDimming(S, P, &window, rate), 0);
  double active[1] = {};
  uint32_t count = 1;
  // The stored setting is read directly to see the rate that the show call left, here the
  // recommended 0.75.
  ASSERT_EQ(tws_get_setting(S, P, "maskedDimmingActive", TWS_MODE_MONITOR, active, 1, &count), 0);
  EXPECT_EQ(active[0], 0.75);
  // This puts 0.25 in place of 0.75, so the 0 read afterwards can only come from the clear call.
  ASSERT_EQ(MmCtrlShowColorPatchFixedWithMaskedDimming(S, P, &fixed, 0.25), 0);
  ASSERT_EQ(MmCtrlClearMaskedDimming(S, P), 0);
  ASSERT_EQ(tws_get_setting(S, P, "maskedDimmingActive", TWS_MODE_MONITOR, active, 1, &count), 0);
  EXPECT_EQ(active[0], 0);
  // Support is on by now, so the error is about the null patch.
  EXPECT_EQ(MmCtrlShowColorPatchWithMaskedDimming(S, P, nullptr, 1), static_cast<int32_t>(0x80000002u));
}

TEST(MeasurementStandIn, SensorRectangleReadsItsSetting) {
  tws_load_default();
  // The preset values make a write by the refused call visible, as x must still be 1.
  MmCtrlSensorMeasurementRect rect{1, 2, 3, 4};
  EXPECT_EQ(MmCtrlSupportedSensorMeasurementRect(S, P), 0);
  EXPECT_EQ(MmCtrlGetSensorMeasurementRect(S, P, &rect), kUnsupported);
  EXPECT_EQ(rect.x, 1);
  set("sensorMeasurementRect", {100, 200, 300, 400});
  // The flag drives the support answer, while the rectangle itself comes from the setting.
  ASSERT_EQ(tws_set_supported(S, P, "SensorMeasurementRect", 1), 0);
  EXPECT_EQ(MmCtrlSupportedSensorMeasurementRect(S, P), 1);
  ASSERT_EQ(MmCtrlGetSensorMeasurementRect(S, P, &rect), 0);
  EXPECT_EQ(rect.x, 100);
  EXPECT_EQ(rect.y, 200);
  EXPECT_EQ(rect.width, 300);
  EXPECT_EQ(rect.height, 400);
}

TEST(MeasurementStandIn, BacklightOffDarkensThePanel) {
  tws_load_default();
  double xyz[3] = {};
  ASSERT_EQ(tws_model_xyz(S, P, 1, 1, 1, xyz), 0);
  // Entry 1 is Y, the luminance, and full white must give clear light before the switch-off can
  // prove anything.
  EXPECT_GT(xyz[1], 10);
  ASSERT_EQ(MmCtrlSetBackLightState(S, P, 0), 0);
  ASSERT_EQ(tws_model_xyz(S, P, 1, 1, 1, xyz), 0);
  EXPECT_EQ(xyz[1], 0);
  ASSERT_EQ(MmCtrlSetBackLightState(S, P, 1), 0);
  ASSERT_EQ(tws_model_xyz(S, P, 1, 1, 1, xyz), 0);
  // White is requested with the same drive again, so the light returns through the backlight
  // alone.
  EXPECT_GT(xyz[1], 10);
}

}  // namespace
