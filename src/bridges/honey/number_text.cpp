/*
 * Parses decimal text by accumulating in 64 bits, so the range test after each digit runs before
 * the sum could wrap.
 */
#include "number_text.h"

#include <cctype>

namespace brioche {

uint32_t read_decimal(std::string const& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  uint64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace brioche
