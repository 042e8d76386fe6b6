// The colour-setting share of the libmmc stand-in, on the default world.
#include "libmmc_core.h"

#include <gtest/gtest.h>

#include <vector>

#include "libmmc_queries.h"
#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";
// The top bit is set in all three codes, so they are negative as int32_t and a result of 0 or more
// means success.
constexpr int32_t kOutOfRange = static_cast<int32_t>(0x8000000Au);
constexpr int32_t kNoMoreData = static_cast<int32_t>(0x8000000Bu);
constexpr int32_t kUnsupported = static_cast<int32_t>(0x80000007u);

class CoreStandIn : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
  }

  // Collects flavours by raising the position until the call fails. The limit of 16 ends the loop
  // even if no failure ever comes.
  static std::vector<uint32_t> flavors(uint32_t mode) {
    std::vector<uint32_t> out;
    uint32_t flavor = 0;
    for (uint32_t n = 0; n < 16 && MmCtrlEnumSupportedFlavor(S, P, mode, n, &flavor) >= 0; ++n) out.push_back(flavor);
    return out;
  }
};

TEST_F(CoreStandIn, FlavoursOfAModeFromItsSettingOrTheMonitorsSignals) {
  // Mode 0 has no list of its own, so it shows the defaults, and flavour 5 joins them once sync
  // signals are supported.
  EXPECT_EQ(flavors(0), (std::vector<uint32_t>{1, 2}));
  ASSERT_EQ(tws_set_supported(S, P, "SyncSignalEnable", 1), 0);
  EXPECT_EQ(flavors(0), (std::vector<uint32_t>{1, 2, 5}));
  double const listed[] = {2};
  ASSERT_EQ(tws_set_setting(S, P, "supportedFlavors", 3, listed, 1), 0);
  // The stored list hides the defaults, including the 5 enabled above.
  EXPECT_EQ(flavors(3), std::vector<uint32_t>{2});
  uint32_t flavor = 0;
  EXPECT_EQ(MmCtrlEnumSupportedFlavor(S, P, 3, 1, &flavor), kNoMoreData);
  EXPECT_EQ(MmCtrlEnumSupportedFlavor(S, P, 4, 0, &flavor), kOutOfRange);
  // Mode 0 is still a valid index, so the error shows that support is tested before range.
  ASSERT_EQ(tws_set_supported(S, P, "Mode", 0), 0);
  EXPECT_EQ(MmCtrlEnumSupportedFlavor(S, P, 0, 0, &flavor), kUnsupported);
}

TEST_F(CoreStandIn, XyzFormatIsWrittenWhereTheMonitorHasIt) {
  EXPECT_EQ(MmCtrlSetXYZFormat(S, P, 0), kUnsupported);
  ASSERT_EQ(tws_set_supported(S, P, "XYZFormat", 1), 0);
  ASSERT_EQ(MmCtrlSetXYZFormat(S, P, 1), 0);
  int32_t format = 0;
  // Reading back through the getter shows that both calls use the same stored setting.
  ASSERT_EQ(MmCtrlGetXYZFormat(S, P, &format), 0);
  EXPECT_EQ(format, 1);
  EXPECT_EQ(MmCtrlSupportedREC709GamutWarningForREC2020(S, P), 0);
}

}  // namespace
