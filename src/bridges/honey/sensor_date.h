// The JSON forms of a date and time shared by the sensor resources:
// {"year","month","day","hour","minute"} plus "second" and "dateString"
// (DateTime::toString) on request, read back from either that object or the
// text form. Pure functions.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "bridge/datetime.h"

namespace brioche {

pocketjson::Value ToJson(DateTime const& value, bool withDateString, bool withSeconds);
// A JSON text through DateTimeFromString; otherwise the object's integer
// members, 0 for each one missing.
DateTime DateTimeFromJson(pocketjson::Value const& value);
// "YYYY-MM-DD hh:mm:ss" read by fixed positions; a field beyond the text
// takes its default (2000-01-01 00:00:00), separators are not looked at.
DateTime DateTimeFromString(std::string const& text);

}  // namespace brioche
