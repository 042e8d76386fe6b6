// Dates and times of the self-calibration schedule and result-time objects:
// the plain record the wrappers fill, its JSON reading, and its text form
// "YYYY-MM-DD hh:mm:ss". No field's range is checked; the record holds what
// it was given.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7 {

struct DateTimeRecord {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t msec = 0;

    // Adds a duration (any field negative) in place: time fields carry, then
    // days roll over month ends, then months and years are added and the day
    // is clamped into the month, so 31 January plus a month is February's end.
    DateTimeRecord& add(DateTimeRecord const& duration);
    // 1 Sunday .. 7 Saturday.
    int32_t weekday() const;

    auto operator<=>(DateTimeRecord const&) const = default;
};

// Days of the month; 0 for a month outside 1 to 12.
int32_t daysInMonth(int32_t year, int32_t month);

// Each field from the member of its name as a signed 32-bit integer (0 when
// missing, not a number, or when the value is no object).
DateTimeRecord dateTimeFromJson(pocketjson::Value const& value);

// Year in four digits, the other fields in two, zero-filled; no milliseconds.
std::string formatDateTime(DateTimeRecord const& record);
// Fields at their fixed positions of "YYYY-MM-DD hh:mm:ss"; a field whose
// characters are no number is 0, one the text is too short for keeps its
// default (2000-01-01 00:00:00).
DateTimeRecord parseDateTime(std::string const& text);

}  // namespace tw7
