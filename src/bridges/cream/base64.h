// Base64 of RFC 4648 with a chosen 63rd and 64th character and padding
// character (libcream always uses '+', '/' and '='). No line breaks are
// written or accepted. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Appends the Base64 text of the bytes to `out`.
void base64_encode(std::string& out, void const* data, std::size_t size, char c62 = '+', char c63 = '/',
                   char pad = '=');

// Appends the decoded bytes to `out`; false for a text that is not Base64.
// The text's length must be a multiple of four; decoding ends after the first
// group that carries padding, whatever follows it.
bool base64_decode(std::vector<std::uint8_t>& out, std::string const& text, char c62 = '+', char c63 = '/',
                   char pad = '=');
