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

// FIPS-197 appendix C: the plain block, and its cipher under the counting
// keys of 16, 24 and 32 bytes.
inline constexpr char kFipsPlain[] = "00112233445566778899aabbccddeeff";
struct FipsVector {
    std::size_t keyLength;
    char const* cipher;
};
inline constexpr FipsVector kFipsVectors[] = {{16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                                              {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                                              {32, "8ea2b7ca516745bfeafc49904b496089"}};

// SP 800-38A F.1 and F.2: four plain blocks, the keys, the vector 00..0f.
inline constexpr char kSpPlain[] = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                   "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
inline constexpr char kSpKey128[] = "2b7e151628aed2a6abf7158809cf4f3c";
inline constexpr char kSpKey256[] = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
inline constexpr char kSpEcb128[] = "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
                                    "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4";
inline constexpr char kSpEcb256[] = "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
                                    "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7";
inline constexpr char kSpCbc128[] = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";
inline constexpr char kSpCbc256[] = "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

}  // namespace aes_test
