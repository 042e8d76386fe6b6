// The colour-mode share of the libmmc stand-in, on the default world.
#include "libmmc_colour_mode.h"
#include "libmmc_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";
constexpr int32_t kOutOfRange = static_cast<int32_t>(0x8000000Au);
constexpr int32_t kBadArgument = static_cast<int32_t>(0x80000001u);

// Reloading the default world before each test keeps settings written by one test from reaching
// the next.
class ColourModeStandIn : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
  }
};

TEST_F(ColourModeStandIn, PerModeReadsNameTheirMode) {
  uint32_t brightness = 0;
  ASSERT_EQ(MmCtrlGetBrightnessForStepAtMode(S, P, 2, &brightness), 0);
  EXPECT_EQ(brightness, 350u);  // "Paper", while "User" is shown
  // The default monitor has four modes, so 4 is the first index past the end.
  EXPECT_EQ(MmCtrlGetBrightnessForStepAtMode(S, P, 4, &brightness), kOutOfRange);
  EXPECT_EQ(MmCtrlGetBrightnessForStepAtMode(S, P, -1, &brightness), kOutOfRange);

  double shown[9] = {}, other[9] = {}, plain[9] = {};
  // Three matrices, of which only the middle one is twice the identity, so a read at a wrong index
  // shows up.
  double const scaled[27] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(tws_set_setting(S, P, "colorMatrix", 3, scaled, 27), 0);
  ASSERT_EQ(MmCtrlGetColorMatrix32(S, P, 1, shown), 0);
  ASSERT_EQ(MmCtrlGetColorMatrix(S, P, 1, plain), 0);
  EXPECT_EQ(std::vector<double>(shown, shown + 9), std::vector<double>(plain, plain + 9));  // one store
  ASSERT_EQ(MmCtrlGetColorMatrix32AtMode(S, P, 3, 1, other), 0);
  EXPECT_EQ(other[0], 2.0);
  // The 27 values hold matrices 0 to 2, which makes index 3 the first one out of range.
  EXPECT_EQ(MmCtrlGetColorMatrix32AtMode(S, P, 3, 3, other), kOutOfRange);

  MmCtrlBitDepth depth = 0;
  ASSERT_EQ(MmCtrlGetNativeLUTBitDepth(S, P, &depth), 0);
  EXPECT_EQ(depth, 10u);  // the stored table's 1024 entries
  std::vector<double> red(1024);
  // Null green and blue pointers are accepted, so a caller can ask for a single channel.
  ASSERT_EQ(MmCtrlGetFrontLUTAtMode(S, P, 2, 10, red.data(), nullptr, nullptr, 1024), 0);
  EXPECT_NEAR(red[512], std::pow(512.0 / 1023, 1.8), 1e-9);  // "Paper" keeps gamma 1.8
  // Depth 10 needs 1024 entries, so a count of 256 is refused even though the buffer is larger.
  EXPECT_EQ(MmCtrlGetFrontLUTAtMode(S, P, 2, 10, red.data(), nullptr, nullptr, 256),
            static_cast<int32_t>(0x80000003u));
}

TEST_F(ColourModeStandIn, SkipTableRowsAndShape) {
  // The single 1 sits at element 5, which is row 1, column 1, and is read back as b[1] below.
  double const table[8] = {0, 0, 0, 0, 0, 1, 0, 0};  // two inputs, four modes
  ASSERT_EQ(tws_set_setting(S, P, "modeSkipAll", TWS_MODE_MONITOR, table, 8), 0);
  double const signal = 1;
  ASSERT_EQ(tws_set_setting(S, P, "signal", TWS_MODE_MONITOR, &signal, 1), 0);
  EXPECT_EQ(MmCtrlGetSignalCount(S, P), 2u);
  EXPECT_EQ(MmCtrlGetSupportedInputPortCount(S, P), 2u);
  int32_t a[4] = {}, b[4] = {};
  int32_t* rows[2] = {a, b};
  ASSERT_EQ(MmCtrlGetModeSkipAll(S, P, rows, 2, 4), 0);
  EXPECT_EQ(b[1], 1);
  // Three columns do not match the four modes, and the getter reports that as a buffer size error.
  EXPECT_EQ(MmCtrlGetModeSkipAll(S, P, rows, 2, 3), static_cast<int32_t>(0x80000003u));

  int32_t const row[4] = {1, 0, 0, 0}, bad[4] = {2, 0, 0, 0};
  // All three rows are alike, so the flag read below is 1 whichever row the signal selects.
  int32_t const* three[3] = {row, row, row};
  ASSERT_EQ(MmCtrlSetModeSkipAll(S, P, three, 3, 4), 0);
  EXPECT_EQ(MmCtrlGetSignalCount(S, P), 3u);
  int32_t flag = -1;
  ASSERT_EQ(MmCtrlGetModeSkip(S, P, 0, &flag), 0);  // the current signal's row is what the monitor shows
  EXPECT_EQ(flag, 1);
  // Flags other than 0 and 1 are refused, here the leading 2.
  int32_t const* wrong[1] = {bad};
  EXPECT_EQ(MmCtrlSetModeSkipAll(S, P, wrong, 1, 4), kBadArgument);
  // The shape is checked before any row is read, so claiming five columns does not run past these
  // four-element rows.
  EXPECT_EQ(MmCtrlSetModeSkipAll(S, P, three, 3, 5), kBadArgument);
  EXPECT_EQ(MmCtrlSetModeSkipAll(S, P, three, 0, 4), kBadArgument);
}

}  // namespace
