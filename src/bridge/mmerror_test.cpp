#include "bridge/mmerror.h"

#include <gtest/gtest.h>

#include <vector>

#include "bridge/bridge_result.h"

namespace {

TEST(MmErrorString, TextsOfKnownAndUnknownCodes) {
    struct Case {
        uint32_t code;
        char const* text;
    };
    std::vector<Case> const cases = {
        {0, "OK."},
        {4, "OK but data is not corrected."},
        {0x80000000, "Failed."},
        {0x80000006, "Unknown."},
        {0x8000000E, "Long proc lock is wait."},
        {0x8000001F, "Rejected by critical section."},
        {0x80010001, "Monitor connection error."},
        {0x80010007, "Siggenerator error."},
        {0x8001000A, "Monitor critical section is owned."},
        // Gaps, neighbours of the table and the ends of the range.
        {5, "Undefined error."},
        {0x80000020, "Undefined error."},
        {0x80010000, "Undefined error."},
        {0x8001000B, "Undefined error."},
        {0x7FFFFFFF, "Undefined error."},
        {0xFFFFFFFF, "Undefined error."},
    };
    for (auto const& tc : cases) {
        MmError const code = static_cast<MmError>(tc.code);
        EXPECT_EQ(brioche::mmerror_string(code), tc.text) << std::hex << tc.code;
    }
}

TEST(BridgeCheckMmError, PassesSuccessCodesAndUnknown) {
    for (uint32_t code : {0u, 3u, 4u, 0x7FFFFFFFu, 0x80000006u})
        EXPECT_NO_THROW(brioche::BridgeCheckMmError(static_cast<MmError>(code), "reason")) << code;
}

TEST(BridgeCheckMmError, ThrowsWithUnsignedCodeAndOptionalReason) {
    struct Case {
        uint32_t code;
        char const* reason;
        char const* message;
        char const* detail;
    };
    std::vector<Case> const cases = {
        {0x80000001, "Get SelfCalibration clock time.", "Invalid argument.",
         R"({"code":2147483649,"reason":"Get SelfCalibration clock time."})"},
        {0x80000001, "", "Invalid argument.", R"({"code":2147483649})"},
        {0x80010003, "Measure.", "Measure error.", R"({"code":2147549187,"reason":"Measure."})"},
        {0xFFFFFFFF, "", "Undefined error.", R"({"code":4294967295})"},
    };
    for (auto const& tc : cases) {
        SCOPED_TRACE(tc.detail);
        try {
            brioche::BridgeCheckMmError(static_cast<MmError>(tc.code), tc.reason);
            ADD_FAILURE() << "nothing thrown";
        } catch (BridgeResultError const& e) {
            EXPECT_EQ(e.statusCode, BridgeStatusInternalError);
            EXPECT_EQ(e.error.name, "MmError");
            EXPECT_EQ(e.error.message, tc.message);
            EXPECT_EQ(e.error.value.serialize(pocketjson::SerializeOption(0)), tc.detail);
            EXPECT_TRUE(e.value.isNull());
        }
    }
}

}  // namespace
