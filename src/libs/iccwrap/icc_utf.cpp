/*
 * Converts between UTF-8 and UTF-16 one code point at a time and cuts UTF-8 at a character
 * boundary. The decoder accepts a sequence whole or rejects its first byte alone; the encoder
 * joins surrogate pairs before appendUtf8 writes one to four bytes. No state is kept between
 * calls.
 */
#include "icc_utf.h"

namespace iccwrap {
namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    auto b = uint8_t(s[i]);
    // Continuation bytes and bytes from 0xF8 up get -1. For 0xC3, b >> 5 is 6, so one more byte
    // must follow.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0;
    if (ok) {
      for (int k = 1; k <= extra; ++k) {
        if (i + size_t(k) >= s.size() || (uint8_t(s[i + k]) & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        c = (c << 6) | (uint8_t(s[i + k]) & 0x3F);
      }
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Testing ok first keeps -1 from indexing kMin. C0 AF decodes to 0x2F, below 0x80, so it is
    // rejected as overlong.
    if (ok && (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out += char16_t(0xFFFD);
      // Skipping just one byte lets a valid character right after a broken lead byte survive.
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // U+1F3A8 leaves 0xF3A8, which splits into D83C and DFA8.
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
    i += size_t(extra) + 1;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view s, char32_t replacement) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = replacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

size_t utf8PrefixLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  // text[n] is the first byte left out; while it continues a character, the cut moves back.
  size_t n = maxBytes;
  while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace iccwrap
