// The input and signal share of the libmmc stand-in, on the default world.
#include "libmmc_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "twsim/twsim.h"

namespace {

// Checks port selection, the USB interlock table and signal reads against one simulated monitor. A
// test seeds settings with set, calls the exports, and then compares their status and output, or
// the setting read back through get, with the expected values. The fixture reloads the default
// world first, so neither seeded settings nor faults leak from one test into the next. The later
// assertions of a test lean on the state left by its earlier calls, so their order matters.
constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

// ASSERT_EQ needs a void function and leaves only this helper when it fails, so the calling test
// still runs on.
void set(char const* key, std::vector<double> const& v) {
  ASSERT_EQ(tws_set_setting(S, P, key, TWS_MODE_MONITOR, v.data(), uint32_t(v.size())), 0) << key;
}

// A failed read comes back as an empty vector, which then fails the comparison with a list that
// has entries.
std::vector<double> get(char const* key) {
  double values[64];
  uint32_t count = 0;
  if (tws_get_setting(S, P, key, TWS_MODE_SELECTED, values, 64, &count) != 0) return {};
  return std::vector<double>(values, values + count);
}

class InputStandIn : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
  }
};

// With two output segments, one or two ports are accepted. None or three give the count error, and
// {3, 4} fails because 4 is not among the offered codes 1, 3 and 5.
TEST_F(InputStandIn, CurrentPortsFitTheWindowsAndTheOfferedCodes) {
  set("outputSegmentCount", {2});
  set("inputPortCodes", {1, 3, 5});
  struct Case {
    std::vector<MmCtrlInputPort> ports;
    MmError status;
  } const cases[] = {
      {{3, 5}, 0},
      {{5}, 0},
      {{}, int32_t(0x80000003u)},
      {{1, 3, 5}, int32_t(0x80000003u)},
      {{3, 4}, int32_t(0x80000001u)},
  };
  for (auto const& c : cases) {
    set("inputPorts", {1});
    // The setting was just put back to {1}, so a refused call must leave exactly that value
    // behind.
    EXPECT_EQ(MmCtrlSetInputPorts(S, P, c.ports.data(), uint32_t(c.ports.size())), c.status) << c.ports.size();
    std::vector<double> const expected =
        c.status == 0 ? std::vector<double>(c.ports.begin(), c.ports.end()) : std::vector<double>{1};
    EXPECT_EQ(get("inputPorts"), expected) << c.ports.size();
  }
  MmCtrlInputPort ports[2] = {};
  set("inputPorts", {3, 5});
  EXPECT_EQ(MmCtrlGetInputPortCount(S, P), 2u);
  // Room for one port is too little for the two selected, and the call refuses instead of cutting
  // the list short.
  EXPECT_EQ(MmCtrlGetInputPorts(S, P, ports, 1), int32_t(0x80000003u));
  ASSERT_EQ(MmCtrlGetInputPorts(S, P, ports, 2), 0);
  EXPECT_EQ(ports[1], 5u);
}

// The table is a flat list cut into rows of one port per output segment. With two segments,
// selection 1 starts at entry 1 * 2 = 2 and reads 3 and 4.
TEST_F(InputStandIn, InterlockTableIsBoundedBySelectionAndSegments) {
  set("outputSegmentCount", {2});
  set("usbSelectionInputPorts", {1, 2, 3, 4});
  MmCtrlInputPort ports[2] = {};
  ASSERT_EQ(MmCtrlGetInputPortInterlockedWithUSBSelection(S, P, 1, ports, 2), 0);
  EXPECT_EQ(ports[0], 3u);
  // A selection past the table, the largest one included, writes nothing.
  for (uint32_t selection : {2u, 255u, 0xFFFFFFFFu}) {
    // Four entries make two rows, so 2 is the first selection past the end. For 0xFFFFFFFF, the
    // row end (selection + 1) * 2 would wrap to 0 in 32 bits and seem to fit.
    EXPECT_EQ(MmCtrlGetInputPortInterlockedWithUSBSelection(S, P, selection, ports, 2), int32_t(0x80000001u));
    EXPECT_EQ(MmCtrlSetInputPortInterlockedWithUSBSelection(S, P, selection, ports, 2), int32_t(0x80000001u));
  }
  // A row must be given whole, and one port is less than the two segments.
  EXPECT_EQ(MmCtrlSetInputPortInterlockedWithUSBSelection(S, P, 0, ports, 1), int32_t(0x80000003u));
  MmCtrlInputPort const next[2] = {7, 8};
  ASSERT_EQ(MmCtrlSetInputPortInterlockedWithUSBSelection(S, P, 0, next, 2), 0);
  // Only row 0 changes, and the 3 and 4 of row 1 stay.
  EXPECT_EQ(get("usbSelectionInputPorts"), (std::vector<double>{7, 8, 3, 4}));
}

TEST_F(InputStandIn, SignalReadsFollowTheTargetInputPort) {
  set("inputPorts", {3, 2816});
  set("signal.3", {1, 0, 2, 1, 0, 0, 0, 1, 67.5, 60, 1920, 1080});
  set("signal.2816", {0, 0, 3, 2, 0, 0, 0, 1, 33.75, 30, 3840, 2160});
  set("infoFrame.2816", {2816, 1, 10, 2, 9, 16});
  set("st2110.2816", {60000, 1, 3840, 2160, 2, 2110, 1, 0, 4, 1, 1460, 3});

  uint32_t h = 0, v = 0;
  // While no target is chosen, the index picks from inputPorts, so 1 means port 2816 with its
  // width of 3840.
  ASSERT_EQ(MmCtrlGetSignalResolution(S, P, 1, &h, &v), 0);
  EXPECT_EQ(h, 3840u);
  EXPECT_EQ(MmCtrlGetSignalResolution(S, P, 2, &h, &v), int32_t(0x8000000Bu));
  MmCtrlSignalInfoFrame frame{};
  // Without a target this read fails, although a frame is seeded for port 2816.
  EXPECT_EQ(MmCtrlGetSignalInfoFrame(S, P, &frame), int32_t(0x80000015u));

  // A target must be one of the current inputPorts, and 4 is not in {3, 2816}.
  EXPECT_EQ(MmCtrlSetTargetSelectionInputPort(S, P, 4), int32_t(0x80000001u));
  ASSERT_EQ(MmCtrlSetTargetSelectionInputPort(S, P, 2816), 0);
  MmCtrlSignalInformation info{};
  // With a target set, index 0 means that port and no longer the first entry of inputPorts. The 3
  // comes from signal.2816, where port 3 would give 2.
  ASSERT_EQ(MmCtrlGetSignalInformation(S, P, 0, &info), 0);
  EXPECT_EQ(info.syncStatus, 3u);
  // A target leaves a single readable signal, so index 1, valid before, is now past the end.
  EXPECT_EQ(MmCtrlGetSignalInformation(S, P, 1, &info), int32_t(0x8000000Bu));
  ASSERT_EQ(MmCtrlGetSignalInfoFrame(S, P, &frame), 0);
  EXPECT_EQ(frame.eotf, 16u);
  MmCtrlSignalInfoFrameST2110 stream{};
  ASSERT_EQ(MmCtrlGetSignalInfoFrameST2110(S, P, &stream), 0);
  EXPECT_EQ(stream.maxUDPPacketSize, 1460u);

  ASSERT_EQ(MmCtrlSetTargetSelectionInputPort(S, P, 3), 0);
  // Only port 2816 has an st2110 setting, so the same read is unsupported on port 3.
  EXPECT_EQ(MmCtrlGetSignalInfoFrameST2110(S, P, &stream), int32_t(0x80000007u));
  // Dropping the target brings back the lookup by index, and index 0 is port 3 again with its
  // width of 1920.
  ASSERT_EQ(MmCtrlSetTargetSelectionInputPort(S, P, MMC_INPUT_PORT_NONE), 0);
  ASSERT_EQ(MmCtrlGetSignalResolution(S, P, 0, &h, &v), 0);
  EXPECT_EQ(h, 1920u);

  tws_set_supported(S, P, "TargetSelection", 0);
  EXPECT_EQ(MmCtrlSetTargetSelectionInputPort(S, P, 3), int32_t(0x80000007u));
}

}  // namespace
