#include <gtest/gtest.h>

#include "internal.h"

namespace {

TEST(Snapshot, VersionIsOneEightTwo) { EXPECT_EQ(SgSysVersion(), 0x01080200u); }

TEST(Snapshot, NullSnapshotsEnumerateAsEmpty) {
    EXPECT_EQ(SgSysEnumInstalledApplication(nullptr, 0), nullptr);
    EXPECT_EQ(SgSysEnumApplicationWindow(nullptr, 0), nullptr);
    EXPECT_EQ(SgSysEnumRunningProcess(nullptr, 0), nullptr);
    EXPECT_EQ(SgSysEnumPrinter(nullptr, 0), nullptr);
    EXPECT_EQ(SgSysEnumUSBDevice(nullptr, 0), nullptr);
    EXPECT_EQ(SgSysEnumLoadedKEXT(nullptr, 0), nullptr);
    SgSysReleaseSnapshot(nullptr);
}

TEST(Snapshot, OnlyItsOwnKindEnumerates) {
    auto* apps = new SgSysApplicationSnapshot;
    apps->add()->name = "Editor";
    auto* s = static_cast<SgSysSnapshot*>(apps);
    ASSERT_NE(SgSysEnumInstalledApplication(s, 0), nullptr);
    EXPECT_EQ(SgSysEnumInstalledApplication(s, 1), nullptr);
    for (uint32_t i : {0u, 1u}) {
        EXPECT_EQ(SgSysEnumPrinter(s, i), nullptr);
        EXPECT_EQ(SgSysEnumRunningProcess(s, i), nullptr);
        EXPECT_EQ(SgSysEnumUSBDevice(s, i), nullptr);
        EXPECT_EQ(SgSysEnumApplicationWindow(s, i), nullptr);
        EXPECT_EQ(SgSysEnumLoadedKEXT(s, i), nullptr);
    }
    SgSysReleaseSnapshot(s);
}

TEST(Snapshot, KernelExtensionsAreNeverListed) {
    SgSysSnapshot* s = SgSysCreateLoadedKEXTSnapshot();
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(SgSysEnumLoadedKEXT(s, 0), nullptr);
    EXPECT_STREQ(SgSysGetKEXTName(SgSysEnumLoadedKEXT(s, 0)), "");
    EXPECT_STREQ(SgSysGetKEXTVersion(nullptr), "");
}

TEST(Snapshot, GettersOfNullEntriesGiveTheEmptyAnswers) {
    char const* (*const texts[])() = {
        [] { return SgSysGetApplicationName(nullptr); },
        [] { return SgSysGetApplicationWindowTitle(nullptr); },
        [] { return SgSysGetKEXTName(nullptr); },
        [] { return SgSysGetPrinterName(nullptr); },
        [] { return SgSysGetProcessName(nullptr); },
        [] { return SgSysGetUSBDeviceName(nullptr); },
        [] { return SgSysGetVGAName(nullptr); },
        [] { return SgSysGetApplicationVersion(nullptr); },
        [] { return SgSysGetApplicationWindowProcessName(nullptr); },
        [] { return SgSysGetKEXTVersion(nullptr); },
        [] { return SgSysGetPrinterDriverName(nullptr); },
        [] { return SgSysGetVGAVendor(nullptr); },
        [] { return SgSysGetApplicationWindowLocalizedName(nullptr); },
        [] { return SgSysGetPrinterDriverVersion(nullptr); },
        [] { return SgSysGetVGADriverName(nullptr); },
        [] { return SgSysGetVGADriverVersion(nullptr); },
        [] { return SgSysGetProcessCommand(nullptr); },
        [] { return SgSysGetApplicationWindowClassName(nullptr); },
        [] { return SgSysGetVGADeviceLocationID(nullptr); },
    };
    for (auto get : texts) {
        char const* t = get();
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t, "");
    }
    EXPECT_EQ(SgSysGetProcessPID(nullptr), -1);
    EXPECT_EQ(SgSysGetUSBDeviceVendorID(nullptr), -1);
    EXPECT_EQ(SgSysGetUSBDeviceProductID(nullptr), -1);
    EXPECT_EQ(SgSysGetUSBDeviceBcdDevice(nullptr), -1);
    EXPECT_EQ(SgSysGetPrinterDefault(nullptr), 0);
    EXPECT_EQ(SgSysIsActiveApplicationWindow(nullptr), 0);
    EXPECT_EQ(SgSysGetVGAVRAMSize(nullptr), 0u);
}

// Callers read shared field positions across kinds; the records must keep them.
TEST(Snapshot, GettersReadTheirFieldPositionOnEveryKind) {
    SgSysProcessEntry process;
    process.name = "tool";
    process.number = 42;
    EXPECT_STREQ(SgSysGetApplicationWindowTitle(reinterpret_cast<SgSysApplicationWindowEntry const*>(&process)),
                 "tool");
    EXPECT_STREQ(SgSysGetProcessName(&process), "tool");
    EXPECT_EQ(SgSysGetUSBDeviceVendorID(reinterpret_cast<SgSysUSBDeviceEntry const*>(&process)), 42);

    SgSysPrinterEntry printer;
    printer.name = "desk";
    printer.second = "Laser 9";
    printer.third = "";
    printer.flag = true;
    auto const* asWindow = reinterpret_cast<SgSysApplicationWindowEntry const*>(&printer);
    EXPECT_EQ(SgSysIsActiveApplicationWindow(asWindow), 1);
    EXPECT_STREQ(SgSysGetApplicationWindowProcessName(asWindow), "Laser 9");

    SgSysVGAEntry adapter;
    adapter.videoMemoryBytes = (8ull << 30) + 1023;  // KiB are whole
    EXPECT_EQ(SgSysGetVGAVRAMSize(&adapter), 8ull << 20);
}

}  // namespace
