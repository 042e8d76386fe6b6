// The agent's clock and the PC's time zone as the protocol writes them.
// Tests fix the clock; the zone is the process's (TZ).
#pragma once

#include <Poco/DateTime.h>
#include <Poco/Timestamp.h>

#include <optional>
#include <string>

namespace tw::netagent {

// Now, or the instant a test fixed.
Poco::Timestamp AgentNow();
void SetAgentClockForTesting(std::optional<Poco::Timestamp> fixed);

// The zone's standard offset from UTC in minutes, daylight saving left out
// (UTC+09:00 gives 540, UTC-05:00 -300, UTC+05:30 330).
int StandardUtcOffsetMinutes();
// Local minus UTC in seconds at that instant, daylight saving included.
int LocalUtcDifferenceSeconds(Poco::Timestamp const& instant);
// "%Y-%m-%d %H:%M:%S" of the local wall-clock time of a UTC date-time.
std::string FormatAsLocal(Poco::DateTime const& utc);

}  // namespace tw::netagent
