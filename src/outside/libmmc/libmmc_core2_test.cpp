// The capability share of the libmmc stand-in: each getter reads its
// setting, and a monitor without it answers "unsupported" and writes nothing.
#include "libmmc_core2.h"

#include <gtest/gtest.h>

#include "stand_in_test_monitor.h"
#include "twsim/twsim.h"

namespace {

TEST(CapabilityStandIn, GettersReadTheirSettings) {
  tws_load_default();
  tws_clear_faults();
  // The outputs start at 7 so that a getter that fails but still writes would be noticed.
  uint32_t a = 7, b = 7;
  double d = 7;
  EXPECT_EQ(MmCtrlGetNativeResolution(S, P, &a, &b), kUnsupported);
  EXPECT_EQ(MmCtrlGetSDRLuminanceLimit(S, P, &d), kUnsupported);
  EXPECT_EQ(a, 7u);
  // These two return plain numbers with no error code, so a missing feature reads as 0.
  EXPECT_EQ(MmCtrlGetMediaEmuCount(S, P), 0);
  EXPECT_EQ(MmCtrlSupportedSignalInfoFrame(S, P), 0);

  set("nativeResolution", {2560, 1440});
  set("sensorMeasurementPosition", {10, 20});
  set("selfCalibrationAgingTime", {30});
  set("selfCalibrationAgingTimeForBrightnessChange", {5});
  set("sdrLuminanceLimit", {250});
  set("mediaEmuCount", {4});
  // Support flags are kept apart from settings, so storing a value does not raise the flag. The
  // media count below depends only on its setting.
  ASSERT_EQ(tws_set_supported(S, P, "MediaEmu", 1), 0);
  ASSERT_EQ(tws_set_supported(S, P, "CalibrationAlertTime", 1), 0);
  ASSERT_EQ(MmCtrlGetNativeResolution(S, P, &a, &b), 0);
  EXPECT_EQ(a, 2560u);
  EXPECT_EQ(b, 1440u);
  ASSERT_EQ(MmCtrlGetSensorMeasurementPosition(S, P, &a, &b, 1), 0);
  EXPECT_EQ(a, 10u);
  EXPECT_EQ(b, 20u);
  // The position is stored by now, so this failure comes from the selector 0 alone.
  EXPECT_LT(MmCtrlGetSensorMeasurementPosition(S, P, &a, &b, 0), 0);
  ASSERT_EQ(MmCtrlGetSelfCalibrationAgingTime(S, P, &a), 0);
  EXPECT_EQ(a, 30u);
  ASSERT_EQ(MmCtrlGetSelfCalibrationAgingTimeForBrightnessChange(S, P, &a), 0);
  EXPECT_EQ(a, 5u);
  ASSERT_EQ(MmCtrlGetSDRLuminanceLimit(S, P, &d), 0);
  EXPECT_EQ(d, 250.0);
  EXPECT_EQ(MmCtrlGetMediaEmuCount(S, P), 4);
  EXPECT_EQ(MmCtrlSupportedCalibrationAlertTime(S, P), 1);
  // One null pointer is enough to fail the call, even with the other one valid.
  EXPECT_LT(MmCtrlGetNativeResolution(S, P, nullptr, &b), 0);
}

}  // namespace
