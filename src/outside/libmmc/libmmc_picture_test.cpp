// The picture share of the libmmc stand-in, on the default world.
#include "libmmc_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

class PictureStandIn : public testing::Test {
 protected:
  // Each test starts from a freshly loaded default world with the faults cleared, so settings
  // written or a world replaced by one test do not reach the next.
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
  }
};

// Writes one channel through the 8-bit call, then reads green through the 10-bit call to see that
// its curve survived. Null stands for a channel the caller does not want.
TEST_F(PictureStandIn, EightBitTableWriteKeepsTheOtherChannelsCurves) {
  std::vector<double> green(1024), blue(1024);
  ASSERT_EQ(MmCtrlGetLUT10bit(S, P, nullptr, green.data(), blue.data()), 0);
  // A flat curve of 0.25 has the same value at every position and is exact in binary, so the read
  // back can be compared with plain equality.
  std::vector<double> red(256, 0.25);
  ASSERT_EQ(MmCtrlSetLUT(S, P, 1, red.data(), 1), 0);
  std::vector<double> back(256), greenAfter(1024);
  ASSERT_EQ(MmCtrlGetLUT(S, P, 1, back.data(), 0), 0);
  EXPECT_EQ(back, red);
  ASSERT_EQ(MmCtrlGetLUT10bit(S, P, nullptr, greenAfter.data(), nullptr), 0);
  // Both table sizes end on the same point, so the last entry must survive almost exactly. Entry
  // 512 of 1023 falls near 127.6 of 255, between two entries, and gets a wider tolerance.
  EXPECT_NEAR(greenAfter[1023], green[1023], 1e-12);
  EXPECT_NEAR(greenAfter[512], green[512], 1e-3);  // resampled through 256 entries
  // Channel 4 is refused as a bad argument, while channel 1 was accepted above.
  EXPECT_EQ(MmCtrlSetLUT(S, P, 4, red.data(), 0), int32_t(0x80000001u));
  EXPECT_EQ(MmCtrlSupportedLUT(S, P, 1), 1);
  EXPECT_EQ(MmCtrlSupportedLUT10bit(S, P), 1);
}

// Flags are addressed by Claritone value, not by position: 9 is the second value listed, so its
// flag is the second in the skip list.
TEST_F(PictureStandIn, SkipFlagsFollowTheListedClaritoneValues) {
  double const claritones[] = {5, 9};
  double const skips[] = {0, 0};
  ASSERT_EQ(tws_set_setting(S, P, "claritones", TWS_MODE_MONITOR, claritones, 2), 0);
  ASSERT_EQ(tws_set_setting(S, P, "claritoneSkip", TWS_MODE_MONITOR, skips, 2), 0);
  ASSERT_EQ(MmCtrlSetClaritoneSkip(S, P, 9, 1), 0);
  int32_t flag = -1;
  ASSERT_EQ(MmCtrlGetClaritoneSkip(S, P, 9, &flag), 0);
  EXPECT_EQ(flag, 1);
  // 6 is not among the listed values 5 and 9, so it is a bad argument. So is a flag of 2, even for
  // the listed value 5.
  EXPECT_EQ(MmCtrlGetClaritoneSkip(S, P, 6, &flag), int32_t(0x80000001u));
  EXPECT_EQ(MmCtrlSetClaritoneSkip(S, P, 5, 2), int32_t(0x80000001u));
  MmCtrlClaritone value = 0;
  EXPECT_EQ(MmCtrlEnumClaritone(S, P, 1, &value), 0);
  EXPECT_EQ(value, 9u);
  // Enumeration goes by position from 0, so with two values position 2 is past the end and answers
  // its own code, not the bad-argument one.
  EXPECT_EQ(MmCtrlEnumClaritone(S, P, 2, &value), int32_t(0x8000000Bu));
  char name[MMC_MODE_NAME_SIZE] = {};
  ASSERT_EQ(MmCtrlGetClaritoneName(S, P, 9, name, sizeof name), 0);
  EXPECT_STREQ(name, "sRGB");
}

// A monitor without a skip list says so; one with it refuses entries past its end.
TEST_F(PictureStandIn, SkipFlagsOfAMissingListAreUnsupported) {
  constexpr int32_t kUnsupported = int32_t(0x80000007u), kBadArgument = int32_t(0x80000001u);
  int32_t flag = -1;
  EXPECT_EQ(MmCtrlGetClaritoneSkip(S, P, 5, &flag), kUnsupported);  // no Claritone values at all
  EXPECT_EQ(MmCtrlSetClaritoneSkip(S, P, 5, 1), kUnsupported);
  // The refused read must leave the caller's variable as it was.
  EXPECT_EQ(flag, -1);
  // With four colour modes the positions run from 0 to 3, so 3 is the last accepted and 4 the
  // first refused.
  ASSERT_EQ(MmCtrlSetModeSkip(S, P, 3, 1), 0);
  ASSERT_EQ(MmCtrlGetModeSkip(S, P, 3, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(MmCtrlGetModeSkip(S, P, 4, &flag), kBadArgument);  // four colour modes
  EXPECT_EQ(MmCtrlSetModeSkip(S, P, 4, 0), kBadArgument);
  char error[256] = {};
  // Swaps in a world whose monitor has just a product and a serial. Position 0 is then unsupported
  // too, which tells a missing list from a bad position.
  ASSERT_EQ(tws_load_text(R"({"monitors": [{"product": "TW2740X", "serial": "71203001"}]})", error, sizeof error), 0)
      << error;
  EXPECT_EQ(MmCtrlGetModeSkip(S, P, 0, &flag), kUnsupported);
  EXPECT_EQ(MmCtrlSetModeSkip(S, P, 0, 1), kUnsupported);
}

// Positions 0 to 5 each address one colour and 6 addresses the whole picture.
TEST_F(PictureStandIn, WholePictureReadIsTheValueEveryColourHolds) {
  double const six[] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(tws_set_setting(S, P, "sixColorsHue", TWS_MODE_SELECTED, six, 6), 0);
  int32_t value = 0;
  // Positions count from 0, so 4 reads the fifth value, 5.
  ASSERT_EQ(MmCtrlGet6ColorsHue(S, P, &value, 4), 0);
  EXPECT_EQ(value, 5);
  // Writing through 6 gives all six colours the same value, which the read through 6 can then
  // answer.
  ASSERT_EQ(MmCtrlSet6ColorsHue(S, P, -3, 6), 0);
  ASSERT_EQ(MmCtrlGet6ColorsHue(S, P, &value, 6), 0);
  EXPECT_EQ(value, -3);
  EXPECT_EQ(MmCtrlGet6ColorsHue(S, P, &value, 7), int32_t(0x80000001u));
}

}  // namespace
