#include "bridge/request_text.h"

#include <limits>

#include "bridge/bridge_result.h"
#include "bridge/plugin_roots.h"

namespace brioche {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits from `start` to the end into `value`; false on anything else or above max.
bool read_digits(std::string const& text, std::size_t start, std::uint64_t max, std::uint64_t& value) {
  if (start >= text.size()) return false;
  std::uint64_t n = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!is_digit(text[i])) return false;
    auto const digit = static_cast<std::uint64_t>(text[i] - '0');
    if (n > (max - digit) / 10) return false;
    n = n * 10 + digit;
  }
  value = n;
  return true;
}

}  // namespace

bool holds_nul(std::string const& text) { return text.find('\0') != std::string::npos; }

void BridgeCheckCText(std::string const& text, std::string const& message) {
  BridgeCheckRequestCondition(!holds_nul(text), message);
}

void BridgeCheckAbsolutePath(std::string const& text, std::string const& message) {
  BridgeCheckRequestCondition(!text.empty() && text.front() == '/', message);
  BridgeCheckCText(text, message);
}

fs::Path request_path(std::string const& text, std::string const& message, PathRoots roots) {
  BridgeCheckCText(text, message);
  bool unresolved = false;
  fs::Path const path = roots == PathRoots::Framework ? resolve_standard_path(text, &unresolved)
                                                      : fs::resolve_standard_path(text, &unresolved);
  BridgeCheckRequestCondition(!unresolved, message);
  // A folder behind a root may itself hold a NUL or be relative (a relative
  // HOME): the resolved text is what the system sees.
  BridgeCheckRequestCondition(!path.empty() && path.string().front() == fs::kSeparator, message);
  BridgeCheckCText(path.string(), message);
  return path;
}

bool read_decimal_identifier(std::string const& text, std::uint64_t max, std::uint64_t& value) {
  return read_digits(text, 0, max, value);
}

bool read_signed_identifier(std::string const& text, std::int64_t min, std::int64_t max, std::int64_t& value) {
  if (text.empty() || min > max) return false;
  bool const negative = text[0] == '-';
  std::size_t const start = (negative || text[0] == '+') ? 1 : 0;
  // Magnitudes up to 2^63, so the lowest value itself can be read.
  std::uint64_t magnitude = 0;
  if (!read_digits(text, start, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1, magnitude))
    return false;
  std::int64_t n;
  if (negative) {
    n = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
  } else {
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    n = static_cast<std::int64_t>(magnitude);
  }
  if (n < min || n > max) return false;
  value = n;
  return true;
}

bool read_hexadecimal_identifier(std::string const& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 16) return false;
  std::uint64_t n = 0;
  for (char const c : text) {
    int const digit = hex_value(c);
    if (digit < 0) return false;
    n = (n << 4) | static_cast<std::uint64_t>(digit);
  }
  value = n;
  return true;
}

}  // namespace brioche
