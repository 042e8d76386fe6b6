// The SelfQC share of the monitor stand-in on its own: the lock's owner rules,
// the list lengths, and the runs a state setter starts.
#include "libmmc_selfqc.h"

#include <gtest/gtest.h>

#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";
constexpr int32_t kOwned = int32_t(0x8001000Au);

class SelfQCStandIn : public testing::Test {
 protected:
  void SetUp() override { tws_load_default(); }
};

TEST_F(SelfQCStandIn, OnlyTheOwnerHoldsAndReleasesTheLock) {
  EXPECT_EQ(MmCtrlLockSelfCalibration(S, P, 0, 1), int32_t(0x80000001u));
  ASSERT_EQ(MmCtrlLockSelfCalibration(S, P, 4, 1), 0);
  EXPECT_EQ(MmCtrlLockSelfCalibration(S, P, 4, 1), 0);  // again by its owner
  EXPECT_EQ(MmCtrlLockSelfCalibration(S, P, 5, 1), kOwned);
  EXPECT_EQ(MmCtrlUnlockSelfCalibration(S, P, 5), kOwned);
  uint8_t owner = 0;
  ASSERT_EQ(MmCtrlGetSelfCalibrationMutexOwner(S, P, &owner), 0);
  EXPECT_EQ(owner, 4);
  ASSERT_EQ(MmCtrlUnlockSelfCalibration(S, P, 4), 0);
  EXPECT_EQ(MmCtrlUnlockSelfCalibration(S, P, 4), int32_t(0x80000005u));
  ASSERT_EQ(tws_set_supported(S, P, "SelfCalibrationMutex", 0), 0);
  EXPECT_EQ(MmCtrlLockSelfCalibration(S, P, 4, 1), int32_t(0x80000007u));
}

TEST_F(SelfQCStandIn, ListsHaveTheMonitorsLength) {
  // One flag per self-calibration mode (16); a caller may take the first few.
  int32_t flags[17] = {};
  EXPECT_EQ(MmCtrlGetEnableSelfCalibrationMode(S, P, flags, 17), int32_t(0x80000003u));
  ASSERT_EQ(MmCtrlGetEnableSelfCalibrationMode(S, P, flags, 16), 0);
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], 1);  // "CAL1"
  int32_t const set[4] = {0, 7, 0, 0};
  ASSERT_EQ(MmCtrlSetEnableSelfCalibrationMode(S, P, set, 4), 0);
  int32_t first[4] = {};
  ASSERT_EQ(MmCtrlGetEnableSelfCalibrationMode(S, P, first, 4), 0);
  EXPECT_EQ(first[1], 1);
  EXPECT_EQ(first[3], 0);
  EXPECT_EQ(MmCtrlSetEnableSelfCalibrationMode(S, P, flags, 17), int32_t(0x80000003u));
  EXPECT_EQ(MmCtrlGetSelfQCCalResultSummary(S, P, nullptr, 5), int32_t(0x80000002u));
  MmCtrlSelfQCCalSummary summaries[5];
  EXPECT_EQ(MmCtrlGetSelfQCCalResultSummary(S, P, summaries, 4), int32_t(0x80000003u));
}

// A check run moves the latest run and its patches to before-last and starts
// a new latest run dated by the monitor's clock.
TEST_F(SelfQCStandIn, RunsKeepTheRunBefore) {
  uint8_t const clock[6] = {0xEA, 0x07, 3, 4, 5, 6};  // 2026-03-04 05:06
  ASSERT_EQ(tws_set_record(S, P, "selfCalibrationClockTime", clock, 6), 0);
  MmCtrlSelfQCCSCResultColorMeasurement patch{};
  patch.deltaE = 2.5;
  ASSERT_EQ(tws_set_record(S, P, "selfQCCSCResultMeasurements.0", reinterpret_cast<uint8_t const*>(&patch),
                           sizeof patch),
            0);
  MmCtrlSelfQCCSCTarget target{};
  target.patchSelection = 3;
  ASSERT_EQ(MmCtrlSetSelfQCCSCTarget(S, P, target), 0);
  ASSERT_EQ(MmCtrlSetSelfQCCSCState(S, P, 1), 0);
  ASSERT_EQ(MmCtrlSetSelfQCCSCState(S, P, 1), 0);

  MmCtrlSelfQCCSCSummary summaries[5];
  ASSERT_EQ(MmCtrlGetSelfQCCSCResultSummary(S, P, summaries, 5), 0);
  for (int i : {0, 1}) {
    EXPECT_EQ(summaries[i].executionDate.year, 2026);
    EXPECT_EQ(summaries[i].executionDate.minute, 6);
  }
  EXPECT_EQ(summaries[2].executionDate.year, 0);
  uint32_t count = 9;
  ASSERT_EQ(MmCtrlGetSelfQCCSCResultMeasurements(S, P, 0, nullptr, &count), 0);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(MmCtrlGetSelfQCCSCResultMeasurements(S, P, 1, nullptr, &count), 0);
  EXPECT_EQ(count, 0u);  // the patches went one run further back with the second run
  MmCtrlSelfQCCSCTarget latest{}, beforeLast{};
  ASSERT_EQ(MmCtrlGetSelfQCCSCLastTarget(S, P, &latest, &beforeLast), 0);
  EXPECT_EQ(latest.patchSelection, 3u);
  EXPECT_EQ(beforeLast.patchSelection, 3u);
  MmCtrlSelfQCState state = 9;
  ASSERT_EQ(MmCtrlGetSelfQCCSCState(S, P, &state), 0);
  EXPECT_EQ(state, 0u);

  ASSERT_EQ(MmCtrlSetSelfQCGSCState(S, P, 1), 0);
  MmCtrlSelfQCGSCLastTarget gscLatest{}, gscBefore{};
  ASSERT_EQ(MmCtrlGetSelfQCGSCLastTarget(S, P, &gscLatest, &gscBefore), 0);
  ASSERT_EQ(MmCtrlSetSelfQCGSCState(S, P, 5), 0);
  ASSERT_EQ(MmCtrlGetSelfQCGSCState(S, P, &state), 0);
  EXPECT_EQ(state, 5u);  // other values are kept: the monitor's own
}

}  // namespace
