/*
 * Turns the agent's date-time texts into values, orders monitor keys and words the colour-mode
 * message. The text parsers share one strict helper, which checks the shape character by character
 * and then leaves the ranges to Poco. A bad text gives false or a default MinuteDateTime, not an
 * exception.
 */
#include "netagent/date_time.h"

#include <Poco/DateTimeParser.h>
#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/LocalDateTime.h>
#include <Poco/Timezone.h>

#include <cctype>

namespace tw::netagent {

namespace {

// The parser skips junk between fields; the agent's format is exact.
bool hasExactShape(std::string const& text) {
  // Each d stands for one digit and other characters must match exactly. The subtraction drops the
  // terminating null, leaving 19 characters.
  static constexpr char shape[] = "dddd-dd-dd dd:dd:dd";
  if (text.size() != sizeof shape - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool const digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
  }
  return true;
}

bool parse(std::string const& text, Poco::DateTime& out) {
  if (!hasExactShape(text)) return false;
  try {
    int tzd = 0;
    // A month of 13 has the right shape and is rejected only here, through the SyntaxException.
    Poco::DateTime value = Poco::DateTimeParser::parse(kDateTimeFormat, text, tzd);
    value.makeUTC(tzd);
    // Assigned last, so the caller's value is untouched when parsing fails.
    out = value;
    return true;
  } catch (Poco::SyntaxException const&) {
    return false;
  }
}

}  // namespace

MinuteDateTime ParseDateTime(std::string const& text) {
  Poco::DateTime value;
  if (!parse(text, value)) return {};
  return {uint16_t(value.year()), uint8_t(value.month()), uint8_t(value.day()), uint8_t(value.hour()),
          uint8_t(value.minute())};
}

bool ParseSortableDateTime(std::string const& text, Poco::DateTime& out) { return parse(text, out); }

bool ParseUtcDateTimeAsLocal(std::string const& text, Poco::DateTime& out) {
  Poco::DateTime value;
  if (!parse(text, value)) return false;
  // tzd() is the local offset in seconds: nine hours ahead is 32400, which moves 23:30 to 08:30 on
  // the next day.
  value += Poco::Timespan(Poco::Timezone::tzd(), 0);
  out = value;
  return true;
}

bool MonitorKeyLess(MonitorKey const& a, MonitorKey const& b) {
  // Keys are compared as joined text, so {"AB", "XY"} and {"ABX", "Y"} both become "ABXY" and
  // count as equivalent.
  std::string const left = a.first + a.second;
  std::string const right = b.first + b.second;
  return left.compare(right) < 0;  // char_traits<char> compares as unsigned bytes
}

std::string FormatColorModeChangeMessage(std::string const& product, std::string const& serial, int32_t previous,
                                         int32_t current) {
  return Poco::format("%s(%s) did change color mode: %?i > %?i.", product, serial, previous, current);
}

MinuteDateTime LocalNow() {
  Poco::LocalDateTime now;
  return {uint16_t(now.year()), uint8_t(now.month()), uint8_t(now.day()), uint8_t(now.hour()),
          uint8_t(now.minute())};
}

}  // namespace tw::netagent
