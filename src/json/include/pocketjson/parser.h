// pocketjson::Parser: recursive-descent reader of JSON text into a Value, or
// into events of an AbstractParseHandler that may stop the reading. Failure is
// one fixed English sentence. Keeps no state outside one Parser object and its
// arguments: any number of threads may read at once, each into its own value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "pocketjson/value.h"

namespace pocketjson {

// Events of a reading without target value; each answers false to stop it,
// which fails the reading with "SAX handler cancels parsing.".
class AbstractParseHandler {
public:
  virtual ~AbstractParseHandler() = default;
  virtual bool onNull() = 0;
  virtual bool onBool(bool const& value) = 0;
  virtual bool onInt(int64_t const& value) = 0;
  virtual bool onDouble(double const& value) = 0;
  virtual bool onString(std::string const& value) = 0;
  virtual bool onStartArray() = 0;
  virtual bool onEndArray(std::size_t const& count) = 0;
  virtual bool onStartObject() = 0;
  virtual bool onKey(std::string const& key) = 0;
  virtual bool onEndObject(std::size_t const& count) = 0;
};

// One Unicode code point and its UTF-8 form.
struct CodePoint {
  uint32_t value;
  void toUtf8(std::back_insert_iterator<std::string> out) const;
};

class Parser {
public:
  // Arrays and objects nested deeper than this are refused with
  // "Nesting depth exceeds the limit while parsing." Each level is one
  // recursion of the readers; 512 levels stay far below the stack of any
  // thread (also under sanitizers), while the documents of this system nest
  // a few levels only.
  static constexpr int kMaxDepth = 512;

  // Reading position: [current, end) of the text; peek() is 0 at the end.
  struct Iterator {
    char const* current;
    char const* end;
    char peek() const noexcept { return current < end ? *current : '\0'; }
    bool atEnd() const noexcept { return current >= end; }
  };

  // Reads a whole text: byte-order mark, one value, and (unless option bit 1)
  // nothing but white space after it. Exactly one of target/handler, or
  // neither to check the syntax only.
  bool parse(Value* target, AbstractParseHandler* handler, std::string const& text,
             ParseOption const& option);

  bool parse_value(Value* target, AbstractParseHandler* handler, Iterator& it,
                   ParseOption const& option);
  bool parse_object(Value* target, AbstractParseHandler* handler, Iterator& it,
                    ParseOption const& option);
  bool parse_array(Value* target, AbstractParseHandler* handler, Iterator& it,
                   ParseOption const& option);
  bool parse_number(Value* target, AbstractParseHandler* handler, Iterator& it);
  bool parse_string(Value* target, AbstractParseHandler* handler, Iterator& it);
  // Decodes the string at `it` (on its opening quotation mark), appending to `out`.
  bool parse_string(std::string& out, Iterator& it);
  // Decodes one Unicode escape (position after "\u"), appending UTF-8 to `out`.
  bool parse_unicode(std::string& out, Iterator& it);
  bool parse_hex(uint16_t& out, Iterator& it);

  std::string const& error() const noexcept { return m_error; }

private:
  bool fail(char const* sentence);

  std::string m_error;
  std::string m_key;
  // Elements of the arrays being read, so each array is allocated once at its
  // final size.
  std::vector<Value> m_stack;
  int m_depth = 0;
};

// Reads `text` into `value` (not reset first: a top-level array or object is
// appended to one of the same kind). `error` (may be null) receives the
// failure sentence, or is emptied on success.
bool parse(Value& value, std::string const& text, ParseOption const& option,
           std::string* error = nullptr);
// Reads `text` into a new value and returns whatever was read, also on failure.
Value parse(std::string const& text, ParseOption const& option);
// Reads `text` reporting events to `handler` instead of building a value.
bool parse(AbstractParseHandler& handler, std::string const& text, ParseOption const& option,
           std::string* error = nullptr);

}  // namespace pocketjson
