// The network agent's share of the stand-in: its plain calls, the first-form
// schedule writer and self-calibration records kept per slot.
#include "libmmc_agent.h"

#include <gtest/gtest.h>

#include "libmmc_self_calibration.h"
#include "twsim/twsim.h"

namespace {

// Drives the agent's setter calls against the simulated monitor and checks what they leave behind
// through the `tws_` functions. The fixture loads the default world before each test, and `set`
// and `get` reach a setting directly, so a test can put a feature in place, call the export and
// read the result without relying on a matching getter. Settings and support flags decide whether
// a call is accepted; records show where its bytes were kept.
constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

class AgentStandIn : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_set_supported(S, P, "SelfCalibration", 1);
  }
  void set(char const* key, std::vector<double> const& values) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(tws_set_setting(S, P, key, TWS_MODE_MONITOR, values.data(), uint32_t(values.size())), 0);
  }
  double get(char const* key) {
    // Starts at -1 so that a read which delivers nothing cannot pass for a stored 0.
    double value = -1;
    uint32_t count = 0;
    tws_get_setting(S, P, key, TWS_MODE_MONITOR, &value, 1, &count);
    return value;
  }
};

TEST_F(AgentStandIn, PlainCallsNeedTheirSetting) {
  EXPECT_EQ(MmCtrlSetCalibrationAlertTime(S, P, 0), int32_t(0x80000007u));
  set("calibrationAlertTime", {5});
  EXPECT_EQ(MmCtrlSetCalibrationAlertTime(S, P, 0), 0);
  EXPECT_EQ(get("calibrationAlertTime"), 0);
  // Refused at first; the setting and the support flag are both put in place before the same call
  // is expected to succeed.
  EXPECT_EQ(MmCtrlSetRemotePinLockWithTimer(S, P, 180), int32_t(0x80000007u));
  set("remotePinLockTimer", {0});
  tws_set_supported(S, P, "RemotePinLockWithTimer", 1);
  EXPECT_EQ(MmCtrlSupportedRemotePinLockWithTimer(S, P), 1);
  EXPECT_EQ(MmCtrlSetRemotePinLockWithTimer(S, P, 180), 0);
  EXPECT_EQ(get("remotePinLockTimer"), 180);
}

TEST_F(AgentStandIn, FirstFormScheduleRoundTrip) {
  MmSelfCalibrationSchedule schedule{};
  schedule.kind = 1;
  schedule.at9 = 7;
  // The flag is still off, so even a valid schedule is refused. The null pointer is tried after
  // the flag is on, because support is checked before the pointer.
  EXPECT_EQ(MmCtrlSetSelfCalibrationSchedule(S, P, &schedule), int32_t(0x80000007u));
  tws_set_supported(S, P, "SelfCalibrationSchedule", 1);
  EXPECT_EQ(MmCtrlSetSelfCalibrationSchedule(S, P, nullptr), int32_t(0x80000002u));
  ASSERT_EQ(MmCtrlSetSelfCalibrationSchedule(S, P, &schedule), 0);
  MmSelfCalibrationSchedule back{};
  ASSERT_EQ(MmCtrlGetSelfCalibrationSchedule(S, P, &back), 0);
  EXPECT_EQ(back.kind, 1);
  EXPECT_EQ(back.at9, 7);
}

TEST_F(AgentStandIn, RecordsPerSlotOnRequest) {
  // The default monitor pairs targets with colour modes: slots are self
  // target indexes.
  set("selfCalibrationSlots", {0});
  MmCtrlSelfCalibrationTargetV3 target{};
  target.id = 61000;
  ASSERT_EQ(MmCtrlSetSelfCalibrationTargetV3(S, P, target), 0);
  uint32_t count = 0;
  EXPECT_EQ(tws_get_record(S, P, "selfCalibrationTarget", nullptr, 0, &count), 0);
  EXPECT_EQ(count, sizeof target);  // one target without slots

  set("selfCalibrationSlots", {1});
  // With slots on, the selected index becomes part of the record name: index 2 keeps its target in
  // "selfCalibrationTarget@2".
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(S, P, 2), 0);
  target.id = 62000;
  ASSERT_EQ(MmCtrlSetSelfCalibrationTargetV3(S, P, target), 0);
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(S, P, 0xFFFFFFFFu), 0);  // the standard mode's slot
  EXPECT_EQ(MmCtrlSetSelfTargetIndex(S, P, 4), int32_t(0x8000000Au));
  MmCtrlSelfCalibrationTargetV3 other{};
  ASSERT_EQ(MmCtrlGetSelfCalibrationTargetV3(S, P, &other), 0);
  // Neither the 61000 kept without slots nor the 62000 kept in slot 2 may show up in the standard
  // mode's slot.
  EXPECT_EQ(other.id, 0);
  MmSelfCalibrationResultTime const time{2026, 1, 2, 3, 4};
  ASSERT_EQ(MmCtrlSetSelfCalibrationResultTime(S, P, &time), 0);
  // Index 0xFFFFFFFF appears in the name as -1. The refused index 4 has not moved the selection.
  EXPECT_EQ(tws_get_record(S, P, "selfCalibrationResultTime@-1", nullptr, 0, &count), 0);
  EXPECT_EQ(count, 6u);
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(S, P, 2), 0);
  ASSERT_EQ(MmCtrlGetSelfCalibrationTargetV3(S, P, &other), 0);
  EXPECT_EQ(other.id, 62000);
  EXPECT_EQ(tws_get_record(S, P, "selfCalibrationTarget@2", nullptr, 0, &count), 0);
  EXPECT_EQ(count, sizeof target);
}

}  // namespace
