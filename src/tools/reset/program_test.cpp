// The program itself: a console answered through its standard input, the
// simulated monitors of a world file, every folder in a temporary one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "messages.h"
#include "sightsys/sightsys.h"
#include "stored_record.h"
#include "test_child.h"
#include "twsim/twsim.h"
#include "twtest/twtest.h"

using testing_support::TestChild;
using twreset::Message;
using twreset::messageText;

namespace {

using twreset::test_support::storedRecord;
namespace stdfs = std::filesystem;

constexpr char kWorld[] = R"({"monitors":[
  {"product":"TW2740X","serial":"00000001","settings":{"calibrationDataSlots":[512,3]}},
  {"product":"TW2450L","serial":"00000003","settings":{"calibrationDataSlots":[512,3]}}
]})";

// The name the tool looks for; other tests of the suite may run the real one.
constexpr char kApplication[] = "tintwise7";

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        for (char const* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            env_.set(name, dir_.path());
        env_.set("TINTWISE_COMMON_APPDATA_DIR", dir_ / "common");
        env_.set("TINTWISE_DEVICE_WORLD", dir_ / "world.json");
        env_.set("LANG", "en_US.UTF-8");
        env_.unset("LC_ALL");
        env_.unset("LC_MESSAGES");
        env_.unset("LANGUAGE");
        twtest::write_file(dir_ / "world.json", kWorld);
        for (char const* name : {"db", "db.0", "cache"}) twtest::write_file(data(name) + "/sub/file.bin", "x");
    }
    std::string data(std::string const& name) const { return dir_ / "common/Mirelo/Tintwise 7/" + name; }

    std::unique_ptr<TestChild> start(bool expectApplication = false) {
        if (!expectApplication)
            twtest::eventually([] { return SgSysIsProcessRunning(kApplication, 1) == 0; }, 30000);
        return std::make_unique<TestChild>(TW7RESET, std::vector<std::string>{});
    }
    // What the tool shows until it waits for an answer: `count` lines.
    static std::vector<std::string> prompt(TestChild& tool, size_t count) {
        std::vector<std::string> shown;
        while (shown.size() < count) shown.push_back(tool.readLine(10000));
        return shown;
    }

    twtest::TempDir dir_;
    twtest::ScopedEnv env_;
};

TEST_F(Program, ConfirmedRunResetsTheDataAndTheMonitorsThenWaitsForEnter) {
    auto tool = start();
    std::vector<std::string> expected = {"TW2740X(00000001)"};
    for (auto const& line : twtest::lines(messageText(Message::Detected, "en"))) expected.push_back(line);
    EXPECT_EQ(prompt(*tool, expected.size()), expected);
    EXPECT_TRUE(stdfs::exists(data("db") + "/sub/file.bin"));  // nothing before the answer

    ASSERT_TRUE(tool->send("Y"));
    EXPECT_EQ(tool->readLine(10000), messageText(Message::Completed, "en"));
    EXPECT_EQ(tool->waitExit(300), -1);  // still waiting for Enter
    ASSERT_TRUE(tool->send(""));
    EXPECT_EQ(tool->readLine(10000), "<eof>");
    EXPECT_EQ(tool->waitExit(10000), 0);

    for (char const* name : {"db", "db.0", "cache"}) {
        EXPECT_TRUE(stdfs::is_directory(data(name))) << name;
        EXPECT_TRUE(stdfs::is_empty(data(name))) << name;
    }
    // What the monitors kept, as a second process sees it.
    ASSERT_EQ(tws_load_file((dir_ / "world.json").c_str(), nullptr, 0), 0);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(storedRecord("00000001", "TW2740X", "calibrationData." + std::to_string(slot)),
                  std::vector<uint8_t>(512, 0xFF));
    EXPECT_TRUE(storedRecord("00000003", "TW2450L", "calibrationData.0").empty());
    EXPECT_EQ(storedRecord("00000001", "TW2740X", "resetCount"), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_TRUE(storedRecord("00000003", "TW2450L", "resetCount").empty());  // a model the tool leaves alone
}

TEST_F(Program, AnyOtherAnswerEndsAtOnceWithNothingChanged) {
    for (char const* answer : {"", "Yes", "n"}) {
        SCOPED_TRACE(answer);
        auto tool = start();
        prompt(*tool, 1 + twtest::lines(messageText(Message::Detected, "en")).size());
        ASSERT_TRUE(tool->send(answer));
        EXPECT_EQ(tool->readLine(10000), "<eof>");
        EXPECT_EQ(tool->waitExit(10000), 0);
        EXPECT_TRUE(stdfs::exists(data("db") + "/sub/file.bin"));
        EXPECT_FALSE(stdfs::exists(dir_ / "world.state.json"));
    }
}

TEST_F(Program, JapaneseLocaleAndNoSupportedMonitor) {
    twtest::write_file(dir_ / "world.json", R"({"monitors":[{"product":"TW2740X","serial":"00000001"}]})");
    env_.set("LANG", "ja_JP.UTF-8");
    auto tool = start();
    auto const expected = twtest::lines(messageText(Message::NoMonitor, "ja"));
    EXPECT_EQ(prompt(*tool, expected.size()), expected);
    ASSERT_TRUE(tool->send("y"));
    EXPECT_EQ(tool->readLine(10000), messageText(Message::Completed, "ja"));
    ASSERT_TRUE(tool->send(""));
    EXPECT_EQ(tool->waitExit(10000), 0);
    EXPECT_TRUE(stdfs::is_empty(data("db")));
}

TEST_F(Program, RefusesWhileTheApplicationRuns) {
    std::string const fake = dir_ / kApplication;
    stdfs::copy_file("/bin/sleep", fake);
    TestChild application(fake, {"30"});
    ASSERT_TRUE(twtest::eventually([] { return SgSysIsProcessRunning(kApplication, 1) != 0; }));

    auto tool = start(true);
    auto const expected = twtest::lines(messageText(Message::ApplicationRunning, "en"));
    EXPECT_EQ(prompt(*tool, expected.size()), expected);
    ASSERT_TRUE(tool->send("Y"));  // read as the Enter that closes the window
    EXPECT_EQ(tool->readLine(10000), "<eof>");
    EXPECT_EQ(tool->waitExit(10000), 1);
    EXPECT_TRUE(stdfs::exists(data("db") + "/sub/file.bin"));
    EXPECT_FALSE(stdfs::exists(dir_ / "world.state.json"));
}

}  // namespace
