#include "internal.h"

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

TEST(OsArchitecture, BitsOfMachine) {
    struct Row { char const* machine; int bits; };
    Row const rows[] = {{"x86_64", 64}, {"aarch64", 64}, {"i686", 32}, {"armv7l", 32}, {"", 0}, {"weird", 0}};
    for (auto const& r : rows) EXPECT_EQ(sightsys::osArchitectureBits(r.machine), r.bits) << r.machine;
}

TEST(OsRelease, ValuesAreUnquoted) {
    auto const v = sightsys::parseOsRelease(
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVARIANT='Server Edition'\nBUILD_ID=rolling\n#X=1\n");
    EXPECT_EQ(v.at("PRETTY_NAME"), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(v.at("VARIANT"), "Server Edition");
    EXPECT_EQ(v.at("BUILD_ID"), "rolling");
    EXPECT_EQ(v.count("#X"), 0u);
}

// The exports answer from this machine's own files; the texts are owned and
// stay put between calls.
TEST(OsExports, AnswerFromTheRunningSystem) {
    char const* a = SgSysGetCPUArchitectureName();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, SgSysGetCPUArchitectureName());
    EXPECT_EQ(SgSysGetOSKind(), 3);
#if defined(__x86_64__)
    EXPECT_STREQ(a, "x64");
    EXPECT_EQ(SgSysGetOSArchitecture(), 64);
#endif
    std::string const release = sightsys::readFile("/etc/os-release").value_or("");
    auto const values = sightsys::parseOsRelease(release);
    auto const value = [&](char const* key) { return values.count(key) ? values.at(key) : std::string(); };
    EXPECT_EQ(SgSysGetOSNameShort(), sightsys::osNameShortFromOsRelease(release));
    char const* name = SgSysGetOSName();
    EXPECT_EQ(name, value("PRETTY_NAME"));
    EXPECT_EQ(SgSysGetOSReleaseID(), value("VERSION_ID"));
    EXPECT_EQ(SgSysGetOSEdition(), value("VARIANT"));
    EXPECT_EQ(SgSysGetBuildNumber(), value("BUILD_ID"));
    EXPECT_STREQ(SgSysGetOSSPVersion(), "");
    EXPECT_EQ(SgSysGetOSName(), name);  // a rerun of the pass leaves an unchanged text in place
    EXPECT_NE(std::string(SgSysGetKernelVersion()), "");
}

}  // namespace
