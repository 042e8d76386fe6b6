// What the AES tests share: bytes from hexadecimal text, counting bytes
// (the FIPS-197 keys) and status codes as signed values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace aes_test {

using Bytes = std::vector<uint8_t>;

inline Bytes hex(std::string const& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

inline Bytes counting(std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i);
    return out;
}

constexpr int32_t code(uint32_t c) { return static_cast<int32_t>(c); }

}  // namespace aes_test
