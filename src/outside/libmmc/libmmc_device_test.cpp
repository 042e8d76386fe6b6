// The device-information share of the libmmc stand-in, on the default world.
#include "libmmc_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "libmmc_calibration.h"
#include "twsim/twsim.h"
#include "twsim/world.hpp"

namespace {

// The default world must contain this pair, and the world loaded as text in the usage time test
// repeats it so that the same calls still find a monitor.
constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

// Each test starts from a freshly loaded default world with no injected faults, so settings
// written by one test do not reach the next.
class DeviceStandIn : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
  }
};

// The monitor's usage time runs on while it is in the world.
TEST_F(DeviceStandIn, UsageTimeRunsOnFromWhatTheMonitorHad) {
  MmCtrlUsageTime time{};
  ASSERT_EQ(MmCtrlGetUsageTime(S, P, &time), 0);
  EXPECT_EQ(time.hours, 12840u);
  // Real time passes between loading and reading, so the minutes get some slack.
  EXPECT_LT(time.minutes, 2u);
  {
    // The monitor is changed directly and not through an export, so the test takes the lock
    // itself. The block releases it before the next call.
    std::lock_guard lock(tws::World::get().lock());
    // Moving the power-on time back by 181 minutes stands for 3 hours and 1 minute of use without
    // waiting: 12840 hours become 12843.
    tws::World::get().monitor(S, P)->poweredOn -= std::chrono::minutes(61 + 120);
  }
  ASSERT_EQ(MmCtrlGetUsageTime(S, P, &time), 0);
  EXPECT_EQ(time.hours, 12843u);
  EXPECT_GE(time.minutes, 1u);
  double const told[2] = {100, 59};  // runs on from when it is told
  ASSERT_EQ(tws_set_setting(S, P, "usageTime", TWS_MODE_MONITOR, told, 2), 0);
  ASSERT_EQ(MmCtrlGetUsageTime(S, P, &time), 0);
  // Compared as a total of 6059 minutes. The 181 minutes from before must not be added again once
  // a new time has been told.
  EXPECT_EQ(time.hours * 60 + time.minutes, 100u * 60 + 59);
  char error[256] = {};
  ASSERT_EQ(tws_load_text(R"({"monitors": [{"product": "TW2740X", "serial": "71203001"}]})", error, sizeof error), 0);
  // This monitor was loaded without a usage time, so the answer is Unsupported.
  EXPECT_EQ(MmCtrlGetUsageTime(S, P, &time), int32_t(0x80000007u));
}

TEST_F(DeviceStandIn, VersionTextFitsTheSizeAnsweredForItsCount) {
  // The widest records a caller can hand over: full name fields without a
  // NUL and the longest version numbers.
  std::vector<MmCtrlOSDDisplayFirmwareVersion> records(3);
  for (auto& r : records) {
    std::memset(r.deviceName, 'n', sizeof r.deviceName);
    r.version = INT_MIN;
  }
  // The size is 151, while the text needs 3 * 48 characters, two separators of 2 and a NUL, which
  // is 149.
  uint32_t const size = MmCtrlGetOSDDisplayFirmwareVersionsStringSize(3);
  std::vector<char> buffer(size, 'x');
  ASSERT_EQ(MmCtrlGetOSDDisplayFirmwareVersionsString(records.data(), 3, buffer.data(), size), 0);
  std::string const one = std::string(36, 'n') + " -2147483648";
  EXPECT_EQ(std::string(buffer.data()), one + ", " + one + ", " + one);
  // 144 bytes would hold the three records but neither the separators nor the NUL.
  EXPECT_EQ(MmCtrlGetOSDDisplayFirmwareVersionsString(records.data(), 3, buffer.data(), uint32_t(one.size() * 3)),
            int32_t(0x80000003u));
}

TEST_F(DeviceStandIn, DevicesAreFilledInOrderUpToTheirCount) {
  ASSERT_EQ(MmCtrlGetOSDDisplayFirmwareVersionsCount(S, P), 2u);
  // There is room for one record more than the monitor has, so the refusal of 3 comes from the
  // monitor's count and not from the array.
  MmCtrlOSDDisplayFirmwareVersion records[3];
  EXPECT_EQ(MmCtrlGetOSDDisplayFirmwareVersions(S, P, records, 3), int32_t(0x80000003u));
  ASSERT_EQ(MmCtrlGetOSDDisplayFirmwareVersions(S, P, records, 2), 0);
  EXPECT_STREQ(records[0].deviceName, "OSD");
  EXPECT_EQ(records[0].version, 203);
  EXPECT_STREQ(records[1].deviceName, "Display");
  EXPECT_EQ(MmCtrlGetOSDDisplayFirmwareVersionsCount("00000000", P), 0u);
}

TEST_F(DeviceStandIn, TextsKeepTheirCapacity) {
  uint32_t const size = MmCtrlGetAssetTagSize(S, P);
  ASSERT_EQ(size, 65u);
  std::string const longest(size - 1, 't');
  ASSERT_EQ(MmCtrlSetAssetTag(S, P, longest.c_str()), 0);
  EXPECT_EQ(MmCtrlSetAssetTag(S, P, (longest + "t").c_str()), int32_t(0x8000000Au));
  std::vector<char> buffer(size);
  // 64 bytes would take the characters but not the NUL.
  EXPECT_EQ(MmCtrlGetAssetTag(S, P, buffer.data(), size - 1), int32_t(0x80000003u));
  ASSERT_EQ(MmCtrlGetAssetTag(S, P, buffer.data(), size), 0);
  EXPECT_EQ(std::string(buffer.data()), longest);
  // The asset tag and the UDI are separate texts: the UDI is still empty.
  ASSERT_EQ(MmCtrlGetUDI(S, P, buffer.data(), size), 0);
  EXPECT_STREQ(buffer.data(), "");
  // A null text is reported only after the capacity check, so this code also shows that the UDI is
  // supported.
  EXPECT_EQ(MmCtrlSetUDI(S, P, nullptr), int32_t(0x80000002u));
}

TEST_F(DeviceStandIn, FirmwareVersionReadsTheDottedNumbers) {
  struct Case {
    char const* text;
    int32_t status;
    MmCtrlFirmwareVersion version;
  } const cases[] = {
      {"2.1.0", 0, {2, 1, 0}},
      {"7", 0, {7, 0, 0}},
      {"1.x.3", 0, {1, 0, 3}},
      {"1.2.3.4", 0, {1, 2, 3}},
      {"beta", int32_t(0x80000007u), {9, 9, 9}},
  };
  for (auto const& c : cases) {
    ASSERT_EQ(tws_set_firmware(S, P, c.text), 0);
    // Starts from values that no successful case expects, so the "beta" row shows that a failed
    // read leaves the caller's record alone.
    MmCtrlFirmwareVersion v{9, 9, 9};
    EXPECT_EQ(MmCtrlGetFirmwareVersion(S, P, &v), c.status) << c.text;
    EXPECT_EQ(v.system, c.version.system) << c.text;
    EXPECT_EQ(v.controller, c.version.controller) << c.text;
    EXPECT_EQ(v.frontEnd, c.version.frontEnd) << c.text;
  }
}

}  // namespace
