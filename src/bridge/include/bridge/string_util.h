// Text helpers shared by the bridge libraries: in-place replacement, splitting,
// bytes to text, and the UTF-8 / UTF-16 / ANSI conversions used at system
// boundaries. Pure functions on values; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace string {

// Replaces every occurrence of `from` left to right, continuing after each
// inserted text, so a replacement that contains `from` never loops. An empty
// `from`, or `from` equal to `to`, changes nothing. Returns `text`.
std::string& replace_all(std::string& text, std::string const& from, std::string const& to);
std::string& replace_all(std::string& text, char from, char to);

// Appends to `out` the non-empty pieces of `text` between occurrences of
// `separator` (an empty separator yields the whole text as one piece).
void split(std::vector<std::string>& out, std::string const& text, std::string const& separator);

// Bytes as text, up to the first zero byte; a leading UTF-8 byte-order mark
// (EF BB BF) is dropped.
std::string from_bytes(std::vector<std::uint8_t> const& bytes);
std::string from_bytes(void const* data, std::size_t size);

// UTF-8 <-> UTF-16. Inputs end at their first NUL, and so do results. Text
// that is not well-formed (bad UTF-8, unpaired surrogates) gives "".
std::u16string to_wstring(std::string const& utf8);
std::string to_utf8(std::u16string const& utf16);

// The system's narrow ("ANSI") encoding is UTF-8 on this platform, so these
// only apply the NUL rule; kept so callers read the same everywhere.
std::string& ansi_to_utf8(std::string& text);
std::string& utf8_to_ansi(std::string& text);

}  // namespace string
