// The computer's local clock as the schedule decisions read it; tests set a
// fixed time in its place.
#pragma once

#include <functional>

#include "monitor/date_readers.h"

namespace tw7 {

// Local time now, to the millisecond.
DateTimeRecord localNow();

// Replaces the clock (an empty function restores the real one).
void setLocalClockForTesting(std::function<DateTimeRecord()> clock);

}  // namespace tw7
