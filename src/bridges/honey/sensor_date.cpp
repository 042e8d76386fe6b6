#include "sensor_date.h"

#include <sstream>

namespace brioche {

namespace {

// A stream extraction of a signed number from the slice: blanks skipped,
// stops at the first non-digit, no digits gives 0.
int32_t slice_number(std::string const& text, size_t start, size_t length) {
  std::istringstream in(text.substr(start, length));
  int32_t value = 0;
  if (!(in >> value)) value = 0;
  return value;
}

}  // namespace

pocketjson::Value ToJson(DateTime const& value, bool withDateString, bool withSeconds) {
  pocketjson::Value json(pocketjson::Type::Object);
  json["year"] = value.year;
  json["month"] = value.month;
  json["day"] = value.day;
  json["hour"] = value.hour;
  json["minute"] = value.minute;
  if (withSeconds) json["second"] = value.second;
  if (withDateString) json["dateString"] = value.toString();
  return json;
}

DateTime DateTimeFromJson(pocketjson::Value const& value) {
  if (value.isString()) return DateTimeFromString(value.toString(""));
  return DateTime(value["year"].toInt(0), value["month"].toInt(0), value["day"].toInt(0), value["hour"].toInt(0),
                  value["minute"].toInt(0), value["second"].toInt(0));
}

DateTime DateTimeFromString(std::string const& text) {
  size_t const n = text.size();
  return DateTime(n >= 4 ? slice_number(text, 0, 4) : 2000, n >= 7 ? slice_number(text, 5, 2) : 1,
                  n >= 10 ? slice_number(text, 8, 2) : 1, n >= 13 ? slice_number(text, 11, 2) : 0,
                  n >= 16 ? slice_number(text, 14, 2) : 0, n >= 19 ? slice_number(text, 17, 2) : 0);
}

}  // namespace brioche
