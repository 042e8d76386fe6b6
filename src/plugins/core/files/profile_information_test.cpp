// The information reader on profiles of each description kind, on the
// file-name fallback and on files that are no profiles.
#include "files/profile_information.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core_test.h"
#include "files/test_profiles.h"
#include "twtest/twtest.h"

namespace {

using core_test::Record;

// GoogleTest makes a new fixture object for each test, so each has its own temporary directory and
// file names may repeat between tests.
class ProfileInformation : public ::testing::Test {
protected:
    std::string file(std::string const& name) const { return dir.path() + "/" + name; }
    static pocketjson::Value info(std::string const& path) { return tw7::getIccProfileInformation(tw7::Path(path)); }
    twtest::TempDir dir;
};

TEST_F(ProfileInformation, DisplayProfileWithVersion2Description) {
    core_test::writeDisplayProfile(file("d.icc"), "Studio Display");
    // Compares the whole object as text, so an extra or missing member fails too. The members
    // stand in alphabetical order, not in the order the reader sets them, and "RGB" has lost the
    // padding space of its signature.
    EXPECT_EQ(core_test::text(info(file("d.icc"))), R"({"class":"mntr","colorSpace":"RGB",)"
                                                    R"("description":"Studio Display","hasAToB0":false,"hasBToA0":false})");
}

TEST_F(ProfileInformation, PrinterProfileWithBothTables) {
    core_test::writePrinterProfile(file("p.icc"), "Press");
    pocketjson::Value const i = info(file("p.icc"));
    EXPECT_EQ(i["class"].toString(), "prtr");
    // A signature that fills its four characters must come through uncut.
    EXPECT_EQ(i["colorSpace"].toString(), "CMYK");
    EXPECT_TRUE(i["hasAToB0"].toBool());
    EXPECT_TRUE(i["hasBToA0"].toBool());
    EXPECT_EQ(i["description"].toString(), "Press");
}

// Each row writes a profile with the given records under the given name. The name is part of the
// case: with German records alone, neither search finds en/US, and "Anzeige 2.icm" is shown as
// "Anzeige 2".
TEST_F(ProfileInformation, DescriptionChoice) {
    struct Case {
        char const* what;
        char const* name;
        // The initialisers give 'desc' first and 'dscm' second, the reverse of the order in which
        // the reader searches them.
        std::vector<Record> desc, dscm;
        std::string expected;
    };
    Case const cases[] = {
        {"dscm before desc", "a.icc", {{"en", "US", "From desc"}}, {{"ja", "JP", "Nihon"}, {"en", "US", "From dscm"}},
         "From dscm"},
        {"en/US desc after another language", "b.icc", {{"de", "DE", "Anzeige"}, {"en", "US", "Display"}}, {},
         "Display"},
        {"dscm in another language only", "c.icc", {{"en", "US", "From desc"}}, {{"de", "DE", "Anzeige"}},
         "From desc"},
        {"only German records", "Anzeige 2.icm", {{"de", "DE", "Anzeige"}}, {{"de", "DE", "Anzeige"}}, "Anzeige 2"},
        {"empty en/US record", "Empty.icc", {{"en", "US", ""}}, {}, "Empty"},
        {"UTF-8 text", "u.icc", {{"en", "US", "Écran \xE2\x80\x93 1"}}, {}, "Écran \xE2\x80\x93 1"},
        {"no description at all", "Display 1.icm", {}, {}, "Display 1"},
        {"name of a dot and an extension only", ".icc", {}, {}, ".icc"},
        {"name without a dot", "README", {}, {}, "README"},
        {"name of several dots", "a.b.icc", {}, {}, "a.b"},
    };
    for (Case const& c : cases) {
        core_test::writeRecordProfile(file(c.name), c.desc, c.dscm);
        pocketjson::Value const i = info(file(c.name));
        // Stops at the first row without an object, since the member checks below would say
        // nothing useful about a null value.
        ASSERT_TRUE(i.isObject()) << c.what;
        EXPECT_EQ(i["description"].toString(), c.expected) << c.what;
        EXPECT_EQ(i["class"].toString(), "mntr") << c.what;
    }
}

TEST_F(ProfileInformation, NonProfilesHaveNoInformation) {
    twtest::write_file(file("text.icc"), "not a profile, just some text of no use to anyone at all");
    twtest::write_file(file("empty.icc"), "");
    std::filesystem::create_directories(file("folder.icc"));
    // A directory and a missing path must give null just as unreadable contents do, without an
    // exception.
    for (char const* name : {"text.icc", "empty.icc", "folder.icc", "missing.icc"})
        EXPECT_TRUE(info(file(name)).isNull()) << name;
}

TEST_F(ProfileInformation, DebianSRGBProfile) {
    char const* const path = "/usr/share/color/icc/sRGB.icc";
    // The profile comes from a system package, so its absence skips the test. Its description is
    // not fixed here, just required to be non-empty.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "icc-profiles-free is not installed";
    pocketjson::Value const i = info(path);
    EXPECT_EQ(i["class"].toString(), "mntr");
    EXPECT_EQ(i["colorSpace"].toString(), "RGB");
    EXPECT_FALSE(i["description"].toString().empty());
}

}  // namespace
