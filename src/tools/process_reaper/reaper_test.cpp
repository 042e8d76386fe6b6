#include "reaper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ladle/ladle.h"
#include "mipc/mipc.h"
#include "pipe_peer.h"
#include "test_child.h"
#include "twtest/twtest.h"

using testing_support::readUntilClosed;
using testing_support::TestChild;

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

TEST(CommandLine, ArgumentsOptionsAndSettings) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string name, channel, target;
        bool connect, skipKill;
        int32_t timeoutMs;
    } const cases[] = {
        {{}, false, "", "", "ApplicationMain", false, false, 30000},
        {{"-s"}, false, "", "", "ApplicationMain", false, false, 30000},
        {{"app", "-p"}, true, "app", "true", "ApplicationMain", true, false, 30000},
        {{"app", "--package", "chan", "-k", "2.5", "-t", "Main"}, true, "app", "chan", "Main", true, false, 2500},
        {{"app", "-p", "a", "--package", "b", "--timeout", "x"}, true, "app", "b", "ApplicationMain", true, false, 0},
        {{"app", "-p", "c", "-k", "-1", "--skip-kill"}, true, "app", "c", "ApplicationMain", true, true, 0},
        {{"-s", "app"}, false, "", "", "ApplicationMain", false, false, 30000},  // "app" is the value of s
        {{"app", "-k", "9"}, true, "app", "", "ApplicationMain", false, false, 30000},  // read only when connecting
        {{"--", "app", "-"}, true, "app", "", "ApplicationMain", false, false, 30000},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        reaper::Settings s;
        ASSERT_EQ(reaper::settingsFrom(reaper::CommandLineArgument::parse(c.args), &s), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(s.processName, c.name);
        EXPECT_EQ(s.connect, c.connect);
        EXPECT_EQ(s.channelName, c.channel);
        EXPECT_EQ(s.target, c.target);
        EXPECT_EQ(s.skipKill, c.skipKill);
        EXPECT_EQ(s.waitTimeoutMs, c.timeoutMs);
    }
}

// The program itself against real processes and a fake application end.
class Reaper : public ::testing::Test {
protected:
    int reap(std::vector<std::string> const& args, int timeoutMs = 10000) {
        TestChild program(PROCESS_REAPER, args);
        return program.waitExit(timeoutMs);
    }
    // A target once it runs under its own name: until its exec the child is
    // still a copy of this test, which no reaper would find by that name.
    std::unique_ptr<TestChild> target() {
        auto child = std::make_unique<TestChild>(dir_ / name_, std::vector<std::string>{});
        EXPECT_EQ(child->readLine(10000), "running");
        return child;
    }
    static bool ended(TestChild& child, int timeoutMs) { return child.waitExit(timeoutMs) != -1; }
    // The DELETE request as it crosses the pipe, NUL included.
    static std::string deleteRequest() {
        return "{\"dataType\":\"bridge-cross\",\"id\":0,\"message\":{\"requestData\":null,\"settings\":{\"method\":"
               "\"DELETE\"},\"uri\":\"/" + std::string(reaper::kBridgeVirtualHost) +
               "/Application\"},\"process\":\"process_reaper\",\"target\":\"ApplicationMain\",\"type\":\"ladle\"}" +
               std::string(1, '\0');
    }

    void SetUp() override {
        std::filesystem::copy_file(REAP_TARGET, dir_ / name_);
        std::filesystem::permissions(dir_ / name_, std::filesystem::perms::owner_all);
    }

    twtest::TempDir dir_;
    twtest::ScopedEnv env_{"XDG_RUNTIME_DIR", dir_.path().c_str()};
    // The targets' own name: the reaper ends every process of its name on
    // the machine, so another run of these tests must never share it.
    std::string const name_ = "reap_target_" + std::to_string(getpid());
};

TEST_F(Reaper, WithoutAProcessNameExitsOne) {
    EXPECT_EQ(reap({}), 1);
    EXPECT_EQ(reap({"-s"}), 1);
}

TEST_F(Reaper, TerminatesEveryProcessOfExactlyThatName) {
    auto first = target();
    auto second = target();
    EXPECT_EQ(reap({upper(name_)}), 0);  // letter case counts
    EXPECT_FALSE(ended(*first, 200));
    EXPECT_EQ(reap({name_}), 0);
    EXPECT_TRUE(ended(*first, 10000));
    EXPECT_TRUE(ended(*second, 10000));
}

TEST_F(Reaper, NoMatchingProcessMeansNoConnection) {
    IPC_LocalServer* app = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(reap({"no_such_process_x", "-p", "chan"}), 0);
    int32_t timedOut = 0;
    EXPECT_EQ(IPC_LocalServerWaitForNewConnection(app, 50, &timedOut), 0);
    EXPECT_EQ(timedOut, 1);
    IPC_LocalServerRelease(app);
}

TEST_F(Reaper, AsksTheApplicationFirstAndHonoursSkipKill) {
    IPC_LocalServer* app = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(app, nullptr);
    auto victim = target();
    TestChild program(PROCESS_REAPER, {name_, "--package", "chan", "-k", "1", "--skip-kill"});
    ASSERT_EQ(IPC_LocalServerWaitForNewConnection(app, 10000, nullptr), 1);
    IPC_LocalSocket* request = IPC_LocalServerAccept(app);
    // The request, whole, until the program hangs up after its wait.
    EXPECT_EQ(readUntilClosed(request, 10000), deleteRequest());
    // The request is ignored: after the wait the program ends, the process lives.
    EXPECT_EQ(program.waitExit(10000), 0);
    EXPECT_FALSE(ended(*victim, 100));
    IPC_LocalServerRelease(app);
}

TEST_F(Reaper, TheRequestGoesOutWhateverTheWaitAndTheProcessIsTerminated) {
    for (char const* wait : {"0", "2"}) {
        SCOPED_TRACE(wait);
        IPC_LocalServer* app = IPC_LocalServerCreateWithName("chan");
        ASSERT_NE(app, nullptr);
        auto victim = target();
        TestChild program(PROCESS_REAPER, {name_, "-p", "chan", "-k", wait});
        ASSERT_EQ(IPC_LocalServerWaitForNewConnection(app, 10000, nullptr), 1);
        IPC_LocalSocket* end = IPC_LocalServerAccept(app);
        // Everything until process_reaper hangs up: the one request, whole.
        EXPECT_EQ(readUntilClosed(end, 6000), deleteRequest());
        EXPECT_EQ(program.waitExit(10000), 0);
        EXPECT_TRUE(ended(*victim, 10000));
        IPC_LocalServerRelease(app);
    }
}

TEST_F(Reaper, AnApplicationThatNeverReadsDoesNotHoldItUp) {
    IPC_LocalServer* app = IPC_LocalServerCreateWithName("chan");  // never accepts, never reads
    ASSERT_NE(app, nullptr);
    auto victim = target();
    TestChild program(PROCESS_REAPER, {name_, "-p", "chan", "-k", "0"});
    EXPECT_EQ(program.waitExit(LDL_DISCONNECT_WRITE_LIMIT_MS + 2000), 0);
    EXPECT_TRUE(ended(*victim, 10000));
    IPC_LocalServerRelease(app);
}

TEST_F(Reaper, AProcessThatEndsOnRequestIsNotWaitedForLonger) {
    IPC_LocalServer* app = IPC_LocalServerCreateWithName("chan");
    ASSERT_NE(app, nullptr);
    auto victim = target();
    TestChild program(PROCESS_REAPER, {name_, "-p", "chan", "-k", "20"});
    ASSERT_EQ(IPC_LocalServerWaitForNewConnection(app, 10000, nullptr), 1);
    IPC_LocalSocket* request = IPC_LocalServerAccept(app);
    ASSERT_EQ(IPC_LocalSocketWaitForReadableState(request, 10000, nullptr), 1);
    victim->killNow();  // the application obeys
    EXPECT_EQ(program.waitExit(10000), 0);  // well before the 20 s
    IPC_LocalServerRelease(app);
}

}  // namespace
