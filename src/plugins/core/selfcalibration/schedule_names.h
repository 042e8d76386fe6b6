// Names of the monitor's schedule-type codes.
#pragma once

#include <cstdint>
#include <string>

namespace tw7 {

// The code a schedule record holds when it has no type.
inline constexpr int32_t kNoScheduleType = 255;

// The first name, in name order, whose first-form or second-form code is the
// value; the empty text for none and for kNoScheduleType.
std::string scheduleTypeName(int32_t code);

}  // namespace tw7
