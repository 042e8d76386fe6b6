#include "bridge/datetime.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, TextIsZeroFilledAndLeavesOutMilliseconds) {
  struct Case {
    DateTime value;
    char const* expected;
  } const cases[] = {
      {DateTime(987, 3, 4, 5, 6, 7), "0987-03-04 05:06:07"},
      {DateTime(2024, 12, 31, 23, 59, 58, 999), "2024-12-31 23:59:58"},
      {DateTime(12345, 1, 1, 0, 0, 0), "12345-01-01 00:00:00"},
      {DateTime(), "0000-00-00 00:00:00"},
  };
  for (auto const& c : cases) EXPECT_EQ(c.value.toString(), c.expected);
  EXPECT_TRUE(DateTime().isUnknown());
  EXPECT_FALSE(DateTime(0, 0, 0, 0, 0, 1).isUnknown());
}

}  // namespace
