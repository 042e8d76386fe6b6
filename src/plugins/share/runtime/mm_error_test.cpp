/*
 * Checks how device status codes become texts and exceptions. A helper runs the check and turns a
 * thrown BridgeResultError into a plain value, so a test can look at whether it was thrown and at
 * what it carried.
 */
#include "runtime/mm_error.h"

#include <gtest/gtest.h>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_result.h"

namespace {

struct Thrown {
    bool thrown = false;
    // Has meaning only when thrown is true.
    BridgeResult result;
};

Thrown check(int32_t code, std::string const& name, std::string const& operation) {
    Thrown out;
    try {
        tw7::checkMmErrorAs(code, name, operation);
    } catch (BridgeResultError const& e) {
        out.thrown = true;
        // Copied out because the exception object ends with the handler.
        out.result = e;
    }
    return out;
}

TEST(MmError, TextsOfTheTable) {
    struct Case {
        // Unsigned, because a literal such as 0x80000000 does not fit int32_t and would be a
        // narrowing error in the braces.
        uint32_t code;
        char const* text;
    };
    Case const cases[] = {
        {0, "OK."},
        {4, "OK but data is not corrected."},
        {5, "Undefined error."},
        {0x80000000, "Failed."},
        {0x8000001D, "Invalid key size."},
        {0x8000001E, "Undefined error."},
        {0x8000001F, "Undefined error."},
        {0x80000020, "Measure low luminance error."},
        {0x80010008, "Zero calibration error."},
        {0x80010009, "Undefined error."},
        {0xFFFFFFFF, "Undefined error."},
    };
    for (Case const& c : cases)
        EXPECT_EQ(tw7::getMmErrorMessage(static_cast<int32_t>(c.code)), c.text) << std::hex << c.code;
}

TEST(MmError, NonNegativeCodesPass) {
    // Only the sign counts: 5 has no text of its own and still passes.
    for (int32_t code : {0, 1, 2, 3, 4, 5, 0x7FFFFFFF}) EXPECT_FALSE(check(code, "MonitorMmError", "Get mode.").thrown);
}

TEST(MmError, FailureBecomesTheMonitorError) {
    Thrown t;
    try {
        // The cast makes the code negative, so the check fails; the detail shows it unsigned
        // again, as 2147483655.
        tw7::checkMmError(static_cast<int32_t>(0x80000007), "Set mode.");
    } catch (BridgeResultError const& e) {
        t.thrown = true;
        t.result = e;
    }
    ASSERT_TRUE(t.thrown);
    EXPECT_EQ(t.result.statusCode, BridgeStatusInternalError);
    EXPECT_EQ(t.result.error.name, "MonitorMmError");
    EXPECT_EQ(t.result.error.message, "Unsupported.");
    EXPECT_EQ(t.result.error.value.serialize(0), R"({"code":2147483655,"reason":"Set mode."})");
    EXPECT_TRUE(t.result.value.isNull());
}

TEST(MmError, NamedCheckAndEmptyOperation) {
    // A code without a text still throws, and the empty operation leaves "reason" out of the
    // detail.
    Thrown t = check(static_cast<int32_t>(0x8000001E), "LuminanceError", "");
    ASSERT_TRUE(t.thrown);
    EXPECT_EQ(t.result.error.name, "LuminanceError");
    EXPECT_EQ(t.result.error.message, "Undefined error.");
    EXPECT_EQ(t.result.error.value.serialize(0), R"({"code":2147483678})");
}

}  // namespace
