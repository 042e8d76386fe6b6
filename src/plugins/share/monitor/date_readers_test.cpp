/*
 * Checks the JSON reading, the text form and the parsing of date records, the JSON library's
 * conversion to an unsigned byte, and the schedule and weekday name tables. Records are flattened
 * to one string, so a case compares all seven fields at once.
 */
#include "monitor/date_readers.h"

#include <gtest/gtest.h>

#include "monitor/schedule_tables.h"

namespace {

pocketjson::Value parse(char const* text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

std::string fields(tw7::DateTimeRecord const& r) {
    return std::to_string(r.year) + "/" + std::to_string(r.month) + "/" + std::to_string(r.day) + " " +
           std::to_string(r.hour) + ":" + std::to_string(r.minute) + ":" + std::to_string(r.second) + "." +
           std::to_string(r.msec);
}

TEST(DateReaders, DateTimeFromJsonMembers) {
    struct Case {
        char const* json;
        char const* fields;
    };
    // Strings are not converted, 7.6 rounds to 8, true counts as 1, and 5000000000 does not fit 32
    // bits and becomes 0.
    for (Case const& c : std::vector<Case>{
             {R"({"year": 2024, "month": 2, "day": 29, "hour": 23, "minute": 59})", "2024/2/29 23:59:0.0"},
             {R"({"year": "2024"})", "2024/0/0 0:0:0.0"},
             {R"({"second": 7.6, "msec": true, "day": "x", "month": 5000000000})", "0/0/0 0:0:8.1"},
             {"[2024, 1, 1]", "0/0/0 0:0:0.0"},
             {"null", "0/0/0 0:0:0.0"},
         })
        EXPECT_EQ(fields(tw7::dateTimeFromJson(parse(c.json))), c.fields) << c.json;
}

TEST(DateReaders, TextFormAndItsParse) {
    tw7::DateTimeRecord r;
    r.year = 2024;
    r.month = 2;
    r.day = 9;
    r.hour = 7;
    r.minute = 5;
    // The text form has no place for milliseconds, and 999 of them do not round the second up.
    r.msec = 999;
    EXPECT_EQ(tw7::formatDateTime(r), "2024-02-09 07:05:00");
    EXPECT_EQ(tw7::formatDateTime(tw7::DateTimeRecord{}), "0000-00-00 00:00:00");

    EXPECT_EQ(fields(tw7::parseDateTime("2023-11-30 18:45:12")), "2023/11/30 18:45:12.0");
    EXPECT_EQ(fields(tw7::parseDateTime("2023-11-30")), "2023/11/30 0:0:0.0");
    EXPECT_EQ(fields(tw7::parseDateTime("")), "2000/1/1 0:0:0.0");
    // Fields that are present but malformed become 0, while the minute and second lie past the end
    // of the text and take their defaults.
    EXPECT_EQ(fields(tw7::parseDateTime("20x3-1a-30 18")), "0/0/30 18:0:0.0");
}

TEST(DateReaders, UnsignedByteConversion) {
    struct Case {
        char const* json;
        unsigned char expected;
    };
    // The fallback is 7, so a 7 here means the value was refused. Rounding comes before the range
    // check: 254.5 becomes 255, but 255.5 would be 256 and is refused. A leading blank is accepted
    // in a string, a trailing one is not.
    for (Case const& c : std::vector<Case>{{"-1", 7},       {"256", 7},     {"254.5", 255}, {"255.5", 7},
                                           {R"("0x1F")", 31}, {R"("010")", 8}, {R"("12")", 12}, {R"("12 ")", 7},
                                           {R"("-1")", 7},  {R"("")", 0},   {"true", 1},    {"[1]", 7},
                                           {R"(" 12")", 12}, {R"("+7")", 7}, {"-0.4", 0},  {"null", 7}})
        EXPECT_EQ(parse(c.json).toUChar(7), c.expected) << c.json;
}

TEST(ScheduleTables, CodesByExactName) {
    auto const& types = tw7::monitor::scheduleTypeTable();
    ASSERT_EQ(types.size(), 7u);
    EXPECT_EQ(types.at("Annual").firstForm, 255);
    EXPECT_EQ(types.at("Annual").secondForm, 0x35);
    EXPECT_EQ(types.at("Weekly").firstForm, 1);
    EXPECT_EQ(types.at("Weekly").secondForm, 0x21);
    EXPECT_EQ(types.at("EveryUsageTime").secondForm, 0x1F);
    EXPECT_EQ(types.count("weekly"), 0u);
    auto const& days = tw7::weekdayNameTable();
    ASSERT_EQ(days.size(), 7u);
    // These codes start at 0 for Sunday, one below what DateTimeRecord::weekday answers for the
    // same day.
    EXPECT_EQ(days.at("Sunday"), 0);
    EXPECT_EQ(days.at("Saturday"), 6);
    // Repeated calls hand out the same table object, not a copy.
    EXPECT_EQ(&days, &tw7::weekdayNameTable());
}

}  // namespace
