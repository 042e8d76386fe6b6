// The calibration-data share of the libmmc stand-in.
#include "libmmc_caldata.h"

#include <gtest/gtest.h>

#include <vector>

#include "twsim/twsim.h"

namespace {

constexpr char S[] = "00000001";
constexpr char P[] = "TW2740X";

TEST(CalDataStandIn, SlotsFromTheWorldAndWritesKeptAsRecords) {
  ASSERT_EQ(tws_load_text(R"({"monitors":[{"product":"TW2740X","serial":"00000001",
                              "settings":{"calibrationDataSlots":[4,2]}},
                             {"product":"TW2740X","serial":"00000002"}]})",
                          nullptr, 0),
            0);
  uint32_t size = 9, count = 9;
  ASSERT_EQ(MmCtrlFSGetCalDataSize(S, P, &size, &count), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(count, 2u);

  uint8_t const data[4] = {1, 2, 3, 4};
  ASSERT_EQ(MmCtrlFSSetCalDataData(S, P, 1, data, 4), 0);
  uint8_t kept[8] = {};
  uint32_t length = 0;
  ASSERT_EQ(tws_get_record(S, P, "calibrationData.1", kept, sizeof kept, &length), 0);
  EXPECT_EQ(std::vector<uint8_t>(kept, kept + length), std::vector<uint8_t>(data, data + 4));

  struct Case {
    char const* serial;
    uint32_t index;
    uint8_t const* data;
    uint32_t size;
    int32_t status;
  } const cases[] = {
      {S, 2, data, 4, int32_t(0x8000000Au)},          // past the last slot
      {S, 0, data, 3, int32_t(0x80000001u)},          // not the slot size
      {S, 0, nullptr, 4, int32_t(0x80000001u)},       // no data
      {"00000002", 0, data, 4, int32_t(0x80000007u)},  // a monitor without slots
      {"99999999", 0, data, 4, int32_t(0x80000000u)},  // no such monitor
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(MmCtrlFSSetCalDataData(c.serial, P, c.index, c.data, c.size), c.status);
  }
  EXPECT_NE(tws_get_record(S, P, "calibrationData.0", kept, sizeof kept, &length), 0);
  EXPECT_EQ(MmCtrlFSGetCalDataSize("00000002", P, &size, &count), int32_t(0x80000007u));
  EXPECT_EQ(MmCtrlFSGetCalDataSize(S, P, nullptr, &count), int32_t(0x80000002u));
}

}  // namespace
