// The calibration-data share of the libmmc stand-in.
#include "libmmc_caldata.h"

#include <gtest/gtest.h>

#include <vector>

#include "twsim/twsim.h"

namespace {

// Exercises the slot calls on worlds loaded from text, where "calibrationDataSlots" holds the slot
// size and then the slot count. The first test follows a write into its stored record and checks
// the refusals; the second reads slots back after short, full and offset access. Each test loads
// its own world, so neither depends on records the other left.
constexpr char S[] = "00000001";
constexpr char P[] = "TW2740X";

TEST(CalDataStandIn, SlotsFromTheWorldAndWritesKeptAsRecords) {
  ASSERT_EQ(tws_load_text(R"({"monitors":[{"product":"TW2740X","serial":"00000001",
                              "settings":{"calibrationDataSlots":[4,2]}},
                             {"product":"TW2740X","serial":"00000002"}]})",
                          nullptr, 0),
            0);
  // Neither expected value is 9, so outputs left untouched would fail the checks.
  uint32_t size = 9, count = 9;
  ASSERT_EQ(MmCtrlFSGetCalDataSize(S, P, &size, &count), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(count, 2u);

  uint8_t const data[4] = {1, 2, 3, 4};
  ASSERT_EQ(MmCtrlFSSetCalDataData(S, P, 1, data, 4), 0);
  // Larger than a slot, so `length` shows the record's real size and not the limit of the buffer.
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
      {S, 0, data, 5, int32_t(0x80000001u)},          // more than the slot holds
      {S, 0, nullptr, 4, int32_t(0x80000001u)},       // no data
      {"00000002", 0, data, 4, int32_t(0x80000007u)},  // a monitor without slots
      {"99999999", 0, data, 4, int32_t(0x80000000u)},  // no such monitor
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(MmCtrlFSSetCalDataData(c.serial, P, c.index, c.data, c.size), c.status);
  }
  // The refused writes to slot 0 must not have created a record.
  EXPECT_NE(tws_get_record(S, P, "calibrationData.0", kept, sizeof kept, &length), 0);
  EXPECT_EQ(MmCtrlFSGetCalDataSize("00000002", P, &size, &count), int32_t(0x80000007u));
  EXPECT_EQ(MmCtrlFSGetCalDataSize(S, P, nullptr, &count), int32_t(0x80000002u));
}

TEST(CalDataStandIn, ErasedSlotsShortReadsAndShortWrites) {
  ASSERT_EQ(tws_load_text(R"({"monitors":[{"product":"TW2740X","serial":"00000001",
                              "settings":{"calibrationDataSlots":[8,2]}}]})",
                          nullptr, 0),
            0);
  using Bytes = std::vector<uint8_t>;
  // Reads a whole slot. It uses EXPECT because a fatal ASSERT returns without a value, which a
  // function returning Bytes cannot do.
  auto slot = [](uint32_t index) {
    Bytes out(8, 0);
    EXPECT_EQ(MmCtrlFSGetCalDataData(S, P, index, out.data(), 8), 0);
    return out;
  };
  EXPECT_EQ(slot(0), Bytes(8, 0xFF));

  // A short write replaces the first bytes and keeps the rest.
  uint8_t const head[3] = {1, 2, 3};
  ASSERT_EQ(MmCtrlFSSetCalDataData(S, P, 0, head, 3), 0);
  EXPECT_EQ(slot(0), (Bytes{1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  uint8_t const whole[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_EQ(MmCtrlFSSetCalDataData(S, P, 1, whole, 8), 0);
  // Slot 1 was filled with nines first, so the kept tail is earlier data and not erased bytes.
  ASSERT_EQ(MmCtrlFSSetCalDataData(S, P, 1, head, 2), 0);
  EXPECT_EQ(slot(1), (Bytes{1, 2, 9, 9, 9, 9, 9, 9}));

  // A short read gives the slot's first bytes; an offset read a window.
  uint8_t buffer[8] = {};
  ASSERT_EQ(MmCtrlFSGetCalDataData(S, P, 0, buffer, 2), 0);
  EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{1, 2}));
  // Three bytes from offset 2 take the last written byte and two erased ones.
  ASSERT_EQ(MmCtrlFSGetCalDataDataWithOffset(S, P, 0, buffer, 3, 2), 0);
  EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{3, 0xFF, 0xFF}));
  // An empty window at the end is valid: 8 + 0 does not exceed the slot size of 8.
  ASSERT_EQ(MmCtrlFSGetCalDataDataWithOffset(S, P, 1, buffer, 0, 8), 0);

  struct Case {
    char const* what;
    uint32_t index, size, offset;
    bool nullBuffer;
    int32_t status;
  } const cases[] = {
      {"past the last slot", 2, 1, 0, false, int32_t(0x8000000Au)},
      {"more than the slot", 0, 9, 0, false, int32_t(0x80000001u)},
      {"window past the end", 0, 4, 5, false, int32_t(0x80000001u)},
      {"offset wraps in 32 bits", 0, 8, 0xFFFFFFFFu, false, int32_t(0x80000001u)},
      {"no buffer", 0, 1, 0, true, int32_t(0x80000002u)},
  };
  for (auto const& c : cases) {
    uint8_t* b = c.nullBuffer ? nullptr : buffer;
    EXPECT_EQ(MmCtrlFSGetCalDataDataWithOffset(S, P, c.index, b, c.size, c.offset), c.status) << c.what;
    // Cases at offset 0 must get the same status from the plain read, which has no offset to pass.
    if (c.offset == 0) EXPECT_EQ(MmCtrlFSGetCalDataData(S, P, c.index, b, c.size), c.status) << c.what;
  }
  EXPECT_EQ(MmCtrlFSGetCalDataData("99999999", P, 0, buffer, 1), int32_t(0x80000000u));

  // A kept record longer than the slot (a world whose slots shrank) is cut.
  uint8_t const longer[10] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  // Stored directly as a record, since the slot write would refuse 10 bytes for a slot of 8.
  ASSERT_EQ(tws_set_record(S, P, "calibrationData.0", longer, 10), 0);
  EXPECT_EQ(slot(0), Bytes(8, 7));
}

}  // namespace
