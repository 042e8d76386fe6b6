/*
 * Reads JSON text in one pass by recursive descent, with a single cursor moving through the
 * caller's string. Each value goes to one of three ends: it is stored in a target Value, reported
 * to a handler, or, when both pointers are null, merely checked. A failed step records its
 * sentence through fail() and returns false, and its callers return at once, so the first sentence
 * survives. Nested calls share the parser's m_depth, m_stack and m_key, so one Parser must not
 * start a second read, for instance from a handler callback, while one is running.
 */
#include "pocketjson/parser.h"

#include <charconv>
#include <cstring>
#include <memory>

#include "string_sink.h"

namespace pocketjson {

namespace {

// The parser tests compare these sentences character by character, so a change in wording or
// spelling shows up there.
constexpr char kUnexpectedCharacter[] = "Unexpected character exists while parsing.";
constexpr char kInvalidBoolean[] = "Invalid boolean type string exists.";
constexpr char kInvalidNull[] = "Invalid null type string exists.";
constexpr char kLeadingZero[] = "Unexpected '0' character is found while parsing number.";
constexpr char kNoDigit[] = "Digit is not found while parsing number.";
constexpr char kNoFractionDigit[] =
    "Digit is not found after the decimal point while parsing number.";
constexpr char kNoExponentDigit[] = "Digit is not found after exponent keyword while parsing number.";
constexpr char kBadFloat[] = "Failed to parse floating point.";
constexpr char kNoStringEnd[] = "Expected string ending character '\"' is not found.";
constexpr char kBadEscape[] = "Unexpected escape character is found while parsing string.";
constexpr char kBadHex[] = "Invalid unicode hex string is found while parsing string.";
constexpr char kBadSurrogate[] = "Invalid unicode surrogate pair is found while parsing string.";
constexpr char kArrayComma[] = "Unexpected comma exists while parsing array.";
constexpr char kArrayString[] = "Unexpected string exists while parsing array.";
constexpr char kObjectComma[] = "Unexpected comma exists while parsing object.";
constexpr char kObjectString[] = "Unexpected string exists while parsing object.";
constexpr char kCancelled[] = "SAX handler cancels parsing.";
constexpr char kGarbage[] = "Gabage string exists after json string.";
constexpr char kTooDeep[] = "Nesting depth exceeds the limit while parsing.";

// Lets a closing bracket follow a comma, as in [1,2,]. It does not admit [,], because a value must
// come before the first comma.
constexpr uint32_t kTrailingComma = 0x01;
// Drops the check on what follows the top-level value, so "{} x" reads as {}.
constexpr uint32_t kIgnoreRest = 0x02;

inline bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline void skipSpace(Parser::Iterator& it) {
  char const* p = it.current;
  while (p < it.end && isSpace(*p)) ++p;
  it.current = p;
}

// Must be created before m_depth is raised: its destructor then lowers the counter on every
// return, including the one that refuses a level as too deep.
struct DepthGuard {
  int& depth;
  ~DepthGuard() { --depth; }
};

// Bytes that end a plain run inside a string.
struct StopTable {
  // Index it with an unsigned char. Where char is signed, a byte such as 0xC3 would otherwise be a
  // negative index. Control characters are not marked, so a raw tab or line feed inside a string
  // is kept as it stands.
  bool stop[256] = {};
  constexpr StopTable() {
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr StopTable kStop;

}  // namespace

// ---------------------------------------------------------------- CodePoint

void CodePoint::toUtf8(std::back_insert_iterator<std::string> out) const {
  // Works on the string behind the iterator, so that a sequence of several bytes goes in with one
  // append.
  std::string& s = detail::StringSink::of(out);
  uint32_t c = value;
  char b[4];
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
    return;
  }
  if (c < 0x800) {
    // The lead byte carries the upper bits and each following byte six more: U+00E9 gives 0xC0 | 3
    // = C3 and 0x80 | 0x29 = A9.
    b[0] = static_cast<char>(0xC0 | (c >> 6));
    b[1] = static_cast<char>(0x80 | (c & 0x3F));
    s.append(b, 2);
  } else if (c < 0x10000) {
    b[0] = static_cast<char>(0xE0 | (c >> 12));
    b[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    b[2] = static_cast<char>(0x80 | (c & 0x3F));
    s.append(b, 3);
  } else {
    // The value is not range-checked here; parse_unicode passes at most 0x10FFFF. U+1F600 becomes
    // F0 9F 98 80.
    b[0] = static_cast<char>(0xF0 | (c >> 18));
    b[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    b[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    b[3] = static_cast<char>(0x80 | (c & 0x3F));
    s.append(b, 4);
  }
}

// ---------------------------------------------------------------- Parser

bool Parser::fail(char const* sentence) {
  // The constant false result lets callers write "return fail(...)" or "handler call ||
  // fail(...)". A caller that sees false must not call it again, or the more exact sentence from
  // deeper down would be replaced.
  m_error.assign(sentence);
  return false;
}

// The entry functions below pass a target or a handler, not both. On failure the target keeps what
// was read up to that point.
bool Parser::parse(Value* target, AbstractParseHandler* handler, std::string const& text,
                   ParseOption const& option) {
  m_error.clear();
  m_depth = 0;
  // The cursor points into text itself, so the string must stay alive and unchanged until the call
  // returns.
  Iterator it{text.data(), text.data() + text.size()};
  // A byte-order mark is skipped byte by byte, as far as it goes.
  if (it.peek() == '\xEF') {
    ++it.current;
    if (it.peek() == '\xBB') {
      ++it.current;
      if (it.peek() == '\xBF') ++it.current;
    }
  }
  if (!parse_value(target, handler, it, option)) return false;
  if (!(option & kIgnoreRest)) {
    skipSpace(it);
    // A NUL byte ends the examined text.
    if (!it.atEnd() && *it.current != '\0') return fail(kGarbage);
  }
  return true;
}

// Skips leading whitespace, then picks the reader from the first character alone. On success the
// cursor stands just past the value, and the caller decides whether what follows is allowed.
bool Parser::parse_value(Value* target, AbstractParseHandler* handler, Iterator& it,
                         ParseOption const& option) {
  skipSpace(it);
  if (it.atEnd()) return fail(kUnexpectedCharacter);
  char const* p = it.current;
  std::size_t left = static_cast<std::size_t>(it.end - p);
  switch (*p) {
    case '"': return parse_string(target, handler, it);
    case '{': return parse_object(target, handler, it, option);
    case '[': return parse_array(target, handler, it, option);
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': return parse_number(target, handler, it);
    case 't':
    case 'f': {
      bool b = *p == 't';
      std::size_t n = b ? 4 : 5;
      // The length is tested first so that memcmp stays inside the text: "tru" has 3 bytes left
      // and fails before the comparison. What comes after the word is left to the caller, so
      // "truex" fails later, as trailing text.
      if (left < n || std::memcmp(p + 1, b ? "rue" : "alse", n - 1) != 0) return fail(kInvalidBoolean);
      it.current += n;
      // A handler that returns false stops the whole read, with the cancel sentence as its error.
      if (handler) return handler->onBool(b) || fail(kCancelled);
      if (target) {
        // The old contents go only once the word has been accepted, so a misspelt literal leaves
        // the target unchanged.
        target->release();
        target->m_type = Type::Boolean;
        target->m_int = 0;
        target->m_bool = b;
      }
      return true;
    }
    case 'n':
      // Anything starting with n ends up here, so "nan" is reported as a bad null.
      if (left < 4 || std::memcmp(p + 1, "ull", 3) != 0) return fail(kInvalidNull);
      it.current += 4;
      if (handler) return handler->onNull() || fail(kCancelled);
      if (target) {
        target->release();
        target->m_type = Type::Null;
        target->m_int = 0;
      }
      return true;
    default: return fail(kUnexpectedCharacter);
  }
}

// Checks the grammar by hand while summing the digits, then settles the type: an integer if it has
// no fraction, no exponent other than zero and fits the signed 64-bit range, otherwise a double.
bool Parser::parse_number(Value* target, AbstractParseHandler* handler, Iterator& it) {
  char const* const start = it.current;
  char const* const end = it.end;
  char const* p = start;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  uint64_t magnitude = 0;
  bool overflow = false;
  bool digits = false;
  // A leading 0 must stand alone before '.', 'e' or the end of the number: 0.5 passes, 01 and -00
  // do not.
  if (p < end && *p == '0') {
    ++p;
    digits = true;
    if (p < end && isDigit(*p)) {
      it.current = p;
      return fail(kLeadingZero);
    }
  } else {
    // The same bound serves both signs, so -9223372036854775808 is read as a double although
    // int64_t could hold it.
    constexpr uint64_t kMax = 9223372036854775807ull;
    // Eighteen digits cannot pass the signed 64-bit range: no check for them.
    char const* const unchecked = end - p > 18 ? p + 18 : end;
    while (p < unchecked && isDigit(*p)) {
      magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
      ++p;
      digits = true;
    }
    while (p < end && isDigit(*p)) {
      unsigned d = static_cast<unsigned>(*p - '0');
      // After an overflow the digits are still consumed, since the conversion to double below
      // needs the number's full extent.
      if (!overflow) {
        // Tests before multiplying, so the sum cannot pass kMax. With magnitude
        // 922337203685477580, a next digit 7 gives a limit of 922337203685477580 and fits; a digit
        // 8 gives 922337203685477579 and overflows.
        if (magnitude > (kMax - d) / 10)
          overflow = true;
        else
          magnitude = magnitude * 10 + d;
      }
      ++p;
      digits = true;
    }
  }
  if (!digits) {
    it.current = p;
    return fail(kNoDigit);
  }
  bool isDouble = overflow;
  if (p < end && *p == '.') {
    ++p;
    char const* first = p;
    while (p < end && isDigit(*p)) ++p;
    if (p == first) {
      it.current = p;
      return fail(kNoFractionDigit);
    }
    // A fraction makes a double even when it is zero, so 1.0 is not an integer.
    isDouble = true;
  }
  // The exponent only counts when one of its digits is not 0 (5e0 is the integer 5).
  char const* stop = nullptr;
  if (p < end && (*p == 'e' || *p == 'E')) {
    char const* mark = p;
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    char const* first = p;
    bool nonZero = false;
    while (p < end && isDigit(*p)) {
      nonZero |= *p != '0';
      ++p;
    }
    if (p == first) {
      it.current = p;
      return fail(kNoExponentDigit);
    }
    // With a zero exponent, stop goes back to the 'e': 1.25e0 is converted from "1.25", while the
    // cursor still moves past the whole text.
    if (nonZero)
      isDouble = true;
    else
      stop = mark;
  }
  it.current = p;
  if (!stop) stop = p;

  if (!isDouble) {
    // magnitude is at most kMax here, so neither the cast nor the negation can overflow. "-0"
    // becomes plain 0; "-0.0" takes the double path and keeps its sign.
    int64_t v = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (handler) return handler->onInt(v) || fail(kCancelled);
    if (target) {
      target->release();
      target->m_type = Type::Integer;
      target->m_int = v;
    }
    return true;
  }

  double d = 0.0;
  // from_chars reads the range in place without a terminating NUL, and takes the leading minus
  // itself.
  auto r = std::from_chars(start, stop, d);
  if (r.ec != std::errc() || r.ptr != stop) {
    // Out of range (1e400, 1e-400) and anything unusual: the standard
    // conversion's own result, with its whole-text rule.
    std::string copy(start, stop);
    // In the fallback 1e400 becomes infinity and 1e-400 becomes 0; both count as successful reads.
    bool whole = false;
    d = Double::strToDouble(copy.c_str(), &whole);
    if (!whole) return fail(kBadFloat);
  }
  if (handler) return handler->onDouble(d) || fail(kCancelled);
  if (target) {
    target->release();
    target->m_type = Type::Double;
    target->m_double = d;
  }
  return true;
}

bool Parser::parse_string(Value* target, AbstractParseHandler* handler, Iterator& it) {
  if (target && !handler) {
    // The text is decoded into a new container first, so a broken string leaves the target's old
    // value alone. The target takes ownership only after success.
    auto fresh = std::make_unique<Value::Container<std::string>>();
    if (!parse_string(fresh->value, it)) return false;
    target->release();
    target->m_type = Type::String;
    target->m_container = fresh.release();
    return true;
  }
  // m_key is reused for the next string value, so a handler that wants to keep the text must copy
  // it.
  m_key.clear();
  if (!parse_string(m_key, it)) return false;
  if (handler) return handler->onString(m_key) || fail(kCancelled);
  return true;
}

// Expects the cursor on the opening quotation mark and leaves it past the closing one. It appends
// to out, so the caller supplies an empty string; after a failure out may hold part of the text.
bool Parser::parse_string(std::string& out, Iterator& it) {
  char const* p = it.current + 1;  // past the opening quotation mark
  char const* const end = it.end;
  for (;;) {
    char const* run = p;
    while (p < end && !kStop.stop[static_cast<unsigned char>(*p)]) ++p;
    // A plain run is copied in one piece, and its bytes are not checked for being valid UTF-8.
    out.append(run, p);
    if (p >= end) {
      it.current = p;
      return fail(kNoStringEnd);
    }
    if (*p == '"') {
      it.current = p + 1;
      return true;
    }
    ++p;  // past the backslash
    if (p >= end) {
      it.current = p;
      return fail(kBadEscape);
    }
    char c = *p;
    switch (c) {
      case '"':
      case '/':
      case '\\': out.push_back(c); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u':
        // parse_unicode works on the shared cursor, so p is handed over and read back. The
        // continue skips the ++p below, which would lose the character after the last hex digit.
        it.current = p + 1;
        if (!parse_unicode(out, it)) return false;
        p = it.current;
        continue;
      default: it.current = p; return fail(kBadEscape);
    }
    ++p;
  }
}

bool Parser::parse_unicode(std::string& out, Iterator& it) {
  uint16_t unit = 0;
  if (!parse_hex(unit, it)) return false;
  uint32_t code = unit;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (it.end - it.current < 2 || it.current[0] != '\\' || it.current[1] != 'u')
      return fail(kBadSurrogate);
    it.current += 2;
    uint16_t low = 0;
    if (!parse_hex(low, it)) return false;
    if (low < 0xDC00 || low > 0xDFFF) return fail(kBadSurrogate);
    // Each half supplies ten bits: D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
    code = ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    return fail(kBadSurrogate);
  }
  CodePoint{code}.toUtf8(std::back_inserter(out));
  return true;
}

// Needs exactly four digits in either case, and sets out only when all four are good. On failure
// the cursor stays at the offending character.
bool Parser::parse_hex(uint16_t& out, Iterator& it) {
  uint16_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (it.atEnd()) return fail(kBadHex);
    char c = *it.current;
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      return fail(kBadHex);
    v = static_cast<uint16_t>((v << 4) | d);
    ++it.current;
  }
  out = v;
  return true;
}

bool Parser::parse_array(Value* target, AbstractParseHandler* handler, Iterator& it,
                         ParseOption const& option) {
  DepthGuard guard{m_depth};
  if (++m_depth > kMaxDepth) return fail(kTooDeep);
  if (target) {
    target->setType(Type::Array);
  } else if (handler && !handler->onStartArray()) {
    return fail(kCancelled);
  }
  // Elements read so far wait on m_stack above `base`; they move into the
  // target on every way out, so a failure leaves them (and the element that
  // failed) in place.
  std::size_t const base = m_stack.size();
  // Nested arrays share m_stack, each owning the part above its base. In [1,[2,3]] the inner array
  // starts at base 1, moves 2 and 3 into its own value and cuts the stack back to 1 before the
  // outer array pushes it.
  auto flush = [&] {
    if (!target) return;
    auto& elements = target->vectorRef();
    std::size_t n = m_stack.size() - base;
    elements.reserve(elements.size() + n);
    for (std::size_t i = base; i < m_stack.size(); ++i) elements.push_back(std::move(m_stack[i]));
    m_stack.resize(base);
  };
  auto failFlushed = [&](char const* sentence) {
    flush();
    return fail(sentence);
  };
  std::size_t count = 0;
  for (;;) {
    ++it.current;  // over '[' or ','
    skipSpace(it);
    if (it.atEnd()) return failFlushed(kUnexpectedCharacter);
    if (*it.current == ']') {
      // A ']' right after an element ends the loop further down, so with count above 0 this one
      // follows a comma.
      if (count > 0 && !(option & kTrailingComma)) return failFlushed(kArrayComma);
      break;
    }
    if (target) {
      // The element is a local and not a slot in m_stack, because a nested array pushes onto
      // m_stack and may move its storage.
      Value element;
      bool ok = parse_value(&element, nullptr, it, option);
      // Pushed even when reading failed, which is why [1,2,x] leaves [1,2,null].
      m_stack.push_back(std::move(element));
      if (!ok) {
        flush();
        return false;
      }
    } else if (!parse_value(nullptr, handler, it, option)) {
      return false;
    }
    ++count;
    skipSpace(it);
    if (it.atEnd()) return failFlushed(kArrayString);
    if (*it.current == ',') continue;
    if (*it.current == ']') break;
    return failFlushed(kArrayString);
  }
  flush();
  if (handler && !handler->onEndArray(count)) return fail(kCancelled);
  ++it.current;
  return true;
}

bool Parser::parse_object(Value* target, AbstractParseHandler* handler, Iterator& it,
                          ParseOption const& option) {
  DepthGuard guard{m_depth};
  if (++m_depth > kMaxDepth) return fail(kTooDeep);
  Value::ObjectType* members = nullptr;
  if (target) {
    target->setType(Type::Object);
    members = &target->mapRef();
  } else if (handler && !handler->onStartObject()) {
    return fail(kCancelled);
  }
  std::size_t count = 0;
  for (;;) {
    ++it.current;  // over '{' or ','
    skipSpace(it);
    if (it.atEnd()) return fail(kObjectString);
    char c = *it.current;
    if (c == '}') {
      if (count > 0 && !(option & kTrailingComma)) return fail(kObjectComma);
      break;
    }
    if (c != '"') return fail(kObjectString);
    std::string key;
    if (!parse_string(key, it)) return false;
    // The handler gets the key before the colon is looked at, so it may see the key of a member
    // that then fails.
    if (handler && !handler->onKey(key)) return fail(kCancelled);
    skipSpace(it);
    if (it.atEnd() || *it.current != ':') return fail(kObjectString);
    ++it.current;
    if (members) {
      // The first of duplicate keys wins, as does a member held before
      // reading. Keys arriving in order (as this library writes them) go
      // straight to the end of the map.
      Value* slot = nullptr;
      std::size_t const before = members->size();
      // emplace_hint does not say whether it inserted, so the size before and after tells a new
      // key from a duplicate.
      auto pos = members->emplace_hint(members->end(), std::move(key), Value());
      if (members->size() != before) slot = &pos->second;
      if (slot) {
        // The value is read straight into the map, so a failure leaves the member there with
        // whatever was read, or null.
        if (!parse_value(slot, nullptr, it, option)) return false;
      } else {
        // A duplicate's value must still be read, to check it and to move the cursor past it,
        // before it is dropped.
        Value ignored;
        if (!parse_value(&ignored, nullptr, it, option)) return false;
      }
    } else if (!parse_value(nullptr, handler, it, option)) {
      return false;
    }
    // Duplicates count too: a handler reading {"a":1,"a":2} is told of 2 members.
    ++count;
    skipSpace(it);
    if (it.atEnd()) return fail(kObjectString);
    if (*it.current == ',') continue;
    if (*it.current == '}') break;
    return fail(kObjectString);
  }
  if (handler && !handler->onEndObject(count)) return fail(kCancelled);
  ++it.current;
  return true;
}

// ---------------------------------------------------------------- entries

bool parse(Value& value, std::string const& text, ParseOption const& option, std::string* error) {
  // error is assigned on success as well, which clears text left from an earlier call.
  Parser parser;
  bool ok = parser.parse(&value, nullptr, text, option);
  if (error) *error = parser.error();
  return ok;
}

// Gives no sign of failure: the result is then whatever was read, so "nul" and "null" both return
// null.
Value parse(std::string const& text, ParseOption const& option) {
  Value value;
  Parser parser;
  parser.parse(&value, nullptr, text, option);
  return value;
}

bool parse(AbstractParseHandler& handler, std::string const& text, ParseOption const& option,
           std::string* error) {
  Parser parser;
  bool ok = parser.parse(nullptr, &handler, text, option);
  if (error) *error = parser.error();
  return ok;
}

}  // namespace pocketjson
