/*
 * Text helpers: replacing, splitting, reading raw bytes, and converting between UTF-8 and UTF-16.
 * The conversions are strict, so one ill-formed sequence gives an empty result instead of a
 * partial one. Text taken from bytes or converted ends at its first NUL, as a C string would.
 */
#include "bridge/string_util.h"

#include <cstring>

namespace string {

std::string& replace_all(std::string& text, std::string const& from, std::string const& to) {
  // An empty search text is found at every position, so the loop below would not end.
  if (from.empty() || from == to) return text;
  std::string::size_type pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Continues after the inserted text, so a replacement holding the searched text isn't searched
    // again: "a" to "aa" turns "aXa" into "aaXaa".
    pos += to.size();
  }
  return text;
}

std::string& replace_all(std::string& text, char from, char to) {
  return replace_all(text, std::string(1, from), std::string(1, to));
}

void split(std::vector<std::string>& out, std::string const& text, std::string const& separator) {
  if (separator.empty()) {
    if (!text.empty()) out.push_back(text);
    return;
  }
  std::string::size_type start = 0;
  while (start <= text.size()) {
    auto end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    // Adds only pieces with content, so separators at the start, at the end or in a row leave no
    // empty entries.
    if (end > start) out.push_back(text.substr(start, end - start));
    // After the last piece end is text.size(), so this step goes past the size and ends the loop.
    start = end + separator.size();
  }
}

std::string from_bytes(void const* data, std::size_t size) {
  auto const* p = static_cast<char const*>(data);
  if (p == nullptr) return {};
  std::size_t len = 0;
  while (len < size && p[len] != '\0') ++len;
  // A UTF-8 byte order mark is dropped only when all three of its bytes come before the first NUL.
  std::size_t skip = 0;
  if (len >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
      static_cast<unsigned char>(p[2]) == 0xBF)
    skip = 3;
  return std::string(p + skip, len - skip);
}

std::string from_bytes(std::vector<std::uint8_t> const& bytes) { return from_bytes(bytes.data(), bytes.size()); }

namespace {

std::string up_to_nul(std::string const& text) { return std::string(text.c_str()); }

// Decodes one code point; returns false on any ill-formed sequence (overlong
// forms, encoded surrogates, values past U+10FFFF, truncation).
bool decode_utf8(std::string const& s, std::size_t& i, char32_t& cp) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  int extra;
  // The smallest value that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, and is
  // refused as overlong.
  char32_t min;
  if (b0 < 0x80) { cp = b0; ++i; return true; }
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
  else return false;
  if (i + extra >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // The index moves only on success; after a failure it still points at the bad sequence.
  i += extra + 1;
  return true;
}

}  // namespace

std::u16string to_wstring(std::string const& utf8) {
  std::string const s = up_to_nul(utf8);
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    if (!decode_utf8(s, i, cp)) return {};
    if (cp >= 0x10000) {
      // For U+1F600 this leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
      // 0x200, give 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string to_utf8(std::u16string const& utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp == 0) break;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A high surrogate needs a low one right after it. The size is tested first, so the next
      // unit isn't read past the end.
      if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) return {};
      // The ++i consumes the low surrogate, so the loop doesn't meet it again as a stray one.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return {};
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// ANSI text is taken to be UTF-8 already, so both directions only cut at the first NUL.
std::string& ansi_to_utf8(std::string& text) {
  text = up_to_nul(text);
  return text;
}

std::string& utf8_to_ansi(std::string& text) {
  text = up_to_nul(text);
  return text;
}

}  // namespace string
