// UTF-8 <-> UTF-16 for the multi-language text tags. Malformed input never
// fails: it is replaced, so a text always round-trips to something readable.
#pragma once

#include <string>
#include <string_view>

namespace iccwrap {

// Malformed UTF-8 becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// Unpaired surrogates become `replacement` (U+FFFD for UTF-8 callers, '?'
// where the system code page stands in).
std::string utf16ToUtf8(std::u16string_view text, char32_t replacement = 0xFFFD);
// The longest prefix of `text` of at most `maxBytes` bytes that ends on a
// character boundary.
size_t utf8PrefixLength(std::string_view text, size_t maxBytes);

}  // namespace iccwrap
