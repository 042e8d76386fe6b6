// Texts the page sends reach libmmc as C strings, and counts and sizes that
// the monitor reports become buffers: a text with a NUL is refused before the
// monitor is asked, and a count beyond any real monitor's answers "Invalid
// data size." before anything is allocated or filled for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_test.h"

namespace {

using namespace pepper_test;

constexpr uint32_t kInvalidDataSize = 0x8000001Bu;

class MonitorAnswers : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    tws_set_supported(kSerial, kProduct, "AssetTag", 1);
    tws_set_supported(kSerial, kProduct, "UDI", 1);
    tws_set_supported(kSerial, kProduct, "3DLUT", 1);
    set("assetTagSize", {16});
    set("udiSize", {32});
    set("claritones", {3, 7}, TWS_MODE_MONITOR);
    set("osdDisplayFirmwareVersions", {203, -4});
    tws_clear_faults();
  }
};

TEST_F(MonitorAnswers, TextsWithANulAreRefusedBeforeAnyWrite) {
  struct Case {
    char const* resource;
    char const* data;
    char const* message;
  } const cases[] = {
      {"AssetTag", R"({"tag":"IT-0042\u0000x"})", "data.tag or data.enabled is required."},
      {"AssetTag", R"({"tag":"\u0000","enabled":true})", "data.tag or data.enabled is required."},
      {"UDI", R"("(01)0453\u0000x")", "data is not string."},
      {"ModeName", R"({"mode":1,"name":"Paper\u0000x"})", "each object must have name."},
      {"ModeName", R"([{"mode":0,"name":"Fine"},{"mode":1,"name":"Paper\u0000"}])", "each object must have name."},
      {"ClaritoneName", R"({"claritone":3,"name":"A\u0000B"})", "each object must have name."},
      {"ClaritoneName", R"([{"claritone":3,"name":"A"},{"claritone":7,"name":"\u0000B"}])",
       "each object must have name."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.data);
    tws_clear_faults();
    Answer const a = put(c.resource, c.data);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.text, ShellTest::error("BadRequestError", c.message));
    EXPECT_EQ(sequence(), std::vector<std::string>{}) << "nothing reached the monitor";
  }
  // Without the NUL each is written.
  EXPECT_EQ(put("AssetTag", R"({"tag":"IT-0042"})").status, 200);
  EXPECT_EQ(put("UDI", R"("(01)0453")").status, 200);
  EXPECT_EQ(put("ModeName", R"([{"mode":0,"name":"Fine"},{"mode":1,"name":"Paper"}])").status, 200);
}

TEST_F(MonitorAnswers, CountsBeyondAnyMonitorAreFailedReads) {
  struct Case {
    char const* resource;
    char const* query;
    char const* countFunction;
    int64_t count;
    char const* reason;
    char const* fillFunction;  // never called for such a count
  } const cases[] = {
      {"OSDDisplayFirmwareVersion", "", "MmCtrlGetOSDDisplayFirmwareVersionsCount", 4097,
       "Get OSD display firmware version.", "MmCtrlGetOSDDisplayFirmwareVersions"},
      {"OSDDisplayFirmwareVersion", "", "MmCtrlGetOSDDisplayFirmwareVersionsCount", 0xFFFFFFFF,
       "Get OSD display firmware version.", "MmCtrlGetOSDDisplayFirmwareVersions"},
      {"OSDDisplayFirmwareVersion", R"({"string":true})", "MmCtrlGetOSDDisplayFirmwareVersionsStringSize", 65537,
       "Get OSD display firmware version string.", "MmCtrlGetOSDDisplayFirmwareVersionsString"},
      {"SignalInformation", "", "MmCtrlGetInputPortCount", 0xFFFFFFFF, "Get input ports.", "MmCtrlGetInputPorts"},
      {"InputPort", "", "MmCtrlGetInputPortCount", 4097, "Get input ports.", "MmCtrlGetInputPorts"},
      {"InputPortUSBSelectionSetting", R"({"usbSelection":0})", "MmCtrlGetOutputSegmentCount", 0xFFFFFFFF,
       "Get input port interlocked with usb selection.", "MmCtrlGetInputPortInterlockedWithUSBSelection"},
      {"USBCAltModePort", "", "MmCtrlGetUSBCAltModePortCount", 0x40000000, "Get USB-C alt mode port.",
       "MmCtrlGetUSBCAltModePort"},
      {"SelfCalibrationPairing", "", "MmCtrlGetSelfTargetCount", 0xFFFFFFFF, "Get self target pairing.",
       "MmCtrlGetSelfTargetPairing"},
      {"AssetTag", "", "MmCtrlGetAssetTagSize", 0xFFFFFFFF, "Get asset tag.", "MmCtrlGetAssetTag"},
      {"UDI", "", "MmCtrlGetUDISize", 65537, "Get UDI.", "MmCtrlGetUDI"},
      // A grid of 1291 points or more overflows 32 bits; 2048 cubed wraps to nothing.
      {"LUT3D", "", "MmCtrlGet3DLUTGridCount", 66, "Get 3D LUT.", "MmCtrlGet3DLUTDirect"},
      {"LUT3D", "", "MmCtrlGet3DLUTGridCount", 1291, "Get 3D LUT.", "MmCtrlGet3DLUTDirect"},
      {"LUT3D", "", "MmCtrlGet3DLUTGridCount", 2048, "Get 3D LUT.", "MmCtrlGet3DLUTDirect"},
      {"LUT3D", "", "MmCtrlGet3DLUTGridCount", 65535, "Get 3D LUT.", "MmCtrlGet3DLUTDirect"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.countFunction + " " + std::to_string(c.count));
    tws_clear_faults();
    tws_inject(c.countFunction, c.count, -1);
    Answer const a = get(c.resource, c.query);
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.text, mmError("Invalid data size.", kInvalidDataSize, c.reason));
    EXPECT_EQ(tws_call_count(c.fillFunction), 0u);
  }
  tws_clear_faults();
}

TEST_F(MonitorAnswers, A3DTableUpToTheBoundIsRead) {
  // 33 points a side, each entry its own index in all three values.
  size_t const g = 33;
  std::vector<double> levels(g), table;
  for (size_t i = 0; i < g; ++i) levels[i] = double(i * 2047);
  for (size_t i = 0; i < g * g * g; ++i) table.insert(table.end(), 3, double(i % 65536));
  set("lut3dGridLevels", levels);
  set("lut3d", table);
  tws_clear_faults();
  Answer const a = get("LUT3D");
  ASSERT_EQ(a.status, 200) << a.text.substr(0, 200);
  pocketjson::Value const v = value(a);
  ASSERT_EQ(v.size(), g * g * g);
  EXPECT_EQ(v[g * g * g - 1][2ul].toInt(-1), int(g * g * g - 1));

  // The largest grid taken still reaches the monitor library.
  tws_clear_faults();
  tws_inject("MmCtrlGet3DLUTGridCount", 65, -1);
  get("LUT3D");
  EXPECT_EQ(tws_call_count("MmCtrlGet3DLUTDirect"), 1u);
  EXPECT_EQ(lastArgs("MmCtrlGet3DLUTDirect"), R"(["71203001","TW2740X","ptr",65])");
  tws_clear_faults();
}

}  // namespace
