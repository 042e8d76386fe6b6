// How the data store reads request members and stored list elements: the text
// of a value, a lenient truth value and integer literals as the page writes
// them. Pure functions on values; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace brioche::db {

// A plain value's text ("true", "%lld", the library's double form, the string
// itself); "" for null, objects and arrays.
inline std::string textOf(pocketjson::Value const& value) { return value.toString(std::string()); }

// True for true, a non-zero number and exactly the string "true".
bool truthOf(pocketjson::Value const& value);

// An integer literal covering the whole text (leading blanks, a sign, "0x" for
// hexadecimal, a leading "0" for octal); saturates at INT64_MAX. Anything
// else, and a negative number, gives 0.
uint64_t unsignedFromLiteral(std::string const& text);

// Member of an object, or null for a missing member or a value that is no object.
inline pocketjson::Value const& memberOf(pocketjson::Value const& value, char const* key) {
  return value.isObject() ? value[key] : pocketjson::Value::s_null();
}

}  // namespace brioche::db
