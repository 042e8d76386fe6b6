// Numbers from request texts, read the way a stream extraction reads them:
// leading blanks skipped, reading stops at the first character that is not a
// digit, no digits give 0. Pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace brioche {

// Unsigned decimal, 32 bits; a value too large reads as 4294967295.
uint32_t read_decimal(std::string const& text);
// Hexadecimal (0-9, a-f, A-F), pointer-sized.
uintptr_t read_hexadecimal(std::string const& text);

}  // namespace brioche
