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

}  // namespace tw7
