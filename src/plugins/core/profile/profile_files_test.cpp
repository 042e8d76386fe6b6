// Profile names, folders, the rotation, stored concrete profiles, the
// clean-up of older profiles and the access rights of stored profiles.
#include "profile/profile_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "twtest/folder_tree.h"

#include "monitor/monitor_test.h"
#include "monitor/value_readers.h"

namespace {

namespace fs = std::filesystem;
using monitor_test::kProduct;
using monitor_test::kSerial;
using pocketjson::Value;

Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

tw7::json::ProfileDestination userFolder(std::string const& folder) {
    Value destination;
    destination["type"] = "LinUserSpecified";
    destination["profilePath"] = folder;
    return tw7::json::ProfileDestination(destination);
}

class ProfileFiles : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        fs::remove_all(tw7::Path::colorDirectory().string());
    }
    void setMode(int mode) {
        double const m = mode;
        ASSERT_EQ(tws_set_setting(kSerial.c_str(), kProduct.c_str(), "mode", TWS_MODE_MONITOR, &m, 1), 0);
    }
    static unsigned mode(std::string const& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    twtest::TempDir dir;
};

TEST_F(ProfileFiles, FoldersByDestinationType) {
    std::string const icc = folder_->path() + "/icc";
    EXPECT_EQ(tw7::Path::colorDirectory().string(), icc);
    for (char const* type : {"WinSystem", "LinTW", "MacLocalDomain", "MacUserDomain"}) {
        Value destination;
        destination["type"] = type;
        destination["profilePath"] = dir.path();
        EXPECT_EQ(tw7::icc::profileFolder(tw7::json::ProfileDestination(destination)).string(), icc) << type;
        EXPECT_TRUE(fs::is_directory(icc));
    }
    std::string const nested = dir / "a/b";
    EXPECT_EQ(tw7::icc::profileFolder(userFolder(nested)).string(), nested);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(tw7::icc::profilePath(userFolder(nested), "P").string(), nested + "/P.icc");
    EXPECT_EQ(tw7::icc::rotationPath(userFolder(nested), "P", 0).string(), nested + "/P.icc");
    EXPECT_EQ(tw7::icc::rotationPath(userFolder(nested), "P", 12).string(), nested + "/P-12.icc");
    // A name is one component, whatever the target is called.
    EXPECT_EQ(tw7::icc::profilePath(userFolder(nested), "../../x").string(), nested + "/.._.._x.icc");

    // No folder, or one relative to wherever the program runs: nothing is written.
    for (std::string const bad : {"", "relative/icc"}) {
        twtest::ScopedWorkingFolder here(dir.path());
        EXPECT_EQ(tw7::icc::profileFolder(userFolder(bad)).string(), "") << bad;
        bool called = false;
        EXPECT_FALSE(tw7::icc::saveWithRotation(userFolder(bad), "P", [&](tw7::Path const&) { return called = true; }));
        EXPECT_FALSE(called) << bad;
        EXPECT_FALSE(fs::exists(dir / "relative"));
    }
}

TEST_F(ProfileFiles, NamesFromMonitorModeAndTarget) {
    EXPECT_EQ(tw7::icc::profileNameBase(kSerial, kProduct), "TW3240H(83240001)01");
    setMode(2);
    EXPECT_EQ(tw7::icc::profileNameBase(kSerial, kProduct), "TW3240H(83240001)03");
    struct Case {
        char const* version;
        bool useTarget;
        char const* file;
        char const* description;
    } const cases[] = {
        {"2.2", true, "TW3240H(83240001)03Print", "TW3240H(83240001)03CAL1"},
        {"4.2", true, "TW3240H(83240001)03Print", "TW3240H(83240001)03Print"},
        {"4.2", false, "TW3240H(83240001)03CAL1", "TW3240H(83240001)03CAL1"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(tw7::icc::profileFileName(kSerial, kProduct, c.useTarget, "Print"), c.file);
        EXPECT_EQ(tw7::icc::profileDescription(kSerial, kProduct, c.version, c.useTarget, "Print"), c.description);
    }
    EXPECT_EQ(tw7::icc::indexText(99), "99");
    tws_inject("MmCtrlGetMode", static_cast<int32_t>(0x80000000), 1);
    EXPECT_THROW(tw7::icc::profileNameBase(kSerial, kProduct), BridgeResultError);
}

// name.icc cannot be written (a folder stands there): name-1.icc is, the
// later names go, the earlier stays, and the written file is 0644.
TEST_F(ProfileFiles, RotationPastAnUnwritableName) {
    auto const destination = userFolder(dir.path());
    fs::create_directory(dir / "P.icc");
    twtest::write_file(dir / "P-2.icc", "old");
    twtest::write_file(dir / "P-49.icc", "old");
    twtest::write_file(dir / "P-50.icc", "beyond the series");
    std::vector<std::string> tried;
    auto const written = tw7::icc::saveWithRotation(destination, "P", [&](tw7::Path const& p) {
        tried.push_back(p.lastPathComponent());
        if (fs::is_directory(p.string())) return false;
        twtest::write_file(p.string(), "new");
        ::chmod(p.string().c_str(), 0666);
        return true;
    });
    ASSERT_TRUE(written);
    EXPECT_EQ(written->string(), dir / "P-1.icc");
    EXPECT_EQ(tried, (std::vector<std::string>{"P.icc", "P-1.icc"}));
    EXPECT_EQ(mode(dir / "P-1.icc"), 0644u);
    EXPECT_TRUE(fs::is_directory(dir / "P.icc"));
    EXPECT_FALSE(fs::exists(dir / "P-2.icc"));
    EXPECT_FALSE(fs::exists(dir / "P-49.icc"));
    EXPECT_TRUE(fs::exists(dir / "P-50.icc"));

    EXPECT_FALSE(tw7::icc::saveWithRotation(destination, "Q", [](tw7::Path const&) { return false; }));
    tw7::Config none;
    none.iccprofileRotationCount = 0;
    EXPECT_EQ(tw7::icc::rotationCount(none), 1u);
    none.iccprofileRotationCount = -3;
    EXPECT_EQ(tw7::icc::rotationCount(none), 1u);
    EXPECT_EQ(tw7::icc::rotationCount(), 50u);
}

TEST_F(ProfileFiles, AccessRightsOfAStoredProfile) {
    std::string const file = dir / "p.icc";
    twtest::write_file(file, "x");
    ::chmod(file.c_str(), 0666);
    EXPECT_TRUE(tw7::addAccessRights(tw7::Path(file)));
    EXPECT_EQ(mode(file), 0644u);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tw7::addAccessRights(tw7::Path(dir / "missing.icc")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "chmod() failed. Error 2\n");
}

TEST_F(ProfileFiles, ConcreteProfiles) {
    auto const destination = userFolder(dir / "out");
    std::string const content = tw7::base64Encode({'i', 'c', 'c', '!'});
    Value binary;
    binary["profileContent"] = content;
    Value const stored = tw7::icc::saveConcreteProfile(binary, destination, "P", false);
    EXPECT_EQ(stored["path"].toString(std::string()), dir / "out/P.icc");
    EXPECT_EQ(stored["data"].toString(std::string()), content);
    EXPECT_EQ(twtest::read_file(dir / "out/P.icc"), "icc!");
    EXPECT_EQ(mode(dir / "out/P.icc"), 0644u);

    Value const echoed = tw7::icc::saveConcreteProfile(binary, destination, "Q", true);
    EXPECT_EQ(echoed["path"].toString(std::string()), dir / "out/Q.icc");
    EXPECT_FALSE(fs::exists(dir / "out/Q.icc"));

    struct Case {
        char const* binary;
        char const* name;
        char const* message;
    } const cases[] = {
        {"{}", "InternalError", "concreteBinary.profileContent is not existed."},
        {R"({"profileContent": 5})", "InternalError", "concreteBinary.profileContent is not existed."},
        {R"({"profileContent": ""})", "InternalError", "Failed to decode base64 string."},
        {R"({"profileContent": "aWNj=A=="})", "InternalError", "Failed to decode base64 string."},
    };
    for (Case const& c : cases) {
        auto const failed = monitor_test::failure([&] { tw7::icc::saveConcreteProfile(parse(c.binary), destination, "R", false); });
        ASSERT_TRUE(failed) << c.binary;
        EXPECT_EQ(failed->name, c.name) << c.binary;
        EXPECT_EQ(failed->message, c.message) << c.binary;
    }
    auto const unwritable = monitor_test::failure([&] { tw7::icc::saveConcreteProfile(binary, userFolder(""), "R", false); });
    ASSERT_TRUE(unwritable);
    EXPECT_EQ(unwritable->name, "FileIOError");
    EXPECT_EQ(unwritable->message, "Failed to save concrete ICC Profile.");
}

TEST_F(ProfileFiles, OtherProfilesOfTheModeRemoved) {
    setMode(2);
    std::string const base = "TW3240H(83240001)03";
    for (std::string const& name : std::vector<std::string>{base + "Print.icc", base + "Old.icc", base + "Old.ICC",
                                                           base + "Old-3.icc", "TW3240H(83240001)04Old.icc",
                                                           "other.icc", base + "NoExtension"})
        twtest::write_file(dir / name, "x");
    fs::create_directory(dir / (base + "Folder.icc"));
    // The kept path in another letter case still names the kept file.
    tw7::icc::removeOtherProfiles(kSerial, kProduct, tw7::Path(dir / "tw3240h(83240001)03PRINT.icc"));
    std::set<std::string> left;
    for (auto const& entry : fs::directory_iterator(dir.path())) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{base + "Print.icc", base + "Old.ICC", "TW3240H(83240001)04Old.icc",
                                           "other.icc", base + "NoExtension", base + "Folder.icc"}));
}

TEST(TargetFiles, TrimmedForFile) {
    struct Case {
        char const* target;
        char const* trimmed;
    } const cases[] = {
        {R"({"id": 1, "applyingEmulation": {}, "name": "A", "profileData": {"storedData": {}}})", R"({"name":"A"})"},
        {R"({"profileData": {"storedData": 1, "concreteMeasuredData": {}}})",
         R"({"profileData":{"concreteMeasuredData":{}}})"},
        {R"({"profileData": 3})", "{}"},
        {R"({"name": "B"})", R"({"name":"B"})"},
        {"[1]", "[1]"},
    };
    for (Case const& c : cases) {
        Value target = parse(c.target);
        tw7::json::trimTargetForFile(target);
        EXPECT_EQ(target.serialize(pocketjson::SerializeOption()), c.trimmed) << c.target;
    }
}

}  // namespace
