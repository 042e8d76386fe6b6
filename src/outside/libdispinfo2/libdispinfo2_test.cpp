#include "libdispinfo2.h"

#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "internal.h"
#include "sightsys/sightsys.h"
#include "twsim/twsim.h"
#include "twsim/twsim_devices.h"

namespace {

constexpr char kWorld[] = R"({"monitors":[
  {"product":"TW2740X","serial":"71203001"},
  {"product":"TW3240Q","serial":"52000017","settings":{"screens":2,"nativeResolution":[3840,2160]}}]})";

class DispInfo : public testing::Test {
 protected:
  void SetUp() override {
    char error[256] = {};
    ASSERT_EQ(tws_load_text(kWorld, error, sizeof error), 0) << error;
    tws_clear_screens();
    MiReleaseScreens();
  }
};

TEST_F(DispInfo, MonitorLookupsSearchOnceThemselves) {
  EXPECT_EQ(MiGetScreenCount(), 0);
  ASSERT_EQ(MiGetScreenCountForMonitor("52000017", "TW3240Q"), 2);
  MiScreen left = MiGetScreenForMonitorAtIndex("52000017", "TW3240Q", 0);
  MiScreen right = MiGetScreenForMonitorAtIndex("52000017", "TW3240Q", 1);
  MiRect const l = MiGetScreenBounds(left), r = MiGetScreenBounds(right);
  EXPECT_EQ(l.x + l.width, r.x);
  EXPECT_EQ(l.width, 1920);
  EXPECT_EQ(MiGetScreenRenderingSize(left), MiSizeMake(1920, 2160));
  EXPECT_TRUE(MiScaleEqual(MiGetScreenScale(left), MiGetScreenScale(right)));
  tws_set_screen_value("52000017", "TW3240Q", 1, "scaleX", 2);
  tws_set_screen_value("52000017", "TW3240Q", 1, "advancedColor", 1);
  MiFindScreens();
  EXPECT_FALSE(MiScaleEqual(MiGetScreenScale(left), MiGetScreenScale(right)));
  EXPECT_TRUE(MiGetWindowsScreenAdvancedColorEnabled(right));
  EXPECT_FALSE(MiGetWindowsScreenAdvancedColorEnabled(left));
  EXPECT_EQ(MiGetScreenCountForMonitor("1", "TW3240Q"), 0);
  EXPECT_EQ(MiGetScreenForMonitorAtIndex("52000017", "TW3240Q", 2), nullptr);
}

TEST_F(DispInfo, HandlesStaySafeWhenTheirScreenGoes) {
  MiFindScreens();
  MiScreen first = MiGetScreenAtIndex(0);
  ASSERT_NE(first, nullptr);
  MiFindScreens();
  EXPECT_EQ(MiGetScreenAtIndex(0), first);  // one handle per screen
  ASSERT_EQ(tws_remove_monitor("71203001", "TW2740X"), 0);
  MiFindScreens();
  EXPECT_EQ(MiGetScreenCount(), 2);
  EXPECT_EQ(MiGetScreenBounds(first).width, 0);
  EXPECT_EQ(MiGetScreenEdid(first), nullptr);
  EXPECT_FALSE(MiSetScreenProfile(first, nullptr));
  double ramp[256];
  EXPECT_FALSE(MiGetScreenGraphicsCardGamma(first, ramp, ramp, ramp));
}

TEST_F(DispInfo, EdidIsAValidBaseBlockOfTheMonitor) {
  MiFindScreens();
  MiEdid edid = MiGetScreenEdid(MiGetScreenAtIndex(0));
  ASSERT_NE(edid, nullptr);
  uint8_t bytes[128];
  ASSERT_EQ(MiGetEdidBytes(edid, bytes, sizeof bytes), 128);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0xFF);
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = uint8_t(sum + b);
  EXPECT_EQ(sum, 0);
  EXPECT_STREQ(MiGetEdidManufacturer(edid), "TWS");
  EXPECT_STREQ(MiGetEdidProductName(edid), "TW2740X");
  EXPECT_STREQ(MiGetEdidSerialNumber(edid), "71203001");
  EXPECT_EQ(MiGetEdidPreferredResolution(edid), MiSizeMake(2560, 1440));
  MiManufactureYear const y = MiGetEdidManufactureYear(edid);
  EXPECT_EQ(y.kind, 1);
  EXPECT_EQ(y.year, 2024);
  EXPECT_EQ(y.week, 12);
}

TEST_F(DispInfo, ProfileLengthThenPath) {
  MiFindScreens();
  MiScreen s = MiGetScreenAtIndex(0);
  uint32_t length = 99;
  ASSERT_TRUE(MiGetScreenProfile(s, nullptr, &length));
  EXPECT_EQ(length, 0u);
  tws_set_screen_value("71203001", "TW2740X", 0, "supportsProfile", 0);
  MiFindScreens();
  EXPECT_FALSE(MiSupportsScreenProfile(s));
  EXPECT_FALSE(MiGetScreenProfile(s, nullptr, &length));
}

// The screens name display connectors of the machine's cards, so the system
// information layer finds the card that drives each one.
TEST_F(DispInfo, ScreensNameAConnectorOfTheCardThatDrivesThem) {
  namespace fs = std::filesystem;
  twtest::TempDir sys;
  auto card = [&](int n, char const* pci, std::initializer_list<std::pair<char const*, char const*>> connectors) {
    std::string const device = sys / (std::string("devices/pci0000:00/") + pci);
    twtest::write_file(device + "/vendor", "0x8086\n");
    twtest::write_file(device + "/device", "0x3e92\n");
    std::string const c = sys / ("class/drm/card" + std::to_string(n));
    fs::create_directories(c);
    fs::create_symlink(device, c + "/device");
    for (auto const& [name, status] : connectors) twtest::write_file(c + "/" + name + "/status", std::string(status) + "\n");
  };
  card(0, "0000:00:02.0", {{"card0-DP-1", "disconnected"}, {"card0-HDMI-A-1", "connected"}});
  card(1, "0000:01:00.0", {{"card1-DP-2", "connected"}});
  fs::create_directories(sys / "class/drm/renderD128");

  std::string const root = sys.path();
  ASSERT_EQ(::setenv("TINTWISE_SYSFS_ROOT", root.c_str(), 1), 0);
  sightsys::AdapterSource saved;
  {
    std::lock_guard<std::mutex> guard(sightsys::cacheLock());
    saved = sightsys::adapterSource();
    sightsys::adapterSource() = [root] { return sightsys::readAdapters(root, ""); };
  }
  MiFindScreens();
  ASSERT_EQ(MiGetScreenCount(), 3);
  struct Case {
    int screen;
    char const* connector;  // empty: none left
    char const* location;
  };
  // Connected connectors first, then the rest.
  Case const cases[] = {{0, "card0-HDMI-A-1", "0000:00:02.0"}, {1, "card1-DP-2", "0000:01:00.0"},
                        {2, "card0-DP-1", "0000:00:02.0"}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.screen);
    std::string const id = MiGetWindowsScreenDeviceId(MiGetScreenAtIndex(c.screen));
    EXPECT_NE(id.find(c.connector), std::string::npos) << id;
    SgSysVGAEntry* adapter = SgSysGetVGAOfScreen(id.c_str());
    ASSERT_NE(adapter, nullptr) << id;
    EXPECT_STREQ(SgSysGetVGADeviceLocationID(adapter), c.location);
  }

  // A machine with fewer connectors than screens: the last screen has no card.
  fs::remove_all(sys / "class/drm/card1");
  MiFindScreens();
  std::string const last = MiGetWindowsScreenDeviceId(MiGetScreenAtIndex(2));
  EXPECT_EQ(last.find('@'), std::string::npos) << last;
  EXPECT_EQ(SgSysGetVGAOfScreen(last.c_str()), nullptr);
  EXPECT_NE(SgSysGetVGAOfScreen(MiGetWindowsScreenDeviceId(MiGetScreenAtIndex(0))), nullptr);

  ::unsetenv("TINTWISE_SYSFS_ROOT");
  {
    std::lock_guard<std::mutex> guard(sightsys::cacheLock());
    sightsys::adapterSource() = saved;
  }
}

}  // namespace
