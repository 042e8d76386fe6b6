// The agent's one date-time text format and the small helpers around it.
#pragma once

#include <Poco/DateTime.h>

#include <cstdint>
#include <string>
#include <utility>

namespace tw::netagent {

inline constexpr char kDateTimeFormat[] = "%Y-%m-%d %H:%M:%S";

// All five zero: no date.
struct MinuteDateTime {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0;
  bool operator==(MinuteDateTime const&) const = default;
};

// (serial, product)
using MonitorKey = std::pair<std::string, std::string>;

// Seconds are read and dropped; zeros when the text does not parse.
MinuteDateTime ParseDateTime(std::string const& text);
bool ParseSortableDateTime(std::string const& text, Poco::DateTime& out);
// The text read as UTC, moved by the local time-zone differential in force now.
bool ParseUtcDateTimeAsLocal(std::string const& text, Poco::DateTime& out);
// Orders keys by serial followed by product, as unsigned bytes.
bool MonitorKeyLess(MonitorKey const& a, MonitorKey const& b);
std::string FormatColorModeChangeMessage(std::string const& product, std::string const& serial, int32_t previous,
                                         int32_t current);

// The PC's local wall-clock time now.
MinuteDateTime LocalNow();

}  // namespace tw::netagent
