/*
 * Runs one JSON list through each stage: chromaticities, patch lookup and the final record. The
 * list mixes numbers, numeric text and a boolean, repeats red and leaves out white, so conversion,
 * the first-match rule and the absent patch are all exercised on the same data.
 */
#include "monitor/measured_primaries.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

pocketjson::Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }
std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

// The second red entry has X = 1, which tells it apart from the first. The grey entry has no "XYZ"
// at all, and there is no (1, 1, 1) entry.
char const* const kList = R"([
    {"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"X": 41.24, "Y": 21.26, "Z": 1.93}},
    {"RGB": {"R": "0", "G": "1", "B": 0}, "XYZ": {"X": 35.76, "Y": 71.52, "Z": 11.92}},
    {"RGB": {"R": 0, "G": 0, "B": true}, "XYZ": {"X": "18.05", "Y": 7.22, "Z": 95.05}},
    {"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"X": 1, "Y": 1, "Z": 1}},
    {"RGB": {"R": 0, "G": 0, "B": 0}, "XYZ": {"X": 0, "Y": 0, "Z": 0}},
    {"RGB": {"R": 0.5, "G": 0.5, "B": 0.5}}])";

TEST(MeasuredPrimaries, ChromaticitiesOfEveryMeasurement) {
    pocketjson::Value const list = tw7::monitor::xyChromaticities(parse(kList));
    ASSERT_EQ(list.size(), 6u);
    EXPECT_DOUBLE_EQ(list[0]["XYZ"]["x"].toDouble(0), 41.24 / (41.24 + 21.26 + 1.93));
    EXPECT_DOUBLE_EQ(list[2]["XYZ"]["y"].toDouble(0), 7.22 / (18.05 + 7.22 + 95.05));  // numeric text X
    EXPECT_EQ(text(list[4]["XYZ"]), R"({"X":0,"Y":0,"Z":0,"x":0,"y":0})");                 // integers, no division
    EXPECT_TRUE(list[4]["XYZ"]["x"].isInt());
    // With no "XYZ" in the input the three components read as 0, and the object is created in the
    // result with only x and y.
    EXPECT_EQ(text(list[5]["XYZ"]), R"({"x":0,"y":0})");
    EXPECT_FALSE(parse(kList)[0]["XYZ"].hasKey("x"));  // a copy

    pocketjson::Value nan = parse(R"([{"XYZ": {"X": 1}}])");
    // NaN != 0 is true, so the division branch is taken and the sum, and with it x, becomes NaN.
    nan[0]["XYZ"]["Y"] = std::nan("");
    EXPECT_TRUE(std::isnan(tw7::monitor::xyChromaticities(nan)[0]["XYZ"]["x"].toDouble(0)));
}

TEST(MeasuredPrimaries, PatchesPickedByDriveValues) {
    pocketjson::Value const primaries = tw7::monitor::primariesFromMeasurements(parse(kList));
    EXPECT_EQ(primaries["red"]["XYZ"]["X"].toDouble(0), 41.24);  // the first red patch
    EXPECT_EQ(primaries["green"]["XYZ"]["Y"].toDouble(0), 71.52);
    EXPECT_EQ(primaries["blue"]["XYZ"]["Z"].toDouble(0), 95.05);
    // The list has no entry driven at (1, 1, 1), so the lookup falls through to its null result.
    EXPECT_TRUE(primaries["white"].isNull());
    EXPECT_TRUE(primaries["red"]["XYZ"].hasKey("x"));

    // 0.9999999 is about 1e-7 away from 1, far outside the default tolerance.
    EXPECT_TRUE(tw7::json::findMeasurementByRGB(parse(R"([{"RGB": {"R": 0.9999999, "G": 0, "B": 0}}])"), 1, 0, 0)
                    .isNull());
    EXPECT_TRUE(tw7::json::findMeasurementByRGB(parse(R"({"a": 1})"), 1, 0, 0).isNull());
}

TEST(MeasuredPrimaries, SystemChromaticityRecord) {
    pocketjson::Value list = parse(kList);
    // Adds the white patch that kList lacks, so that all four lookups succeed.
    list.push_back(parse(R"({"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 95.047, "Y": 100, "Z": 108.883}})"));
    MmCtrlPrimaryColours const record =
        tw7::monitor::systemChromaticityFromJson(tw7::monitor::primariesFromMeasurements(list));
    EXPECT_EQ(record.red.X, 41.24);
    EXPECT_DOUBLE_EQ(record.red.x, 41.24 / (41.24 + 21.26 + 1.93));
    EXPECT_EQ(record.blue.X, 18.05);
    EXPECT_EQ(record.white.Y, 100);
    EXPECT_EQ(record.black.Y, 0);

    MmCtrlPrimaryColours const noWhite =
        tw7::monitor::systemChromaticityFromJson(tw7::monitor::primariesFromMeasurements(parse(kList)));
    // A null patch becomes zeros in the record, while the other primaries are still filled.
    EXPECT_EQ(noWhite.white.X, 0);
    EXPECT_EQ(noWhite.white.x, 0);
    EXPECT_EQ(noWhite.green.Y, 71.52);
}

}  // namespace
