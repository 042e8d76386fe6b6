/*
 * Checks the readers of hardware ids on fixed strings: USB and PCI hardware-id texts, the single
 * value after a key, and names looked up in a small database text. An id that cannot be read is
 * -1, and a name that is not found is an empty string.
 */
#include <gtest/gtest.h>

#include "internal.h"

namespace {

TEST(UsbIds, HardwareIds) {
    struct Row { char const* id; int vendor, product, revision; };
    // In the ZZZZ row neither key helps: "PID_" is followed by no hex digit, and the bare "PID" is
    // followed by the underscore. "VID_12" ends early and still counts.
    Row const rows[] = {
        {"USB\\VID_046D&PID_C52B&REV_1211", 0x046D, 0xC52B, 0x1211},
        {"USB\\ROOT_HUB30&VID8086&PID1E31&REV0004", 0x8086, 0x1E31, 4},  // root hubs drop the underscore
        {"USB\\CLASS_09", -1, -1, -1},
        {"USB\\VID_04d8&PID_ZZZZ", 0x04D8, -1, -1},
        {"USB\\VID_12", 0x12, -1, -1},
    };
    for (auto const& r : rows) {
        auto const ids = sightsys::parseUsbIds(r.id);
        EXPECT_EQ(ids.vendor, r.vendor) << r.id;
        EXPECT_EQ(ids.product, r.product) << r.id;
        EXPECT_EQ(ids.revision, r.revision) << r.id;
    }
}

TEST(UsbIds, ValueAfterKeyReadsUpToFourHexDigits) {
    struct Row { char const* text; char const* key; int value; };
    // Four characters at most are read after the key, so "046DFF" gives 0x046D. A blank, a sign or
    // a 0x uses up some of those four, and the key must match in case.
    Row const rows[] = {{"VID_046D", "VID_", 0x046D}, {"VID_046DFF", "VID_", 0x046D}, {"vid_046D", "VID_", -1},
                        {"VID_ 12", "VID_", 0x12},    {"VID_-1F", "VID_", -0x1F},     {"VID_", "VID_", -1},
                        {"VID_0x1F", "VID_", 0x1F}};
    for (auto const& r : rows) EXPECT_EQ(sightsys::parseIdAfterKey(r.text, r.key), r.value) << r.text;
}

TEST(UsbIds, PciControllerIds) {
    using P = std::pair<int, int>;
    EXPECT_EQ(sightsys::parsePciIds("PCI\\VEN_8086&DEV_1E31&SUBSYS_05351028&REV_04"), P(0x8086, 0x1E31));
    // Without the underscore the device part does not match, but the vendor read before it is
    // kept.
    EXPECT_EQ(sightsys::parsePciIds("PCI\\VEN_1022&DEV"), P(0x1022, -1));
    EXPECT_EQ(sightsys::parsePciIds("ACPI\\PNP0D10"), P(-1, -1));
}

TEST(UsbIds, NamesFromTheIdsDatabase) {
    // The line with two tabs must not pass for a product. "C 09  Hub" has its two blanks where a
    // vendor line has them, but the blank after the C is no hex digit.
    std::string const ids =
        "# comment\n"
        "046d  Logitech, Inc.\n"
        "\t0a44  Headset\n"
        "\tc52b  Unifying Receiver\n"
        "\t\t046d c52b  subsystem line\n"
        "1d6b  Linux Foundation\n"
        "\t0003  3.0 root hub\n"
        "C 09  Hub\n";
    EXPECT_EQ(sightsys::idsProductName(ids, 0x046d, 0xc52b), "Unifying Receiver");
    EXPECT_EQ(sightsys::idsProductName(ids, 0x1d6b, 0x0003), "3.0 root hub");
    // Product 0003 exists only under 1d6b; the search must end where the block of 046d ends.
    EXPECT_EQ(sightsys::idsProductName(ids, 0x046d, 0x0003), "");  // the product of another vendor
    EXPECT_EQ(sightsys::idsVendorName(ids, 0x046d), "Logitech, Inc.");
    EXPECT_EQ(sightsys::idsVendorName(ids, 0x9999), "");
    EXPECT_EQ(sightsys::idsProductName(ids, -1, -1), "");
}

}  // namespace
