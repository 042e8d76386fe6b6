// What the flows' direct libmmc calls share beyond the access layer's
// conventions (runtime/mmc.h): a count or size the library answers as its
// result is taken only when it is not negative and within a bound.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/mmc.h"

namespace tw7 {

// A negative result is the monitor error of the operation text, never a
// wrapped count; one above the bound is the failed read of monitor/mmc.h.
uint32_t checkedCount(int64_t result, std::string const& operation, uint32_t bound = monitor::kMaxModeCount);

bool isSupported(int32_t (*query)(char const*, char const*), std::string const& serial, std::string const& product);

}  // namespace tw7
