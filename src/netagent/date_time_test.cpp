// Date-time texts, monitor keys and the colour-mode change line.
#include "netagent/date_time.h"

#include <gtest/gtest.h>
#include <time.h>

#include "netagent/agent_files.h"
#include "twtest/twtest.h"

namespace tw::netagent {
namespace {

TEST(DateTimeText, ParsesOnlyTheAgentFormat) {
  EXPECT_EQ(ParseDateTime("2024-03-05 07:08:09"), (MinuteDateTime{2024, 3, 5, 7, 8}));
  // Month 13 passes the shape check and fails on its range; the other texts already fail on length
  // or separators.
  for (char const* bad : {"", "2024/03/05 07:08:09", "2024-03-05", "2024-13-05 07:08:09", " 2024-03-05 07:08:09"})
    EXPECT_EQ(ParseDateTime(bad), MinuteDateTime{}) << bad;
  Poco::DateTime value;
  ASSERT_TRUE(ParseSortableDateTime("2024-03-05 23:30:00", value));
  EXPECT_EQ(value.hour(), 23);
  EXPECT_FALSE(ParseSortableDateTime("yesterday", value));
}

TEST(DateTimeText, UtcMovesToLocalTime) {
  Poco::DateTime value;
  {
    // POSIX zone texts count westward, so JST-9 is nine hours ahead of UTC. tzset() is needed
    // after each change of TZ for the C library to take it up.
    twtest::ScopedEnv zone("TZ", "JST-9");
    ::tzset();
    ASSERT_TRUE(ParseUtcDateTimeAsLocal("2024-03-05 23:30:00", value));
  }
  ::tzset();
  // 23:30 plus nine hours passes midnight, giving 08:30 on the 6th. The value is already
  // converted, so restoring the zone does not alter it.
  EXPECT_EQ(value.day(), 6);
  EXPECT_EQ(value.hour(), 8);
  EXPECT_EQ(value.minute(), 30);
}

TEST(MonitorKeys, OrderByJoinedText) {
  // Neither key is less in either direction, which is how an ordering expresses equivalence.
  EXPECT_FALSE(MonitorKeyLess({"AB", "XY"}, {"ABX", "Y"}));
  EXPECT_FALSE(MonitorKeyLess({"ABX", "Y"}, {"AB", "XY"}));
  EXPECT_TRUE(MonitorKeyLess({"A", "B"}, {"A", "BC"}));
  EXPECT_TRUE(MonitorKeyLess({"A", "Z"}, {"A", "\xC0"}));  // unsigned bytes
}

TEST(Messages, ColourModeChangeAndMinuteTimes) {
  EXPECT_EQ(FormatColorModeChangeMessage("P", "S", 1, 3), "P(S) did change color mode: 1 > 3.");
  // There is no seconds argument, so the text ends in ":00".
  EXPECT_EQ(device::FormatMinuteDateTime(2024, 3, 7, 9, 5), "2024-03-07 09:05:00");
}

TEST(ThreadPrefix, RemovesLineBreaksOnlyFromTheText) {
  std::string const prefix = "[Thread_ID: " + std::to_string(CurrentThreadId()) + "] ";
  EXPECT_EQ(WithThreadIdPrefix("a\r\nb", true), prefix + "ab");
  EXPECT_EQ(WithThreadIdPrefix("a\r\nb", false), prefix + "a\r\nb");
}

}  // namespace
}  // namespace tw::netagent
