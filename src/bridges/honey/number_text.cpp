#include "number_text.h"

#include <cctype>
#include <sstream>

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

uintptr_t read_hexadecimal(std::string const& text) {
  std::istringstream in(text);
  uintptr_t value = 0;
  if (!(in >> std::hex >> value)) value = 0;
  return value;
}

}  // namespace brioche
