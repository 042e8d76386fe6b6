/*
 * Turns a Value tree into JSON text, appended straight to the string behind the caller's
 * back_insert_iterator. The option bits are first decoded into Attributes; a Writer then ties
 * together the output string, those attributes and the error slot, and its value() recurses
 * through objects and arrays. Keys and string values share one escaping routine. Text goes out as
 * it is produced, so when a non-finite double or too much nesting makes value() return false, the
 * part already written stays in the string.
 */
#include "pocketjson/serializer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "double_format.h"
#include "string_sink.h"

namespace pocketjson {

namespace {

constexpr char kNotFinite[] = "Floating point is nan or inf.";
constexpr char kTooDeep[] = "Nesting depth exceeds the limit while serializing.";

// 0: the byte is written as it is; 'u': \u00XX; '8': the start of a UTF-8
// sequence, checked; any other: backslash and that letter.
struct EscapeTable {
  // Zero-filled, so a byte the constructor leaves alone, such as '/', is copied unescaped.
  char code[256] = {};
  constexpr EscapeTable() {
    for (int c = 0x80; c < 0x100; ++c) code[c] = '8';
    for (int c = 0; c < 0x20; ++c) code[c] = 'u';
    code[0x7F] = 'u';
    code[0x08] = 'b';
    code[0x09] = 't';
    code[0x0A] = 'n';
    code[0x0C] = 'f';
    code[0x0D] = 'r';
    code[0x22] = '"';
    code[0x5C] = '\\';
  }
};
constexpr EscapeTable kEscape;

// Length of the well-formed UTF-8 sequence at p (no overlong forms, no
// surrogates, nothing above U+10FFFF), 0 when there is none.
std::size_t utf8Length(unsigned char const* p, unsigned char const* end) {
  unsigned char const c = *p;
  std::size_t n;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  // C0 and C1 could start nothing but overlong forms, so the range begins at C2.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // E0 80 AF would be an overlong '/', and ED A0 80 the surrogate U+D800; a narrower second byte
    // shuts out both.
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Comes before p[1] is looked at, since a sequence cut off by the end of the text has no such
  // byte.
  if (static_cast<std::size_t>(end - p) < n) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return n;
}

// Texts reach the page as JSON, which must be UTF-8: a byte that starts no
// well-formed sequence is written as U+FFFD.
void writeString(std::string& out, std::string const& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  // Unsigned, because a plain char may be negative from 0x80 up and would index the table out of
  // bounds.
  auto const* p = reinterpret_cast<unsigned char const*>(text.data());
  auto const* const end = p + text.size();
  // First byte not yet copied. Plain bytes just advance p, and the whole stretch is appended when
  // an escape or the end is reached.
  auto const* run = p;
  while (p < end) {
    char code = kEscape.code[*p];
    if (code == 0) {
      ++p;
      continue;
    }
    if (code == '8') {
      if (std::size_t const n = utf8Length(p, end)) {
        p += n;
        continue;
      }
    }
    out.append(reinterpret_cast<char const*>(run), reinterpret_cast<char const*>(p));
    if (code == '8') {
      out.append("\xEF\xBF\xBD", 3);
    } else if (code == 'u') {
      char const u[6] = {'\\', 'u', '0', '0', kHex[*p >> 4], kHex[*p & 0x0F]};
      out.append(u, 6);
    } else {
      char const e[2] = {'\\', code};
      out.append(e, 2);
    }
    // Skips a single byte even after a broken sequence: in E2 82 78 the E2 is replaced, then 82 is
    // tried by itself and replaced too, then 'x' is copied.
    run = ++p;
  }
  out.append(reinterpret_cast<char const*>(run), reinterpret_cast<char const*>(p));
  out.push_back('"');
}

}  // namespace

struct Serializer::Writer {
  std::string& out;
  Attributes const& a;
  std::string* error;

  std::string breaks;  // the line break followed by indent units, grown on demand

  void lineBreak(int depth) {
    // With "\n" and two spaces, depth 2 needs 1 + 2 * 2 = 5 characters. The buffer stays as long
    // as the deepest line so far, and shallower lines take a prefix of it.
    std::size_t need = a.newline.size() + static_cast<std::size_t>(depth) * a.indent.size();
    if (breaks.empty()) breaks = a.newline;
    while (breaks.size() < need) breaks.append(a.indent);
    out.append(breaks.data(), need);
  }

  // `level` counts the containers around the value, against the limit.
  bool value(Value const& v, int depth, int level) {
    switch (v.m_type) {
      case Type::Null: out.append("null", 4); return true;
      case Type::Boolean:
        if (v.m_bool)
          out.append("true", 4);
        else
          out.append("false", 5);
        return true;
      case Type::Integer: {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v.m_int);
        out.append(buf, r.ptr);
        return true;
      }
      case Type::Double: return number(v.m_double);
      case Type::String: writeString(out, v.stringRef()); return true;
      case Type::Object: {
        // The outermost container has level 0, so kMaxDepth nested ones pass and the next is
        // refused before its bracket is written.
        if (level >= kMaxDepth) return tooDeep();
        // A negative depth marks compact output and is handed down unchanged.
        int inner = depth >= 0 ? depth + 1 : depth;
        out.push_back('{');
        bool first = true;
        for (auto const& [key, member] : v.mapRef()) {
          if (!first) out.push_back(',');
          first = false;
          if (a.pretty) lineBreak(inner);
          writeString(out, key);
          out.push_back(':');
          if (a.pretty) out.push_back(' ');
          if (!value(member, inner, level + 1)) return false;
        }
        // An empty object closes on the same line; otherwise the brace returns to the object's own
        // depth.
        if (a.pretty && !first) lineBreak(inner - 1);
        out.push_back('}');
        return true;
      }
      case Type::Array: {
        if (level >= kMaxDepth) return tooDeep();
        int inner = depth >= 0 ? depth + 1 : depth;
        out.push_back('[');
        bool first = true;
        for (Value const& element : v.vectorRef()) {
          if (!first) out.push_back(',');
          first = false;
          if (a.pretty) lineBreak(inner);
          if (!value(element, inner, level + 1)) return false;
        }
        if (a.pretty && !first) lineBreak(inner - 1);
        out.push_back(']');
        return true;
      }
    }
    return true;
  }

  bool number(double d) {
    if (!std::isfinite(d)) {
      if (error) *error = kNotFinite;
      return false;
    }
    // Also catches -0.0, which compares equal, so the sign is dropped.
    if (d == 0.0) {
      out.append("0.0", 3);
      return true;
    }
    char buf[40];
    out.append(buf, detail::formatDouble17(d, buf));
    return true;
  }

  bool tooDeep() {
    if (error) *error = kTooDeep;
    return false;
  }
};

namespace {

// One level of indentation. For 0x85 the low two bits are 1, so four spaces; 0 and 3 both mean
// two.
std::string indentUnit(SerializeOption const& option) {
  if (!(option & 0x80)) return std::string();
  switch (option & 0x03) {
    case 1: return std::string(4, ' ');
    case 2: return std::string(1, '\t');
    default: return std::string(2, ' ');
  }
}

std::string lineBreakText(SerializeOption const& option) {
  if (!(option & 0x80)) return std::string();
  return (option & 0x04) ? std::string("\r\n") : std::string(1, '\n');
}

}  // namespace

Serializer::Attributes::Attributes(SerializeOption const& option)
    : pretty((option & 0x80) != 0), indent(indentUnit(option)), newline(lineBreakText(option)) {}

bool Serializer::serialize(std::back_insert_iterator<std::string> const& out, Value const& value,
                           SerializeOption const& option, std::string* error) {
  // A message left by an earlier call must not look like a failure of this one.
  if (error) error->clear();
  Attributes attributes(option);
  Writer writer{detail::StringSink::of(out), attributes, error, {}};
  return writer.value(value, attributes.pretty ? 0 : -1, 0);
}

// Writes a value into text the caller is laying out itself. `depth` affects the indentation alone,
// as the nesting limit counts from 0 again, and *error is written on failure but not cleared
// beforehand.
bool Serializer::serialize(std::back_insert_iterator<std::string>& out, Value const& value,
                           Attributes const& attributes, int const& depth, std::string* error) {
  Writer writer{detail::StringSink::of(out), attributes, error, {}};
  return writer.value(value, depth, 0);
}

void Serializer::serialize_string(std::back_insert_iterator<std::string>& out,
                                  std::string const& text) {
  writeString(detail::StringSink::of(out), text);
}


}  // namespace pocketjson
