/*
 * Checks the request line and the level names on their own, then the logger in two settings: an
 * empty registry, where calls must simply have no effect, and one with the logging library linked
 * in, where lines go to a real folder and are read back. The environment has to exist before the
 * logger is made, because the constructor looks for the library at once and bind() does not look
 * again.
 */
#include "runtime/logger.h"

#include <gtest/gtest.h>
#include <twtest/plugin_harness.h>

#include <filesystem>

namespace {

using pocketjson::Value;

BridgeResult failure(int status, char const* name, char const* message, Value detail = Value()) {
    BridgeResult result(static_cast<BridgeStatusCode>(status), BridgeError(name, message), Value());
    // Set afterwards, because the error is built from its name and message alone.
    result.error.value = detail;
    return result;
}

Value codeDetail(Value code) {
    Value detail;
    detail["code"] = code;
    return detail;
}

TEST(PluginLogger, RequestLinesAndTheirLevels) {
    // 2147483649 is 0x80000001, and 26.6 rounds to 27, which is 0x1B. Both -1 and 1e12 lie outside
    // the unsigned 32-bit range and print as zeros. In the last two rows the code is text or the
    // detail is no object, so the line has no code field.
    struct Case {
        BridgeResult result;
        char const* tail;
        int32_t level;
    } const cases[] = {
        {BridgeResultOK(Value(1)), "\tmsg:Success", tw7::kLogDebug},
        {failure(400, "BadRequestError", "Bad."), "\terr:BadRequestError\tmsg:Bad.", tw7::kLogError},
        {failure(500, "MonitorMmError", "Invalid argument.", codeDetail(Value(2147483649LL))),
         "\terr:MonitorMmError\tmsg:Invalid argument.\tcode:80000001", tw7::kLogError},
        {failure(500, "E", "M.", codeDetail(Value(26.6))), "\terr:E\tmsg:M.\tcode:0000001B", tw7::kLogError},
        {failure(500, "E", "M.", codeDetail(Value(-1))), "\terr:E\tmsg:M.\tcode:00000000", tw7::kLogError},
        {failure(500, "E", "M.", codeDetail(Value(1e12))), "\terr:E\tmsg:M.\tcode:00000000", tw7::kLogError},
        {failure(500, "E", "M.", codeDetail(Value("2147483649"))), "\terr:E\tmsg:M.", tw7::kLogError},
        {failure(500, "E", "M.", Value("code")), "\terr:E\tmsg:M.", tw7::kLogError},
    };
    for (auto const& c : cases) {
        // No level has the value -1, so a level left unset would fail the comparison below.
        int32_t level = -1;
        std::string const line = tw7::requestLogLine("/tw7/GA4Params", "PUT", c.result, &level);
        EXPECT_EQ(line, std::string("statusCode:") + std::to_string(c.result.statusCode) +
                            "\tmethod:PUT\turi:/tw7/GA4Params" + c.tail);
        EXPECT_EQ(level, c.level) << line;
    }
}

TEST(PluginLogger, LevelNames) {
    // Names are matched exactly, so "Debug" falls back to 3 and "5" is not read as a number.
    // "warn" gives 3 too, although kLogWarn is 4.
    struct Case {
        char const* name;
        int32_t level;
    } const cases[] = {{"trace", 1}, {"debug", 2}, {"info", 3}, {"warn", 3}, {"Debug", 3}, {"5", 3}};
    for (auto const& c : cases) EXPECT_EQ(tw7::logLevelNamed(c.name), c.level) << c.name;
}

TEST(PluginLogger, WithoutTheLoggingLibraryNothingIsBound) {
    twtest::PluginEnvironment env;  // an empty registry
    tw7::LoggerBase logger("tw7Test");
    EXPECT_FALSE(logger.isLoaded());
    EXPECT_FALSE(logger.hasLogger());
    EXPECT_FALSE(logger.hasRelease());
    // These calls have no expectations of their own: the test is that they return with neither
    // functions nor a handle bound.
    logger.log(tw7::kLogError, "nowhere");
    logger.logResult("/tw7/x", "GET", BridgeResultOK(Value()));
    logger.releaseLogger();
}

// The logging library from the registry's exports folder writes the
// request lines into a real file, at the levels of their outcome.
TEST(PluginLogger, WritesRequestLinesIntoTheLogFile) {
    std::string const bin = TW_BIN_DIR;
    twtest::PluginEnvironment env;
    env.linkExports(bin, {"libinkprint_x64.so", "libmtk_x64.so"});

    tw7::LoggerBase logger("tw7Test");
    ASSERT_TRUE(logger.isLoaded());
    ASSERT_TRUE(logger.hasLogger());
    std::string const folder = env.path("log");
    // Made here so that the test does not depend on the logging library creating the folder.
    std::filesystem::create_directories(folder);
    logger.setOutputDirectory(folder, "tw7");
    // At this level the debug line of the 200 and the error line of the 500 pass, while the trace
    // line is dropped, which leaves the two lines expected below.
    logger.setOutputLevel(tw7::kLogDebug);
    logger.logResult("/tw7/Application/Status", "GET", BridgeResultOK(Value(true)));
    logger.logResult("/tw7/Monitors/P/S", "PUT",
                     failure(500, "MonitorMmError", "Failed.", codeDetail(Value(2147483648LL))));
    logger.log(tw7::kLogTrace, "below the level");
    // Has to come before the file is read, since the library may still hold lines back.
    logger.sync();

    std::vector<std::string> const lines = twtest::moduleLogLines(folder, "tw7Test");
    // Stops the test on a wrong count, because both lines are indexed next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\t_l:debug\t"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("statusCode:200\tmethod:GET\turi:/tw7/Application/Status\tmsg:Success"),
              std::string::npos);
    EXPECT_NE(lines[1].find("\t_l:error\t"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("statusCode:500\tmethod:PUT\turi:/tw7/Monitors/P/S\terr:MonitorMmError\tmsg:Failed."
                            "\tcode:80000000"),
              std::string::npos);

    // A released handle is forgotten; binding again takes the logger anew.
    logger.releaseLogger();
    EXPECT_FALSE(logger.hasLogger());
    // The handle is null here, so the line goes nowhere and the call must just return.
    logger.log(tw7::kLogError, "after release");
    logger.bind();
    EXPECT_TRUE(logger.hasLogger());
    logger.setOutputDirectory("", "");
}

}  // namespace
