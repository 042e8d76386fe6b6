// The session functions of the built-in sensor: open and close per monitor,
// the correlation-matrix answer only while open, and a monitor without a
// built-in sensor refused.
#include "libprobe_session.h"

#include <gtest/gtest.h>

#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";
constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);
constexpr int32_t kNullHandle = static_cast<int32_t>(0x80000001u);

class ProbeSession : public ::testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
    hid = tws_hid_handle(S, P);
    ASSERT_NE(hid, nullptr);
  }
  void* hid = nullptr;
};

TEST_F(ProbeSession, OpenAskCloseOnTheMonitorsSensor) {
  double const yes[] = {1};
  ASSERT_EQ(tws_set_setting(S, P, "sensorCorrelationMatrix", TWS_MODE_MONITOR, yes, 1), 0);
  EXPECT_EQ(SwingProbeH_HasCorrelationMatrix(hid), 0);  // not open
  EXPECT_EQ(SwingProbeH_Close(hid), kFailed);
  EXPECT_EQ(SwingProbeH_SetSensorKind(hid, 10), 0);
  EXPECT_EQ(SwingProbeH_Open(hid, 1), kNullHandle);
  ASSERT_EQ(SwingProbeH_Open(hid, 0), 0);
  EXPECT_EQ(SwingProbeH_HasCorrelationMatrix(hid), 1);
  EXPECT_EQ(SwingProbeH_Close(hid), 0);
  EXPECT_EQ(SwingProbeH_HasCorrelationMatrix(hid), 0);

  double const no[] = {0};
  ASSERT_EQ(tws_set_setting(S, P, "sensorCorrelationMatrix", TWS_MODE_MONITOR, no, 1), 0);
  ASSERT_EQ(SwingProbeH_Open(hid, 0), 0);
  EXPECT_EQ(SwingProbeH_HasCorrelationMatrix(hid), 0);
  EXPECT_EQ(SwingProbeH_Close(hid), 0);
}

TEST_F(ProbeSession, RefusesNullAndUnknownHandles) {
  EXPECT_EQ(SwingProbeH_Open(nullptr, 0), kNullHandle);
  EXPECT_EQ(SwingProbeH_SetSensorKind(nullptr, 0), kNullHandle);
  int unknown = 0;
  EXPECT_EQ(SwingProbeH_Open(&unknown, 0), kFailed);
  EXPECT_EQ(SwingProbeH_HasCorrelationMatrix(&unknown), 0);
}

}  // namespace
