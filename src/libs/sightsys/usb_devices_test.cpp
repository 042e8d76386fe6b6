/*
 * Builds a small sysfs tree in a temporary folder and checks the snapshot made from it: the order
 * of the entries, their ids and their names, with the id databases and without them. The devices
 * are real directories and the bus folder holds links to them, because the controller is found by
 * resolving a link and going up one level. The last test uses a missing and an empty bus folder,
 * then the system's own sysfs.
 */
#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <filesystem>

#include "internal.h"

namespace {

namespace fs = std::filesystem;

struct Device {
    char const* vendor;
    char const* product;
    char const* bcd;
    char const* productString;  // nullptr: the device gave none
};

// Writes one device's files, each ending in a newline. Without a product string the file is left
// out altogether, so the reader meets a missing file and not an empty one.
void device(std::string const& dir, Device const& d) {
    twtest::write_file(dir + "/idVendor", std::string(d.vendor) + "\n");
    twtest::write_file(dir + "/idProduct", std::string(d.product) + "\n");
    twtest::write_file(dir + "/bcdDevice", std::string(d.bcd) + "\n");
    if (d.productString) twtest::write_file(dir + "/product", std::string(d.productString) + "\n");
}

// A sysfs tree: a PCI xHCI controller with a hub and devices, and a
// controller that is no PCI device.
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string const pci = sys / "devices/pci0000:00/0000:00:14.0";
        // The PCI ids carry a 0x and the USB ids below do not; the snapshot must read both forms.
        twtest::write_file(pci + "/vendor", "0x8086\n");
        twtest::write_file(pci + "/device", "0x1e31\n");
        device(pci + "/usb1", {"1d6b", "0003", "0601", "xHCI Host Controller"});
        device(pci + "/usb1/1-2", {"046d", "c52b", "1211", "USB Receiver"});
        device(pci + "/usb1/1-1", {"05e3", "0610", "9226", "USB2.0 Hub"});
        device(pci + "/usb1/1-1/1-1.4", {"0765", "5020", "0100", "i1Display"});
        // Port 10 beside port 4 shows whether ports are sorted as numbers, and the missing product
        // string makes the name depend on the database.
        device(pci + "/usb1/1-1/1-1.10", {"0971", "2007", "0001", nullptr});
        // An interface's directory: the colon in its name must keep it out of the snapshot.
        twtest::write_file(pci + "/usb1/1-1/1-1:1.0/bInterfaceClass", "09\n");
        std::string const platform = sys / "devices/platform/dummy_hcd.0";
        // No vendor or device file is written beside this hub, so its controller has no ids. Bus
        // 10 also puts a second controller after bus 1.
        device(platform + "/usb10", {"1d6b", "0002", "0601", "Dummy host controller"});
        std::string const bus = sys / "bus/usb/devices";
        fs::create_directories(bus);
        // Each link is named by the last part of its path, so the folder is flat, and the tree can
        // be told only from names such as "1-1.4".
        for (auto const* rel : {"usb1", "usb1/1-2", "usb1/1-1", "usb1/1-1/1-1.4", "usb1/1-1/1-1.10", "usb1/1-1/1-1:1.0"})
            fs::create_symlink(pci + "/" + rel, bus + "/" + fs::path(rel).filename().string());
        fs::create_symlink(platform + "/usb10", bus + "/usb10");
    }
    twtest::TempDir sys;
};

TEST_F(FakeSysfs, ControllersRootHubsAndDevicesDepthFirst) {
    // There is no product 0002 under 1d6b, so the root hub of bus 10 must fall back to its own
    // product string, while that of bus 1 gets the database's name.
    std::string const usbIds = "0971  Gretag-Macbeth AG\n\t2007  ColorMunki Photo\n1d6b  Linux Foundation\n\t0003  3.0 root hub\n";
    std::string const pciIds = "8086  Intel Corporation\n\t1e31  7 Series/C210 Series Chipset Family USB xHCI Host Controller\n";
    SgSysSnapshot* s = sightsys::usbSnapshotFromSysfs(sys.path(), usbIds, pciIds);
    ASSERT_NE(s, nullptr);
    struct Row { char const* name; int vendor, product, bcd; };
    Row const rows[] = {
        {"7 Series/C210 Series Chipset Family USB xHCI Host Controller", 0x8086, 0x1e31, -1},
        {"3.0 root hub", 0x1d6b, 0x0003, 0x0601},
        {"USB2.0 Hub", 0x05e3, 0x0610, 0x9226},
        {"i1Display", 0x0765, 0x5020, 0x0100},         // behind the hub, after it
        {"ColorMunki Photo", 0x0971, 0x2007, 0x0001},  // no product string: its description
        {"USB Receiver", 0x046d, 0xc52b, 0x1211},
        {"Dummy host controller", -1, -1, -1},         // not a PCI device: no ids
        {"Dummy host controller", 0x1d6b, 0x0002, 0x0601},
    };
    uint32_t i = 0;
    for (; auto* e = SgSysEnumUSBDevice(s, i); ++i) {
        // Stops before an entry too many would read past the table; the count after the loop
        // catches an entry too few.
        ASSERT_LT(i, std::size(rows));
        EXPECT_STREQ(SgSysGetUSBDeviceName(e), rows[i].name) << i;
        EXPECT_EQ(SgSysGetUSBDeviceVendorID(e), rows[i].vendor) << i;
        EXPECT_EQ(SgSysGetUSBDeviceProductID(e), rows[i].product) << i;
        EXPECT_EQ(SgSysGetUSBDeviceBcdDevice(e), rows[i].bcd) << i;
    }
    EXPECT_EQ(i, std::size(rows));
    SgSysReleaseSnapshot(s);
}

TEST_F(FakeSysfs, WithoutDatabasesTheKernelsStringsName) {
    SgSysSnapshot* s = sightsys::usbSnapshotFromSysfs(sys.path(), "", "");
    ASSERT_NE(s, nullptr);
    // The controller borrows its root hub's string, so entries 0 and 1 have the same name.
    EXPECT_STREQ(SgSysGetUSBDeviceName(SgSysEnumUSBDevice(s, 0)), "xHCI Host Controller");
    EXPECT_STREQ(SgSysGetUSBDeviceName(SgSysEnumUSBDevice(s, 1)), "xHCI Host Controller");
    // Entry 4 is 1-1.10, which has neither a product string nor a description: its name is empty,
    // not null.
    EXPECT_STREQ(SgSysGetUSBDeviceName(SgSysEnumUSBDevice(s, 4)), "");
    SgSysReleaseSnapshot(s);
}

TEST(UsbDevices, NoRootHubGivesNoSnapshot) {
    twtest::TempDir sys;
    // At first the bus folder does not exist; after the next line it exists but is empty. Both
    // must give null.
    EXPECT_EQ(sightsys::usbSnapshotFromSysfs(sys.path(), "", ""), nullptr);
    fs::create_directories(sys / "bus/usb/devices");
    EXPECT_EQ(sightsys::usbSnapshotFromSysfs(sys.path(), "", ""), nullptr);
    // The system's own answer: without USB in sysfs there is no snapshot.
    SgSysSnapshot* real = SgSysCreateUSBDeviceSnapshot();
    if (!fs::exists("/sys/bus/usb/devices")) {
        EXPECT_EQ(real, nullptr);
    }
    // The snapshot may be null here, so the enumeration must then end at once and the release must
    // accept it.
    for (uint32_t i = 0; auto* e = SgSysEnumUSBDevice(real, i); ++i) EXPECT_NE(SgSysGetUSBDeviceName(e), nullptr);
    SgSysReleaseSnapshot(real);
}

}  // namespace
