/*
 * Checks the rules that the answer and log code build on: when an error counts as empty, what the
 * two check functions throw, and what a result keeps when it is copied. The first two tests run
 * through tables of cases, while the last one builds its results directly.
 */
#include "bridge/bridge_result.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

pocketjson::Value json(char const* text) { return pocketjson::parse(text, pocketjson::ParseOption(0)); }

TEST(BridgeError, EmptyOnlyWithoutNameMessageAndDetail) {
    struct Case {
        char const* name;
        char const* message;
        char const* detail;  // JSON text
        bool empty;
    };
    // A bare number or boolean without name and message counts as no error, as do empty
    // containers. A non-empty string, {"a":1} and [0] are real details; for [0] the element
    // counts, not its value.
    std::vector<Case> const cases = {
        {"", "", "null", true},        {"", "", "5", true},         {"", "", "2.5", true},
        {"", "", "false", true},       {"", "", "\"\"", true},      {"", "", "{}", true},
        {"", "", "[]", true},          {"X", "", "null", false},    {"", "x.", "null", false},
        {"", "", "\"a\"", false},      {"", "", "{\"a\":1}", false}, {"", "", "[0]", false},
    };
    for (auto const& tc : cases) {
        BridgeError error(tc.name, tc.message);
        error.value = json(tc.detail);
        EXPECT_EQ(error.empty(), tc.empty) << tc.name << "|" << tc.message << "|" << tc.detail;
    }
}

TEST(BridgeCheck, ThrowsOnlyForAFalseCondition) {
    struct Case {
        char const* label;
        // Both functions share this signature, so one table can drive them and only status and
        // name differ.
        std::function<void(bool, std::string const&)> check;
        BridgeStatusCode status;
        char const* name;
    };
    std::vector<Case> const cases = {
        {"request", BridgeCheckRequestCondition, BridgeStatusBadRequest, "BadRequestError"},
        {"internal", BridgeCheckError, BridgeStatusInternalError, "InternalError"},
    };
    for (auto const& tc : cases) {
        SCOPED_TRACE(tc.label);
        EXPECT_NO_THROW(tc.check(true, "ignored."));
        EXPECT_NO_THROW(tc.check(true, ""));
        try {
            tc.check(false, "Product is missing.");
            // Reached only when the check returned normally; without it, a check that never throws
            // would pass.
            ADD_FAILURE() << "nothing thrown";
        } catch (BridgeResultError const& e) {
            EXPECT_EQ(e.statusCode, tc.status);
            EXPECT_EQ(e.error.name, tc.name);
            EXPECT_EQ(e.error.message, "Product is missing.");
            EXPECT_TRUE(e.error.value.isNull());
            EXPECT_TRUE(e.value.isNull());
        }
    }
}

TEST(BridgeResultError, KeepsStatusAndDetailAndNoValue) {
    BridgeError error("FunctionNotFoundError", "libmmc does not have a requested function.");
    // The detail starts as null and becomes an object through this assignment.
    error.value["code"] = 7;
    BridgeResultError const thrown(404, error);
    // Copies only the BridgeResult part of the object, just as BridgeTemplate does when it assigns
    // a caught error to its result. Status, name and detail must survive that.
    BridgeResult copy = thrown;
    EXPECT_EQ(copy.statusCode, BridgeStatusNotFound);
    EXPECT_EQ(copy.error.name, "FunctionNotFoundError");
    EXPECT_EQ(copy.error.value["code"].toInt(0), 7);
    EXPECT_TRUE(copy.value.isNull());

    BridgeResultOK const ok(json("[1,2]"));
    EXPECT_EQ(ok.statusCode, BridgeStatusOK);
    EXPECT_TRUE(ok.error.empty());
    EXPECT_EQ(ok.value.size(), 2u);
}

}  // namespace
