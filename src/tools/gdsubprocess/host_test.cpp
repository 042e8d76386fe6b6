/*
 * Calls the library's entry inside the test process, using the tws_ functions to inject results
 * and read back arguments and call counts, then runs the host program as a child process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libgaugedevice_host.h"
#include "test_child.h"
#include "twsim/twsim.h"
#include "twtest/twtest.h"

using testing_support::TestChild;

namespace {

std::string lastArgs(char const* function) {
    char buffer[512] = {};
    tws_last_args(function, buffer, sizeof buffer);
    return buffer;
}

// The library's entry: what the host hands over and what comes back.
TEST(HostEntry, AnswersForTheCommandLineItIsGiven) {
    tws_load_default();
    tws_clear_faults();
    char name[] = "gdsubprocess", arg[] = "--pipe=x";
    char* argv[] = {name, arg, nullptr};
    EXPECT_EQ(GDExecSubprocess(2, argv), 0);
    // A position of 0 from rfind means the recorded text begins with "[2,", the argument count
    // passed above.
    EXPECT_EQ(lastArgs("GDExecSubprocess").rfind("[2,", 0), 0u) << lastArgs("GDExecSubprocess");
    EXPECT_EQ(GDExecSubprocess(0, argv), static_cast<int32_t>(0x80000001));
    EXPECT_EQ(GDExecSubprocess(1, nullptr), static_cast<int32_t>(0x80000001));

    tws_inject("GDExecSubprocess", 7, 1);
    EXPECT_EQ(GDExecSubprocess(2, argv), 7);
    EXPECT_EQ(GDExecSubprocess(2, argv), 0);
    // Refused and injected calls count too: one success, two refusals, the injected 7 and the
    // success after it.
    EXPECT_EQ(tws_call_count("GDExecSubprocess"), 5u);
}

// The program: any command line, no output, the library's answer as exit code.
TEST(HostProgram, EndsWithTheLibrarysResultAndWritesNothing) {
    twtest::TempDir dir;
    // Declared after dir, so the variables are restored before the folder they point to is
    // removed.
    twtest::ScopedEnv env;
    for (char const* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                             "TINTWISE_COMMON_APPDATA_DIR"})
        env.set(name, dir.path());
    env.unset("TINTWISE_DEVICE_WORLD");
    for (auto const& args : std::vector<std::vector<std::string>>{{}, {"-x", "anything", "--", ""}}) {
        TestChild host(GDSUBPROCESS, args);
        // Getting "<eof>" on the first read shows that no line came before it.
        EXPECT_EQ(host.readLine(5000), "<eof>");
        EXPECT_EQ(host.waitExit(5000), 0);
    }
}

}  // namespace
