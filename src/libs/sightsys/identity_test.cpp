#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "internal.h"

namespace {

TEST(CpuName, LastModelNameWithBlankRunsSqueezed) {
    std::string const cpuinfo =
        "processor\t: 0\nmodel name\t:   Intel(R)   Xeon(R)    CPU  \nflags\t: fpu\n\n"
        "processor\t: 1\nmodel name\t: Second   Package\nmodel name extra\t: not this\n";
    EXPECT_EQ(sightsys::cpuNameFromCpuinfo(cpuinfo), "Second Package");
    // Two leading blanks and runs of three inside: one blank each, none trimmed.
    EXPECT_EQ(sightsys::cpuNameFromCpuinfo("model name\t:   A   B   \n"), " A B ");
    EXPECT_EQ(sightsys::cpuNameFromCpuinfo("processor\t: 0\nHardware\t: BCM2835\n"), "");
}

TEST(Memory, InformationFromMeminfo) {
    // 16 GiB total, 4 GiB available.
    auto const m = sightsys::parseMeminfo("MemTotal:       16777216 kB\nMemFree:  1 kB\nMemAvailable:    4194304 kB\n");
    ASSERT_TRUE(m);
    auto const info = sightsys::memoryInformation(*m);
    EXPECT_EQ(info.total, 16777216u);
    EXPECT_EQ(info.available, 4194304u);
    EXPECT_DOUBLE_EQ(info.usage, 0.75);

    auto const old = sightsys::parseMeminfo("MemTotal: 2048 kB\nMemFree: 512 kB\n");  // before MemAvailable
    ASSERT_TRUE(old);
    EXPECT_EQ(old->available, 512u * 1024);
    EXPECT_FALSE(sightsys::parseMeminfo("MemFree: 512 kB\n"));
    EXPECT_DOUBLE_EQ(sightsys::memoryInformation({}).usage, 0.0);
}

TEST(Memory, Exports) {
    EXPECT_EQ(SgSysGetMemoryInformation(nullptr), 0);
    SgSysMemoryInformation info{};
    ASSERT_EQ(SgSysGetMemoryInformation(&info), 1);
    EXPECT_GT(info.total, 0u);
    EXPECT_LE(info.available, info.total);
    EXPECT_GE(info.usage, 0.0);
    EXPECT_LE(info.usage, 1.0);
    EXPECT_EQ(SgSysGetMemorySize(), info.total);
}

TEST(HostName, LabelAndDomain) {
    struct Row { char const* name; char const* label; char const* domain; };
    Row const rows[] = {{"vm", "vm", ""}, {"pc7.lab.example.org", "pc7", "lab.example.org"},
                        {"pc7.example.org.", "pc7", "example.org"}, {"", "", ""}};
    for (auto const& r : rows) {
        EXPECT_EQ(sightsys::hostLabel(r.name), r.label) << r.name;
        EXPECT_EQ(sightsys::domainOf(r.name), r.domain) << r.name;
    }
}

TEST(Identity, ExportsAnswerForThisComputer) {
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(SgSysGetPCName(), sightsys::hostLabel(host));
    EXPECT_NE(SgSysGetDomainName(), nullptr);
    passwd const* pw = ::getpwuid(::geteuid());
    EXPECT_STREQ(SgSysGetUserName(), pw ? pw->pw_name : "");
    // Values the machine may not tell are "" rather than NULL.
    for (auto get : {&SgSysGetCPUName, &SgSysGetPCModelName, &SgSysGetPCVendorName, &SgSysGetPCSerialNumber})
        EXPECT_NE(get(), nullptr);
    auto const cpuinfo = sightsys::readFile("/proc/cpuinfo");
    if (cpuinfo) {
        EXPECT_EQ(SgSysGetCPUName(), sightsys::cpuNameFromCpuinfo(*cpuinfo));
    }
}

}  // namespace
