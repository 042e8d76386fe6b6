#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <filesystem>

#include "internal.h"

namespace {

namespace fs = std::filesystem;

TEST(DisplayAdapters, CardsFromAFakeDrmTree) {
    twtest::TempDir sys;
    auto const card = [&](int n, char const* pci, char const* vendor, char const* device, char const* driver) {
        std::string const dev = sys / (std::string("devices/pci0000:00/") + pci);
        twtest::write_file(dev + "/vendor", std::string(vendor) + "\n");
        twtest::write_file(dev + "/device", std::string(device) + "\n");
        fs::create_directories(sys / ("bus/pci/drivers/" + std::string(driver)));
        fs::create_symlink(sys / ("bus/pci/drivers/" + std::string(driver)), dev + "/driver");
        std::string const c = sys / ("class/drm/card" + std::to_string(n));
        fs::create_directories(c);
        fs::create_symlink(dev, c + "/device");
        return c;
    };
    std::string const c0 = card(0, "0000:00:02.0", "0x8086", "0x3e92", "i915");
    fs::create_directories(c0 + "/card0-HDMI-A-1");
    fs::create_directories(c0 + "/card0-DP-1");
    std::string const c10 = card(10, "0000:01:00.0", "0x1002", "0x73bf", "amdgpu");
    fs::create_directories(c10 + "/card10-DP-2");
    twtest::write_file(sys / "devices/pci0000:00/0000:01:00.0/mem_info_vram_total", "17163091968\n");
    std::string const c2 = card(2, "0000:02:00.0", "0x10de", "0x2504", "nvidia");
    twtest::write_file(sys / "module/nvidia/version", "535.154.05\n");
    fs::create_directories(sys / "class/drm/renderD128");
    fs::create_directories(sys / "class/drm/card0-HDMI-A-1");

    std::string const pciIds = "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n\t73bf  Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\n"
                               "8086  Intel Corporation\n\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n";
    auto const list = sightsys::readAdapters(sys.path(), pciIds);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "CoffeeLake-S GT2 [UHD Graphics 630]");
    EXPECT_EQ(list[0].vendor, "Intel Corporation");
    EXPECT_EQ(list[0].driverName, "i915");
    EXPECT_EQ(list[0].driverVersion, "");
    EXPECT_EQ(list[0].videoMemoryBytes, 0u);
    EXPECT_EQ(list[0].childKeys, (std::vector<std::string>{"card0-DP-1", "card0-HDMI-A-1"}));
    EXPECT_EQ(list[0].locationId, "0000:00:02.0");
    EXPECT_EQ(list[1].name, "");  // not in the database
    EXPECT_EQ(list[1].driverVersion, "535.154.05");
    EXPECT_EQ(list[2].locationId, "0000:01:00.0");  // card10 after card2
    EXPECT_EQ(list[2].videoMemoryBytes, 17163091968u);
    EXPECT_TRUE(sightsys::readAdapters(sys / "none", pciIds).empty());
}

// The list exports over a swapped source.
class AdapterListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::mutex> guard(sightsys::cacheLock());
        saved_ = sightsys::adapterSource();
        sightsys::adapterSource() = [this] { return adapters; };
    }
    void TearDown() override {
        std::lock_guard<std::mutex> guard(sightsys::cacheLock());
        sightsys::adapterSource() = saved_;
    }
    std::vector<sightsys::AdapterRecord> adapters;

private:
    sightsys::AdapterSource saved_;
};

TEST_F(AdapterListTest, ScreensFindTheirAdapterAndRecordsOutliveRebuilds) {
    adapters = {{"First", "Vendor A", "i915", "", 0, {"card0-eDP-1"}, "0000:00:02.0"},
                {"Second", "Vendor B", "amdgpu", "", 8ull << 30, {"card1-DP-1", "card1-HDMI-A-1"}, "0000:03:00.0"}};
    EXPECT_EQ(SgSysGetVGAOfScreen(nullptr), nullptr);
    SgSysVGAEntry* second = SgSysGetVGAOfScreen("drm:card1-HDMI-A-1:monitor");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(SgSysGetVGAName(second), "Second");
    EXPECT_STREQ(SgSysGetVGAVendor(second), "Vendor B");
    EXPECT_STREQ(SgSysGetVGADriverName(second), "amdgpu");
    EXPECT_STREQ(SgSysGetVGADriverVersion(second), "");
    EXPECT_EQ(SgSysGetVGAVRAMSize(second), 8ull << 20);
    EXPECT_STREQ(SgSysGetVGADeviceLocationID(second), "0000:03:00.0");
    EXPECT_EQ(SgSysGetVGAOfScreen("card7-DP-1"), nullptr);
    EXPECT_EQ(SgSysEnumVGA(1), second);  // an unchanged adapter keeps its record
    EXPECT_EQ(SgSysEnumVGA(2), nullptr);

    // The hardware changes: the old record is still readable.
    adapters.erase(adapters.begin());
    adapters[0].name = "Second, new driver";
    SgSysVGAEntry* now = SgSysGetVGAOfScreen("card1-DP-1");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, second);
    EXPECT_STREQ(SgSysGetVGAName(second), "Second");
    EXPECT_EQ(SgSysEnumVGA(0), now);
    EXPECT_EQ(SgSysEnumVGA(1), nullptr);
}

}  // namespace
