#include "sightsys/sightsys.h"

#include <gtest/gtest.h>

namespace {

struct OsCase {
    char const* text;
    char const* expected;
};

TEST(OsNameShort, FromOsRelease) {
    OsCase const cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "Debian 12"},
        {"NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\n", "Ubuntu 22"},
        {"NAME=Fedora\nVERSION_ID=39\n", "Fedora 39"},
        {"NAME='Arch Linux'\n", "Arch"},               // rolling: no version
        {"# comment\nVERSION_ID=12\n", ""},            // no name: unknown
        {"", ""},
        {"NAME=\"Odd \\\"Name\\\"\"\nVERSION_ID=\"1\"\n", "Odd 1"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(sightsys::osNameShortFromOsRelease(c.text), c.expected) << c.text;
}

TEST(CpuArchitecture, Names) {
    struct Row { char const* machine; char const* name; };
    Row const rows[] = {{"x86_64", "x64"}, {"i686", "x86"}, {"armv7l", "arm"}, {"aarch64", ""},
                        {"ia64", "ia64"},  {"", "Unknown"}, {"s390x", ""}};
    for (auto const& r : rows) EXPECT_EQ(sightsys::cpuArchitectureName(r.machine), r.name);
}

TEST(Exports, AnswerStableTexts) {
    char const* a = SgSysGetCPUArchitectureName();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, SgSysGetCPUArchitectureName());  // owned, kept for the process
    ASSERT_NE(SgSysGetOSNameShort(), nullptr);
}

}  // namespace
