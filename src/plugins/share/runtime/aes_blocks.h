// The AES block pass that the data-file decryption and the enciphering share:
// the cipher of a key length and one run of it over whole blocks, with the
// block rule and the padding left to the callers. Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <openssl/evp.h>

namespace mtk::aes::detail {

inline constexpr std::size_t kBlock = 16;

// Device status codes of the cipher failures.
inline constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kInvalidBufferSize = static_cast<int32_t>(0x80000003u);
inline constexpr int32_t kInvalidDataSize = static_cast<int32_t>(0x8000001Bu);
inline constexpr int32_t kInvalidPadding = static_cast<int32_t>(0x8000001Cu);  // reported as "Invalid key."
inline constexpr int32_t kInvalidKeySize = static_cast<int32_t>(0x8000001Du);

// AES-128, -192 or -256 for 16, 24 or 32 key bytes; null for any other size.
EVP_CIPHER const* cipherFor(std::size_t keyLength, bool cbc);

// Enciphers or deciphers length bytes (a multiple of 16) into out, padding
// off. iv: 16 bytes for CBC, ignored for ECB. False when OpenSSL fails.
bool runBlocks(bool encrypt, EVP_CIPHER const* cipher, uint8_t const* data, std::size_t length,
               std::vector<uint8_t> const& key, uint8_t const* iv, std::vector<uint8_t>& out);

}  // namespace mtk::aes::detail
