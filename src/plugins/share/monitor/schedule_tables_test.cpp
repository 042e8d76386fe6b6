/*
 * Checks the name-to-code and code-to-name lookups at the edges of the tables: last rows, names of
 * another table, wrong case, the empty name and the end code. The weekday map is compared with the
 * array it is built from.
 */
#include "monitor/schedule_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(ScheduleCodeTable, LookupStopsAtTheEndMark) {
    // A code of 255 in a row means that the name must not be found in that table.
    struct Case {
        tw7::ScheduleCodeEntry const* table;
        char const* name;
        int32_t code;
    } const cases[] = {
        {tw7::scheduleTypeCodeTableV2, "Specified", 17},
        {tw7::scheduleTypeCodeTableV2, "specified", 255},
        {tw7::scheduleTypeCodeTableV2, "Annual", 53},
        {tw7::scheduleTypeCodeTable, "Monthly", 1},
        {tw7::scheduleTypeCodeTable, "Daily", 255},
        {tw7::selfCorrectionScheduleTypeCodeTable, "EveryUsageTime", 3},
        {tw7::selfCorrectionScheduleTypeCodeTable, "Weekly", 255},
        {tw7::weekdayCodeTable, "Saturday", 6},
        {tw7::weekdayCodeTable, "", 255},
        {tw7::monthOfQuarterlyCodeTable, "3_6_9_12", 2},
        {tw7::monthOfSemiAnnualCodeTable, "6_12", 5},
        {tw7::monthOfSemiAnnualCodeTable, "1_4_7_10", 255},
    };
    // The name is streamed into the message, since the failing row could not be told from the two
    // codes.
    for (auto const& c : cases) EXPECT_EQ(tw7::scheduleCode(c.table, c.name), c.code) << c.name;

    EXPECT_EQ(tw7::scheduleCodeName(tw7::weekdayCodeTable, 0), "Sunday");
    EXPECT_EQ(tw7::scheduleCodeName(tw7::weekdayCodeTable, 255), "");
    // Code 3 is one past the last month group, so the search must end at the end row.
    EXPECT_EQ(tw7::scheduleCodeName(tw7::monthOfQuarterlyCodeTable, 3), "");
    // The weekday map is the weekday table.
    EXPECT_EQ(tw7::weekdayNameTable().size(), 7u);
    EXPECT_EQ(tw7::weekdayNameTable().at("Wednesday"), 3);
}

}  // namespace
