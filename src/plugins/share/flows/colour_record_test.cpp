/*
 * Pins down how colour records and lists of doubles pass to and from JSON, including input of the
 * wrong type. The helpers parse and serialise with default options, and one sample record feeds
 * the checks on output. The last test covers the bridge's condition check, which reports through
 * an exception.
 */
#include "flows/colour_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bridge/bridge_result.h"
#include "monitor/monitor_test.h"

namespace {

using pocketjson::Value;
namespace mon = tw7::monitor;

Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }
std::string text(Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

// Cyan and chroma, and yellow and luminance, get different values, so taking one for the other
// shows up in the result.
tw7::ColorRecord sample() {
    tw7::ColorRecord c{};
    c.cyan = 0.1;
    c.magenta = 0.2;
    c.yellow = 0.3;
    c.black = 0.4;
    c.Y = 50;
    c.C = 7;
    c.T = 6500;
    return c;
}

TEST(ColourRecord, ToJsonTakesTheLettersOfTheColourSpace) {
    struct Case {
        char const* space;
        char const* members;  // "name=value" in key order; "null" for the null value
    };
    // Only the exact name "CMYK" selects the process colours. With a trailing space it is read
    // letter by letter, where M and K name no channel and drop out; a repeated letter gives one
    // member.
    Case const cases[] = {
        {"", "null"},
        {"MK", "null"},  // no letter of a channel
        {"CMYK", "C=0.1 K=0.4 M=0.2 Y=0.3"},
        {"CMY", "C=7 Y=50"},  // letter by letter: chroma and luminance
        {"CMYK ", "C=7 Y=50"},
        {"YY", "Y=50"},
        {"T", "T=6500"},
    };
    for (Case const& c : cases) {
        Value const json = mon::colorToJson(sample(), c.space);
        std::string members = json.isNull() ? "null" : "";
        if (json.isObject())
            for (char const* key : {"C", "K", "M", "T", "Y"})
                if (json.hasKey(key)) {
                    char value[32];
                    std::snprintf(value, sizeof value, "%g", json[key].toDouble(-1));
                    members += (members.empty() ? "" : " ") + std::string(key) + "=" + value;
                }
        EXPECT_EQ(members, c.members) << '"' << c.space << '"';
        // The size must equal the number of "=" signs, which catches a member outside the five
        // keys looked up above.
        EXPECT_EQ(json.size(), c.members == std::string("null") ? 0u : size_t(std::count(c.members, c.members + std::strlen(c.members), '=')));
    }
    // The temperature is written as an integer, the other channels as doubles.
    EXPECT_TRUE(mon::colorToJson(sample(), "T")["T"].isInt());
    EXPECT_TRUE(mon::colorToJson(sample(), "CMY")["C"].isDouble());
}

TEST(ColourRecord, FromJsonReadsLeniently) {
    // With K missing, C and Y land in chroma and luminance, and M is dropped.
    tw7::ColorRecord c = mon::colorFromJson(parse(R"({"C": 1, "M": 2, "Y": 3})"));
    EXPECT_EQ(c.C, 1);  // not all four process colours: the general path
    EXPECT_EQ(c.Y, 3);
    EXPECT_EQ(c.magenta, 0);
    // Numeric strings and booleans convert, 6500.4 becomes 6500, and unreadable text counts as 0.
    c = mon::colorFromJson(parse(R"({"x": "0.25", "y": true, "T": 6500.4, "X": "abc"})"));
    EXPECT_EQ(c.x, 0.25);
    EXPECT_EQ(c.y, 1);
    EXPECT_EQ(c.T, 6500u);
    EXPECT_EQ(c.X, 0);
    // Anything but an object gives a zero record instead of an error.
    for (char const* other : {R"("0.3")", "[1, 2]", "null"}) {
        tw7::ColorRecord const zero = mon::colorFromJson(parse(other));
        EXPECT_EQ(zero.x + zero.Y + zero.C, 0) << other;
    }
}

TEST(ColourRecord, PatchColourComputesTheChromaticityUnlessGiven) {
    // The sum is 100, so x = 20 / 100 and y = 30 / 100.
    tw7::ColorRecord c = mon::patchColorFromJson(parse(R"({"XYZ": {"X": 20, "Y": 30, "Z": 50, "x": 0.9}})"));
    EXPECT_NEAR(c.x, 0.2, 1e-12);  // "x" without "y": both recomputed
    EXPECT_NEAR(c.y, 0.3, 1e-12);
    // With both present they are kept, even though they disagree with X, Y, Z.
    c = mon::patchColorFromJson(parse(R"({"XYZ": {"X": 20, "Y": 30, "Z": 50, "x": 0.9, "y": 0.05}})"));
    EXPECT_EQ(c.x, 0.9);
    EXPECT_EQ(c.y, 0.05);
}

TEST(ColourRecord, DoubleListsAndUnsignedAssignment) {
    struct Case {
        char const* json;
        std::vector<double> list;
    };
    // The length follows the JSON value's size: the three-character string gives three zeros, an
    // object one zero per member, a number or null nothing.
    Case const cases[] = {
        {R"([true, "2.5", "abc", null, 3])", {1, 2.5, 0, 0, 3}},
        {R"("abc")", {0, 0, 0}},
        {R"({"a": 1, "b": 2})", {0, 0}},
        {"5", {}},
        {"null", {}},
    };
    for (Case const& c : cases) EXPECT_EQ(tw7::json::toDoubleVector(parse(c.json)), c.list) << c.json;
    EXPECT_EQ(text(tw7::json::fromDoubleVector({})), "[]");
    Value const one = tw7::json::fromDoubleVector({1.0});
    // A whole-valued double must stay a double in the array.
    EXPECT_TRUE(one[0ul].isDouble());

    Value v = parse(R"({"a": [1, 2]})");
    // The largest unsigned 32-bit value must not wrap to -1 when assigned.
    v = 4294967295u;
    EXPECT_TRUE(v.isInt());
    EXPECT_EQ(v.toInt64(0), 4294967295LL);
}

TEST(ColourRecord, ConditionCheckIsAnInternalError) {
    EXPECT_NO_THROW(BridgeCheckError(true, "never"));
    auto const f = monitor_test::failure([] { BridgeCheckError(false, "Something is off."); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 500);
    EXPECT_EQ(f->name, "InternalError");
    EXPECT_EQ(f->message, "Something is off.");
}

}  // namespace
