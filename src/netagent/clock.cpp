/*
 * Supplies the agent's current time, which a test can pin to a fixed instant, and local time
 * offsets and text. The mutex guards the pinned value shared by getter and setter; the offset
 * functions take the zone from the C library.
 */
#include "netagent/clock.h"

#include <Poco/DateTimeFormatter.h>

#include <atomic>
#include <ctime>
#include <mutex>

#include "netagent/date_time.h"

namespace tw::netagent {

namespace {

std::mutex clockMutex;
std::optional<Poco::Timestamp> fixedNow;

}  // namespace

Poco::Timestamp AgentNow() {
  std::lock_guard lock(clockMutex);
  return fixedNow ? *fixedNow : Poco::Timestamp();
}

void SetAgentClockForTesting(std::optional<Poco::Timestamp> fixed) {
  std::lock_guard lock(clockMutex);
  fixedNow = fixed;
}

int StandardUtcOffsetMinutes() {
  ::tzset();
  // glibc keeps the standard offset west of UTC in `timezone`.
  long const west = ::timezone;
  // Seconds west become minutes east: a west value of -32400, for UTC+9, gives 540.
  return static_cast<int>(-west / 60);
}

int LocalUtcDifferenceSeconds(Poco::Timestamp const& instant) {
  std::time_t const t = instant.epochTime();
  std::tm local{};
  ::tzset();
  if (!::localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

std::string FormatAsLocal(Poco::DateTime const& utc) {
  Poco::DateTime local = utc;
  local += Poco::Timespan(LocalUtcDifferenceSeconds(utc.timestamp()), 0);
  return Poco::DateTimeFormatter::format(local, kDateTimeFormat);
}

}  // namespace tw::netagent
