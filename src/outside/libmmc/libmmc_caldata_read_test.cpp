// Reading calibration-data slots back from the libmmc stand-in.
#include "libmmc_caldata_read.h"

#include <gtest/gtest.h>

#include <vector>

#include "libmmc_caldata.h"
#include "twsim/twsim.h"

namespace {

// Checks reads from the start of a slot, with the slots laid out by a small world given as text
// and filled through the write call. One monitor has two slots of four bytes; the other has none
// and stands for the unsupported case.
constexpr char S[] = "00000001";
constexpr char P[] = "TW2740X";

TEST(CalDataRead, ErasedSlotsReadFfAndWrittenSlotsFromTheStart) {
  ASSERT_EQ(tws_load_text(R"({"monitors":[{"product":"TW2740X","serial":"00000001",
                              "settings":{"calibrationDataSlots":[4,2]}},
                             {"product":"TW2740X","serial":"00000002"}]})",
                          nullptr, 0),
            0);
  // Zeros beforehand, so the 0xFF bytes can only come from the call.
  std::vector<uint8_t> bytes(4, 0);
  ASSERT_EQ(MmCtrlFSGetCalDataData(S, P, 1, bytes.data(), 4), 0);
  EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0xFF));
  uint8_t const slot[4] = {1, 2, 3, 4};
  ASSERT_EQ(MmCtrlFSSetCalDataData(S, P, 1, slot, 4), 0);
  std::vector<uint8_t> head(2, 0);
  ASSERT_EQ(MmCtrlFSGetCalDataData(S, P, 1, head.data(), 2), 0);
  EXPECT_EQ(head, (std::vector<uint8_t>{1, 2}));

  EXPECT_EQ(MmCtrlFSGetCalDataData(S, P, 1, bytes.data(), 5), int32_t(0x80000001u));
  EXPECT_EQ(MmCtrlFSGetCalDataData(S, P, 1, nullptr, 4), int32_t(0x80000001u));
  // Two slots make 1 the last valid index.
  EXPECT_EQ(MmCtrlFSGetCalDataData(S, P, 2, bytes.data(), 4), int32_t(0x8000000Au));
  EXPECT_EQ(MmCtrlFSGetCalDataData("00000002", P, 0, bytes.data(), 4), int32_t(0x80000007u));
}

}  // namespace
