// Condition patterns and the platform names read from the real system
// information library placed in a temporary exports folder.
#include "platform_condition.h"

#include <gtest/gtest.h>

#include "addon/plg.h"
#include "test_support.h"

namespace plg {
namespace {

using pocketjson::Value;

TEST(PlatformConditionTest, PatternsMatchPrefixesOnlyWithATrailingStar) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"*", "", true},           {"*", "Debian 12", true},       {"", "", true},
        {"", "anything", true},    {"Debian*", "Debian 12", true}, {"Debian*", "Debian", true},
        {"Debian*", "Debia", false}, {"Debian*", "debian 12", false}, {"Debian 12", "Debian 12", true},
        {"Debian 12", "Debian 1", false}, {"De*an", "Debian", false}, {"De*an", "De*an", true},
        {"**", "*x", true},        {"**", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesPattern(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

TEST(PlatformConditionTest, ValuesOfOtherKindsMatchEverything) {
    Value strings(pocketjson::Type::Array);
    strings.push_back("Windows*");
    strings.push_back("Debian*");
    Value withNull(pocketjson::Type::Array);
    withNull.push_back("nothing");
    withNull.push_back(Value());
    struct Case {
        Value value;
        bool matches;
    };
    const Case cases[] = {
        {Value("Debian*"), true}, {Value("Ubuntu*"), false}, {strings, true},
        {Value(pocketjson::Type::Array), false},  // an empty array never matches
        {withNull, true},                         // a null element reads as "" and so matches
        {Value(), true}, {Value(3), true}, {Value(pocketjson::Type::Object), true},
    };
    for (const Case& c : cases) EXPECT_EQ(matchesValue(c.value, "Debian 12"), c.matches) << c.value.serialize(0);
}

TEST(PlatformConditionTest, NamesComeFromTheLibraryInTheExportsFolder) {
    plgtest::TempDir dir;
    Plg_SetRegistryPath(dir.path().c_str());
    forgetPlatformNames();
    std::string os = "x", arch = "x";
    platformNames(os, arch);  // no library yet: both empty, every call tries again
    EXPECT_EQ(os, "");
    EXPECT_EQ(arch, "");

    plgtest::copyFile(ADDON_SIGHTSYS, dir / "exports/linux.x86_64/libsightsys_x64.so");
    platformNames(os, arch);
    EXPECT_FALSE(os.empty());
    EXPECT_EQ(arch, "x64");

    // Kept for the process: the library is no longer needed.
    std::filesystem::remove(dir / "exports/linux.x86_64/libsightsys_x64.so");
    std::string os2, arch2;
    platformNames(os2, arch2);
    EXPECT_EQ(os2, os);
    EXPECT_EQ(arch2, arch);
    forgetPlatformNames();
    Plg_SetRegistryPath("");
}

}  // namespace
}  // namespace plg
