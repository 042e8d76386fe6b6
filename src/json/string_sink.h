// Reaches the string behind a std::back_insert_iterator, so writers can append
// whole runs instead of one byte per call. Internal to the JSON library.
#pragma once

#include <iterator>
#include <string>

namespace pocketjson::detail {

struct StringSink : std::back_insert_iterator<std::string> {
  static std::string& of(std::back_insert_iterator<std::string> const& it) {
    return *(it.*(&StringSink::container));
  }
};

}  // namespace pocketjson::detail
