// The capability documents: loaded once, the loader's errors for missing,
// undecipherable and non-object files, recovery without a restart, and the
// resources' selection of members.
#include "capability.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core_test.h"
#include "monitor/capability_test.h"
#include "resources/capability_resources.h"

namespace {

using core_test::Answer;
using core_test::text;
namespace bridge = tw7::bridge;

class CapabilityFiles : public ::testing::Test {
protected:
    void SetUp() override { tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path(folder.path())); }
    void TearDown() override { tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path()); }

    std::string file(char const* name) const {
        return folder.path() + "/" + tw7::monitor::kCapabilityFolder + "/" + name;
    }
    void writeSealed(char const* name, std::string const& plain) const {
        std::vector<uint8_t> const sealed = tw7::encryptDataFile(name, std::vector<uint8_t>(plain.begin(), plain.end()));
        twtest::write_file(file(name), std::string(sealed.begin(), sealed.end()));
    }
    static Answer monitorCapability(std::string const& query = "") {
        return core_test::request<bridge::MonitorCapability>("GET", "", query);
    }

    twtest::TempDir folder;
};

TEST_F(CapabilityFiles, LoadedOnceAndRetriedAfterAFailure) {
    Answer const missing = monitorCapability();
    EXPECT_EQ(missing.status, 500);
    EXPECT_EQ(missing.name, "FileIOError");
    EXPECT_EQ(missing.message, "Failed to open file.");
    EXPECT_EQ(missing.uri, "/tw7/MonitorCapability");

    writeSealed("MonitorCapability", R"({"TW3240H": {"supportsHDR": true}, "TW2133C": {}})");
    Answer const loaded = monitorCapability();
    ASSERT_EQ(loaded.status, 200) << loaded.message;
    EXPECT_EQ(text(loaded.value), R"({"TW2133C":{},"TW3240H":{"supportsHDR":true}})");
    // Kept for the process: a changed or removed file changes nothing.
    std::filesystem::remove(file("MonitorCapability"));
    EXPECT_EQ(monitorCapability().status, 200);
    EXPECT_EQ(text(tw7::capability::monitorCapabilityEntry("TW3240H")), R"({"supportsHDR":true})");
    EXPECT_TRUE(tw7::capability::monitorCapabilityEntry("tw3240h").isNull());
}

TEST_F(CapabilityFiles, BadFilesGiveTheLoadersErrors) {
    struct Case {
        std::string content;
        bool sealed;
        char const* name;
        char const* message;
    };
    std::vector<Case> const cases = {
        {"", false, "InternalError", "File size is invalid."},
        {"0123456789abcdef0123", false, "InternalError", "Failed to decrypt capability data."},
        {"[1, 2]", true, "InternalError", "Failed to parse capability file."},
        {"not json", true, "InternalError", "Failed to parse capability file."},
    };
    for (Case const& c : cases) {
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path(folder.path()));
        if (c.sealed)
            writeSealed("MonitorCapability", c.content);
        else
            twtest::write_file(file("MonitorCapability"), c.content);
        Answer const answer = monitorCapability();
        EXPECT_EQ(answer.status, 500) << c.content;
        EXPECT_EQ(answer.name, c.name) << c.content;
        EXPECT_EQ(answer.message, c.message) << c.content;
    }
    // Text after a NUL byte is not part of the document, and text after the
    // object is not looked at.
    writeSealed("MonitorCapability", std::string("{\"A\": 1}\0garbage", 16));
    EXPECT_EQ(text(monitorCapability().value), R"({"A":1})");
    tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path(folder.path()));
    writeSealed("MonitorCapability", R"({"B": 2} trailing ])");
    EXPECT_EQ(text(monitorCapability().value), R"({"B":2})");

    std::vector<uint8_t> const bytes = tw7::encryptDataFile("MonitorCapability", {'{', '}'});
    try {
        tw7::capability::decryptCapabilityFile(bytes, "NoSuchKey");
        ADD_FAILURE() << "an unknown key name deciphers nothing";
    } catch (BridgeResultError const& e) {
        EXPECT_EQ(e.error.message, "Decrypt key is not found.");
    }
}

TEST_F(CapabilityFiles, ResourcesSelectTheNamedMembers) {
    writeSealed("MonitorCapability", R"({"A": {"x": 1}, "B": {"x": 2}, "C": {}})");
    writeSealed("SensorCapability", R"({"s1": {"kind": "colorimeter"}, "s2": {}})");
    struct Case {
        bool sensor;
        char const* query;
        char const* answer;
    };
    std::vector<Case> const cases = {
        {false, R"({"products": "C,A,Z"})", R"({"A":{"x":1},"C":{}})"},
        {false, R"({"products": "Z"})", "null"},
        {false, "", R"({"A":{"x":1},"B":{"x":2},"C":{}})"},
        {true, R"({"ids": "s1"})", R"({"s1":{"kind":"colorimeter"}})"},
        {true, "", R"({"s1":{"kind":"colorimeter"},"s2":{}})"},
    };
    for (Case const& c : cases) {
        Answer const answer = c.sensor ? core_test::request<bridge::SensorCapability>("GET", "", c.query)
                                       : monitorCapability(c.query);
        ASSERT_EQ(answer.status, 200) << c.query << " " << answer.message;
        EXPECT_EQ(text(answer.value), c.answer) << c.query;
    }
    EXPECT_EQ(core_test::request<bridge::SensorCapability>("GET", "").uri, "/tw7/SensorCapability");
    EXPECT_TRUE(tw7::capability::selectEntries(pocketjson::Value(3), {"A"}).isNull());
}

}  // namespace
