// A mode's own media-emulation selection: the mode's setting before the
// monitor's, and the refusals.
#include "libmmc_media_emulation.h"

#include <gtest/gtest.h>

#include "libmmc_calibration.h"
#include "twsim/twsim.h"

namespace {

// Checks which selection a mode reports as settings are added step by step: none at first, then
// the monitor's, then the mode's own. The steps build on each other, so their order matters.
constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

TEST(MediaEmulationStandIn, ModeSelectionBeforeTheMonitors) {
  tws_load_default();
  tws_clear_faults();
  // The 7 is never seeded, so finding it later proves that the refused call wrote nothing.
  int32_t first = 7, second = 7;
  EXPECT_EQ(MmCtrlGetMediaEmuSelectionAtMode(S, P, 0, &first, &second), static_cast<int32_t>(0x80000007u));
  EXPECT_EQ(first, 7);
  double const monitor[2] = {1, -1}, mode[2] = {-1, 4};
  // Mode 0 has no selection of its own yet, so it reports the monitor's 1 and -1.
  ASSERT_EQ(tws_set_setting(S, P, "mediaEmuSelection", TWS_MODE_MONITOR, monitor, 2), 0);
  ASSERT_EQ(MmCtrlGetMediaEmuSelectionAtMode(S, P, 0, &first, &second), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, -1);
  // The mode's own pair now wins, although the monitor's is still set.
  ASSERT_EQ(tws_set_setting(S, P, "mediaEmuSelection", 0, mode, 2), 0);
  ASSERT_EQ(MmCtrlGetMediaEmuSelectionAtMode(S, P, 0, &first, &second), 0);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, 4);
  // The addressed mode's selection is the same setting.
  ASSERT_EQ(MmCtrlSetMediaEmuSelection(S, P, 2, 3), 0);
  ASSERT_EQ(MmCtrlGetMediaEmuSelectionAtMode(S, P, 0, &first, &second), 0);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 3);

  // An index past the last mode and a negative one are refused alike, as out of range.
  EXPECT_EQ(MmCtrlGetMediaEmuSelectionAtMode(S, P, 99, &first, &second), static_cast<int32_t>(0x8000000Au));
  EXPECT_EQ(MmCtrlGetMediaEmuSelectionAtMode(S, P, -1, &first, &second), static_cast<int32_t>(0x8000000Au));
  EXPECT_LT(MmCtrlGetMediaEmuSelectionAtMode(S, P, 0, nullptr, &second), 0);
  EXPECT_LT(MmCtrlGetMediaEmuSelectionAtMode("none", P, 0, &first, &second), 0);
}

}  // namespace
