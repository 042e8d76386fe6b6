/*
 * Checks that a handle's corrections can be saved, replaced and restored, and that the arm
 * position is shared by handles to one sensor. The fixture loads the default world and opens a
 * handle on the monitor's built-in sensor; corrections are then judged by the X of a white patch.
 * The last test mixes closing and reloading to show which state outlives a handle.
 */
#include "libgaugedevice_correlation_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "twsim/twsim.h"
#include "twsim/twsim_correlation.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

class CorrelationData : public ::testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
    tws_correlation_reset();
    ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle(S, P), &front), 0);
  }
  void TearDown() override { GDClose(&front); }
  // Shows full white again on each call, so two readings differ by the corrections in force and
  // not by the patch.
  double whiteX() {
    tws_show_patch(S, P, 1, 1, 1);
    colour c{};
    EXPECT_EQ(GDMeasureXYZ(front, &c), 0);
    return c.X;  // the corrections leave Y alone
  }
  GDHandle front = nullptr;
};

TEST_F(CorrelationData, ACopyGivesBackWhatTheHandleAppliedWhenTaken) {
  double const plain = whiteX();
  GDCorrelationDataHandle saved = nullptr;
  ASSERT_EQ(GDCopyCurrentCorrelationData(front, &saved), 0);
  ASSERT_EQ(GDApplyEmissionCorrection(front, 0, P, 1), 0);
  ASSERT_EQ(GDSetExCorrectionIndex(front, 0), 0);
  double const corrected = whiteX();
  EXPECT_NE(corrected, plain);
  colour white{};
  white.Y = 120;
  // The target white of 120 must not scale the result: X has to come back as first read.
  ASSERT_EQ(GDSetCorrelationData(front, saved, &white), 0);
  EXPECT_DOUBLE_EQ(whiteX(), plain);
  EXPECT_EQ(GDCorrelationDataRelease(saved), 0);
  EXPECT_EQ(GDCorrelationDataRelease(saved), static_cast<MmError>(0x80000001));  // once only
  // The released copy is refused although the handle itself is still valid.
  EXPECT_EQ(GDSetCorrelationData(front, saved, nullptr), static_cast<MmError>(0x80000001));
  EXPECT_EQ(GDCopyCurrentCorrelationData(front, nullptr), static_cast<MmError>(0x80000002));
}

TEST_F(CorrelationData, PlainCorrectionForAMonitorUndoesAnotherKind) {
  double const plain = whiteX();
  ASSERT_EQ(GDApplyPaperWhiteCorrection(front, 0), 0);
  EXPECT_NE(whiteX(), plain);
  ASSERT_EQ(GDApplyPlainCorrectionForMonitor(front, P, 3), 0);
  EXPECT_DOUBLE_EQ(whiteX(), plain);
  EXPECT_EQ(GDApplyPlainCorrectionForMonitor(front, nullptr, 3), static_cast<MmError>(0x80000001));
  char args[256] = {};
  tws_last_args("GDApplyPlainCorrectionForMonitor", args, sizeof args);
  EXPECT_NE(std::string(args).find("3"), std::string::npos) << args;
}

TEST_F(CorrelationData, TheArmStateBelongsToTheSensorNotTheHandle) {
  GDHandle other = nullptr;
  ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle(S, P), &other), 0);
  int32_t position = -1;
  ASSERT_EQ(GDTakeOutArm(front), 0);
  ASSERT_EQ(GDGetSensorPosition(other, &position), 0);
  EXPECT_EQ(position, 1);
  // Moved back through the other handle, so the change has to be seen in both directions.
  ASSERT_EQ(GDTakeInArm(other), 0);
  ASSERT_EQ(GDGetSensorPosition(front, &position), 0);
  EXPECT_EQ(position, 0);
  GDClose(&other);
  tws_load_default();  // a new world starts with the arm in
  GDHandle fresh = nullptr;
  ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle(S, P), &fresh), 0);
  // Leaves the arm out before the reload, so the 0 read below has to come from the new world.
  ASSERT_EQ(GDTakeOutArm(fresh), 0);
  tws_load_default();
  ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle(S, P), &other), 0);
  ASSERT_EQ(GDGetSensorPosition(other, &position), 0);
  EXPECT_EQ(position, 0);
  GDClose(&fresh);
  GDClose(&other);
}

}  // namespace
