// A calendar date and time as plain fields, with the text form the bridges
// answer with ("YYYY-MM-DD hh:mm:ss"). No time zone is stored: the fields hold
// whatever clock the creator read. A value whose fields are all 0 is unknown.
#pragma once

#include <cstdint>
#include <string>

class DateTime {
 public:
  DateTime() = default;
  DateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
           std::int32_t second, std::int32_t millisecond = 0)
      : year(year), month(month), day(day), hour(hour), minute(minute), second(second), millisecond(millisecond) {}
  virtual ~DateTime() = default;

  // Year zero-filled to at least four digits, the other fields to two; the
  // milliseconds are not written.
  std::string toString() const;

  bool isUnknown() const {
    return year == 0 && month == 0 && day == 0 && hour == 0 && minute == 0 && second == 0 && millisecond == 0;
  }
  bool operator==(DateTime const& other) const {
    return year == other.year && month == other.month && day == other.day && hour == other.hour &&
           minute == other.minute && second == other.second && millisecond == other.millisecond;
  }

  std::int32_t year = 0;
  std::int32_t month = 0;  // 1 to 12
  std::int32_t day = 0;    // day of month
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t millisecond = 0;  // not shown by toString; platform layers store 0
};
