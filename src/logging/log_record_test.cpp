/*
 * Checks the text form of a log record byte for byte. A helper builds a record with a fixed date,
 * a table pairs level, thread and message with the whole line expected from appendLine, and a
 * second test asks levelText for the level names directly.
 */
#include "log_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

LogRecord record(int32_t level, uint32_t thread, const char* module, const char* message) {
    LogRecord r;
    r.vacant = 0;
    // The text takes 25 bytes with its terminator and strcpy checks no bound, so dateTime must
    // hold that many.
    std::strcpy(r.dateTime, "20210715T062903.123+0900");
    r.level = level;
    r.threadId = thread;
    r.module = module;
    r.message = message;
    return r;
}

TEST(LogLine, FieldsLevelsThreadsAndMessageKey) {
    // A message that brings its own key, such as port:8080 or even :x, stands alone; started has
    // no colon and gets msg: in front.
    struct Case {
        int32_t level;
        uint32_t thread;
        const char* message;
        const char* line;
    } cases[] = {
        {3, 0x1B2C, "started", "_dt:20210715T062903.123+0900\t_l:info \t_th:0x00001B2C\t_m:Pepper\tmsg:started\n"},
        {0, 0, "connected", "_dt:20210715T062903.123+0900\t_l:core \t_th:0x00000000\t_m:Pepper\tmsg:connected\n"},
        {42, 0xFFFFFFFFu, "port:8080", "_dt:20210715T062903.123+0900\t_l:unknown\t_th:0xFFFFFFFF\t_m:Pepper\tport:8080\n"},
        {-1, 1, ":x", "_dt:20210715T062903.123+0900\t_l:unknown\t_th:0x00000001\t_m:Pepper\t:x\n"},
        {6, 0xABCDEF12u, "", "_dt:20210715T062903.123+0900\t_l:fatal\t_th:0xABCDEF12\t_m:Pepper\tmsg:\n"},
        {5, 2, "statusCode:200\tmethod:GET", "_dt:20210715T062903.123+0900\t_l:error\t_th:0x00000002\t_m:Pepper\tstatusCode:200\tmethod:GET\n"},
    };
    for (const Case& c : cases) {
        // Text already in the string shows that appendLine adds to it and returns only the bytes
        // it added.
        std::string out = "previous;";
        const std::size_t n = inkprint::appendLine(out, record(c.level, c.thread, "Pepper", c.message));
        EXPECT_EQ(out, std::string("previous;") + c.line) << c.message;
        EXPECT_EQ(n, std::strlen(c.line));
    }
}

TEST(LogLine, LevelTexts) {
    const char* expected[] = {"core ", "trace", "debug", "info ", "warn ", "error", "fatal"};
    for (int level = 0; level <= 6; ++level) EXPECT_STREQ(inkprint::levelText(level), expected[level]);
    EXPECT_STREQ(inkprint::levelText(7), "unknown");
    EXPECT_STREQ(inkprint::levelText(-3), "unknown");
}

}  // namespace
