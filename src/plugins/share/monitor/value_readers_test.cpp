/*
 * Checks the Base64 conversion, the getter readers and the JSON conversions for numbers,
 * six-colour records and colours. Getters are stood in for by small lambdas, so no monitor is
 * needed. Several cases use incomplete or oddly typed JSON to pin down the defaults that callers
 * receive.
 */
#include "monitor/value_readers.h"

#include <gtest/gtest.h>

#include "monitor/colour_json.h"
#include "monitor/json_values.h"

namespace {

pocketjson::Value parse(char const* text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

TEST(Base64, FillCharactersFollowTheLastGroup) {
    EXPECT_EQ(tw7::base64Encode({}), "");
    EXPECT_EQ(tw7::base64Encode({'a', 'b', 'c'}), "YWJj");
    EXPECT_EQ(tw7::base64Encode({'a', 'b', 'c', 'd'}), "YWJjZA==");
    EXPECT_EQ(tw7::base64Encode({'a', 'b', 'c', 'd', 'e'}), "YWJjZGU=");
    // The digits are 63, 63, 59 and 61, which exercises the far end of the alphabet.
    EXPECT_EQ(tw7::base64Encode({0xFF, 0xFE, 0xFD}), "//79");
    EXPECT_EQ(tw7::base64Alphabet().size(), 64u);
}

TEST(Base64, DecodingIsStrict) {
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(tw7::base64Decode("YWJj"), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(tw7::base64Decode("YWJjZA=="), (Bytes{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(tw7::base64Decode("YWJjZGU="), (Bytes{'a', 'b', 'c', 'd', 'e'}));
    EXPECT_EQ(tw7::base64Decode("//79"), (Bytes{0xFF, 0xFE, 0xFD}));
    // The cases cover wrong lengths, an "=" inside a group, characters outside the alphabet, more
    // than two fill characters, and fill before the last group.
    for (char const* bad : {"", "YWJ", "YWJjZ", "YW=j", "YW Jj", "YWJ-", "Y===", "====", "YQ==YWJj"})
        EXPECT_TRUE(tw7::base64Decode(bad).empty()) << bad;
    // Covers each byte value once; 256 is 85 groups of three plus one byte, so the round trip also
    // passes through the "==" ending.
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = uint8_t(i);
    EXPECT_EQ(tw7::base64Decode(tw7::base64Encode(all)), all);
}

TEST(ValueReaders, SixColoursReadAsSigned32Bit) {
    // Text and booleans are converted and 2.6 is rounded to 3. 3000000000 is above the signed
    // 32-bit maximum of 2147483647 and falls back to 0, as does the absent yellow.
    MMC_6COLORS_VALUE const v = tw7::monitor::sixColorsFromJson(
        parse(R"({"red": 5, "green": "7", "blue": 2.6, "cyan": true, "magenta": 3000000000})"));
    EXPECT_EQ(v.red, 5);
    EXPECT_EQ(v.green, 7);
    EXPECT_EQ(v.blue, 3);
    EXPECT_EQ(v.cyan, 1);
    EXPECT_EQ(v.magenta, 0);
    EXPECT_EQ(v.yellow, 0);
    EXPECT_EQ(tw7::monitor::sixColorsToJson(v).serialize(pocketjson::SerializeOption()),
              R"({"blue":3,"cyan":1,"green":7,"magenta":0,"red":5,"yellow":0})");
}

TEST(ValueReaders, GettersFillPresetBuffers) {
    // Reports a failure even when it has written 42, which shows that readInt keeps the value
    // regardless of the status.
    auto intGetter = [](void* handle, int32_t* v) -> MmError {
        if (handle) *v = 42;
        return static_cast<MmError>(0x80000000u);
    };
    int marker = 0;
    EXPECT_EQ(tw7::monitor::readInt(&marker, intGetter), 42);
    EXPECT_EQ(tw7::monitor::readInt(nullptr, intGetter), 0);
    // Writes the middle entry alone, so the zeros around it must come from the reader's preset
    // buffer.
    auto arrayGetter = [](void*, double* v, uint32_t n) -> MmError {
        if (n > 1) v[1] = 0.5;
        return 0;
    };
    EXPECT_EQ(tw7::monitor::readDoubleArray(nullptr, arrayGetter, 3).serialize(pocketjson::SerializeOption()),
              "[0.0,0.5,0.0]");
    EXPECT_TRUE(tw7::monitor::readDoubleArray(nullptr, arrayGetter, 0).isArray());
}

TEST(JsonValues, DoubleVectorsAndArrays) {
    EXPECT_EQ(tw7::json::toDoubleVector(parse(R"(["1", true, 0.5, null, "x"])")),
              (std::vector<double>{1, 1, 0.5, 0, 0}));
    // A text counts as one element per character, each read as 0; an object likewise gives one 0
    // per member, and a plain number has no elements.
    EXPECT_EQ(tw7::json::toDoubleVector(parse(R"("abc")")), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(tw7::json::toDoubleVector(parse(R"({"a": 4})")), (std::vector<double>{0}));
    EXPECT_TRUE(tw7::json::toDoubleVector(parse("12")).empty());
    // The nines show that entries beyond the end of the JSON array are overwritten with 0, not
    // left alone.
    double out[4] = {9, 9, 9, 9};
    tw7::json::toDoubleArray(parse("[2, false]"), out, 4);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{2, 0, 0, 0}));
}

TEST(ColourJson, ChannelsByColourSpaceName) {
    colour c{};
    c.X = 95;
    c.Y = 100;
    c.Z = 108;
    c.x = 0.3127;
    c.y = 0.329;
    c.T = 6500;
    c.cyan = 0.25;
    pocketjson::Value const xy = tw7::monitor::colorToJson(c, "xy");
    EXPECT_EQ(xy.size(), 2u);
    EXPECT_EQ(xy["x"].toDouble(0), 0.3127);
    EXPECT_EQ(xy["y"].toDouble(0), 0.329);
    EXPECT_EQ(tw7::monitor::colorToJson(c, "XYZxy").size(), 5u);
    EXPECT_EQ(tw7::monitor::colorToJson(c, "T")["T"].toInt(0), 6500);
    // In "CMYK" the letter C means the cyan member, not the member named C.
    EXPECT_EQ(tw7::monitor::colorToJson(c, "CMYK")["C"].toDouble(0), 0.25);

    // With "C" but no "M", "Y" and "K", the value goes to the member C and cyan stays 0.
    colour const back = tw7::monitor::colorFromJson(parse(R"({"X": 95, "y": "0.329", "T": 6500, "C": 3})"));
    EXPECT_EQ(back.X, 95);
    EXPECT_EQ(back.y, 0.329);
    EXPECT_EQ(back.T, 6500u);
    EXPECT_EQ(back.C, 3);
    EXPECT_EQ(back.cyan, 0);
    // With all four process letters present, "Y" no longer sets the member Y, and the extra "X" is
    // ignored.
    colour const process = tw7::monitor::colorFromJson(parse(R"({"C": 1, "M": 2, "Y": 3, "K": 4, "X": 5})"));
    EXPECT_EQ(process.black, 4);
    EXPECT_EQ(process.X, 0);
    EXPECT_EQ(process.Y, 0);
}

}  // namespace
