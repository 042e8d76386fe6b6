// Numbers from request texts, read the way a stream extraction reads them:
// leading blanks skipped, reading stops at the first character that is not a
// digit, no digits give 0. Pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace brioche {

// Unsigned decimal, 32 bits; a value too large reads as 4294967295. For
// lookups by name only; identifiers that open a device are read strictly
// (bridge/request_text.h).
uint32_t read_decimal(std::string const& text);

}  // namespace brioche
