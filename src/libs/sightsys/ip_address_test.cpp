/*
 * Checks the parsing and filtering against fixed inputs, and the exported enumeration against the
 * machine the test runs on. The last test therefore expects no particular address, only the right
 * family, and also holds where there is none.
 */
#include <gtest/gtest.h>

#include "internal.h"

namespace {

using sightsys::InterfaceAddress;

TEST(IpAddress, TemporaryAddressesOfIfInet6) {
    std::string const text =
        "fd000000000000000000000000000002 04 40 00 82     eth0\n"
        "20010db8000000001234567890abcdef 04 40 00 01     eth0\n"  // temporary
        "00000000000000000000000000000001 01 80 10 80       lo\n"
        "garbage\n";
    // Flags 82, 80 and 40 parse apart: the fourth column is the scope and the fifth the flags,
    // where only "01" has the lowest bit set. The expected text has its run of zeros shortened, as
    // inet_ntop prints it.
    EXPECT_EQ(sightsys::temporaryIPv6Addresses(text), (std::set<std::string>{"2001:db8::1234:5678:90ab:cdef"}));
}

TEST(IpAddress, ReportedByInterfaceAndFamily) {
    std::vector<InterfaceAddress> const all = {
        {"lo", true, false, "127.0.0.1"},
        {"eth0", false, false, "192.168.1.20"},
        {"wlan0", false, false, "10.0.0.5"},
        {"wlan0", false, false, "169.254.3.4"},  // link-local: not registered in DNS
        {"lo", true, true, "::1"},
        {"eth0", false, true, "fd00::2"},
        {"eth0", false, true, "fe80::1"},
        {"eth0", false, true, "2001:db8::99"},  // temporary
        {"wlan0", false, true, "2001:db8::5"},
    };
    std::set<std::string> const temporary = {"2001:db8::99"};
    using V = std::vector<std::string>;
    struct Row { int flags; V out; };
    // With flags 3, both eth0 addresses come before those of wlan0, although the input has the
    // IPv4 ones first.
    Row const rows[] = {
        {1, V{"192.168.1.20", "10.0.0.5"}},
        {2, V{"fd00::2", "2001:db8::5"}},
        {3, V{"192.168.1.20", "fd00::2", "10.0.0.5", "2001:db8::5"}},
        {0, V{}},
    };
    for (auto const& r : rows) EXPECT_EQ(sightsys::reportedAddresses(all, temporary, r.flags), r.out) << r.flags;
}

TEST(IpAddress, LaterIndexesReadTheListOfIndexZero) {
    std::vector<std::string> v4;
    for (uint32_t i = 0;; ++i) {
        std::string const a = SgSysEnumIPAddress(1, i);
        if (a.empty()) break;
        EXPECT_EQ(a.find(':'), std::string::npos) << a;
        v4.push_back(a);
    }
    // Flags 2 at index 1 still reads the IPv4 list.
    EXPECT_EQ(std::string(SgSysEnumIPAddress(2, 1)), v4.size() > 1 ? v4[1] : "");
    for (uint32_t i = 0;; ++i) {
        std::string const a = SgSysEnumIPAddress(2, i);
        if (a.empty()) break;
        EXPECT_NE(a.find(':'), std::string::npos) << a;
        EXPECT_NE(a, "::1");
    }
    EXPECT_STREQ(SgSysEnumIPAddress(0, 0), "");
    // The call before left the list empty, and a nonzero index does not refill it, whatever the
    // flags.
    EXPECT_STREQ(SgSysEnumIPAddress(3, 0 + 1000), "");
}

}  // namespace
