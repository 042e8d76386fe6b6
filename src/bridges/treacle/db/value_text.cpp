/*
 * Reads loosely typed values and number texts as a truth value or an unsigned number, falling back
 * to false or 0 for whatever does not fit.
 */
#include "db/value_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace brioche::db {

bool truthOf(pocketjson::Value const& value) {
  switch (value.type()) {
    case pocketjson::Type::Boolean: return value.toBool(false);
    case pocketjson::Type::Integer: return value.toInt64(0) != 0;
    case pocketjson::Type::Double: return value.toDouble(0.0) != 0.0;
    case pocketjson::Type::String: return value.toString() == "true";
    default: return false;
  }
}

uint64_t unsignedFromLiteral(std::string const& text) {
  if (text.empty()) return 0;
  char const* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long const n = std::strtoll(begin, &end, 0);
  if (end == begin || *end != '\0') return 0;  // also a NUL inside the text
  // strtoll stops at a NUL, so "5" followed by a NUL passes the check above; one character read
  // against a size of 2 rejects it here.
  if (static_cast<size_t>(end - begin) != text.size()) return 0;
  if (n < 0) return 0;
  return static_cast<uint64_t>(n);  // overflow already saturated at LLONG_MAX
}

}  // namespace brioche::db
