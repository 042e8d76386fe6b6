/*
 * Reads date records from JSON objects and fixed-position text, writes them back as text, and does
 * calendar arithmetic on them. The readers and the formatter take values as they come; only the
 * addition brings fields into range. It carries from milliseconds up to days, then rolls days over
 * month ends, wrapping the month into 1 to 12 before each month length is looked up.
 */
#include "monitor/date_readers.h"

#include <charconv>
#include <cstdio>

namespace tw7 {

namespace {

int32_t member(pocketjson::Value const& value, char const* key) {
    return value.isObject() && value.hasKey(key) ? value[key].toInt(0) : 0;
}

// The number in text[at, at + width); 0 when those characters are not one.
int32_t field(std::string const& text, size_t at, size_t width, int32_t fallback) {
    if (text.size() < at + width) return fallback;
    int32_t out = 0;
    char const* first = text.data() + at;
    auto const [end, error] = std::from_chars(first, first + width, out);
    // Parsing stops at the first character that is no digit, so "20x3" yields 20 but ends early
    // and counts as 0.
    return error == std::errc() && end == first + width ? out : 0;
}

}  // namespace

DateTimeRecord dateTimeFromJson(pocketjson::Value const& value) {
    DateTimeRecord r;
    r.year = member(value, "year");
    r.month = member(value, "month");
    r.day = member(value, "day");
    r.hour = member(value, "hour");
    r.minute = member(value, "minute");
    r.second = member(value, "second");
    r.msec = member(value, "msec");
    return r;
}

std::string formatDateTime(DateTimeRecord const& r) {
    // Six 32-bit values of at most 11 characters, five separators and the NUL need 72 bytes, so
    // even unchecked fields fit.
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", r.year, r.month, r.day, r.hour, r.minute,
                  r.second);
    return text;
}

DateTimeRecord parseDateTime(std::string const& text) {
    DateTimeRecord r;
    r.year = field(text, 0, 4, 2000);
    r.month = field(text, 5, 2, 1);
    r.day = field(text, 8, 2, 1);
    r.hour = field(text, 11, 2, 0);
    r.minute = field(text, 14, 2, 0);
    r.second = field(text, 17, 2, 0);
    return r;
}

namespace {

// A value of -1 with base 1000 becomes 999 and takes one from the next field.
void carry(int32_t& value, int32_t& next, int32_t base) {
    while (value >= base) {
        value -= base;
        next += 1;
    }
    while (value < 0) {
        value += base;
        next -= 1;
    }
}

void normaliseMonth(DateTimeRecord& r) {
    while (r.month > 12) {
        r.month -= 12;
        r.year += 1;
    }
    while (r.month < 1) {
        r.month += 12;
        r.year -= 1;
    }
}

}  // namespace

int32_t daysInMonth(int32_t year, int32_t month) {
    switch (month) {
    case 2:
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    case 4: case 6: case 9: case 11:
        return 30;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    default:
        return 0;
    }
}

DateTimeRecord& DateTimeRecord::add(DateTimeRecord const& d) {
    msec += d.msec;
    carry(msec, second, 1000);
    second += d.second;
    carry(second, minute, 60);
    minute += d.minute;
    carry(minute, hour, 60);
    hour += d.hour;
    carry(hour, day, 24);
    day += d.day;
    normaliseMonth(*this);
    // A month outside 1..12 has no days; normalising first keeps the loops finite.
    while (day > daysInMonth(year, month)) {
        day -= daysInMonth(year, month);
        month += 1;
        normaliseMonth(*this);
    }
    while (day < 1) {
        // The borrowed days are those of the month stepped back into: day 0 of March 2024 becomes
        // 29 February.
        month -= 1;
        normaliseMonth(*this);
        day += daysInMonth(year, month);
    }
    month += d.month;
    normaliseMonth(*this);
    year += d.year;
    int32_t const last = daysInMonth(year, month);
    if (day < 1) day = 1;
    if (day > last) day = last;
    return *this;
}

int32_t DateTimeRecord::weekday() const {
    int32_t m = month;
    int32_t y = year;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m == 1 || m == 2) {
        m += 12;
        y -= 1;
    }
    if (y < 0) y = 1 - y;
    int32_t const j = y / 100;
    int32_t const k = y % 100;
    int32_t const century = y >= 1582 ? 5 * j + j / 4 : 6 * j + 5;
    // Zeller's congruence. For 2024-02-09 the sum is 39 + 5 + 5 + 9 + 105 + 23 = 186, which leaves
    // 4 and gives 6, a Friday.
    int32_t const s = 26 * (m + 1) / 10 + k / 4 + 5 + day + century + k;
    int32_t const r = s % 7;
    return r == 6 ? 1 : r + 2;
}

}  // namespace tw7
