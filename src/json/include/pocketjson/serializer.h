// pocketjson::Serializer: writes a Value as compact or indented JSON text,
// object members in key order. NaN and infinite numbers are refused with
// "Floating point is nan or inf."; the text written up to that point stays in
// the output. Stateless: any number of threads may write at once.
#pragma once

#include <iterator>
#include <string>

#include "pocketjson/value.h"

namespace pocketjson {

class Serializer {
public:
  // Values nested deeper than this are refused with "Nesting depth exceeds
  // the limit while serializing." rather than risking the stack; it matches
  // the reader's limit, so everything written can be read back.
  static constexpr int kMaxDepth = 512;

  struct Attributes {
    explicit Attributes(SerializeOption const& option);
    bool pretty;
    std::string indent;
    std::string newline;
  };

  // Writes `value` at the end of the iterator's string; true on success.
  static bool serialize(std::back_insert_iterator<std::string> const& out, Value const& value,
                        SerializeOption const& option, std::string* error);
  // Writes one value at `depth` (0 and up when pretty, -1 when compact).
  static bool serialize(std::back_insert_iterator<std::string>& out, Value const& value,
                        Attributes const& attributes, int const& depth, std::string* error);
  // Writes one quoted string with the JSON escapes.
  static void serialize_string(std::back_insert_iterator<std::string>& out,
                               std::string const& text);

private:
  struct Writer;
};

}  // namespace pocketjson
