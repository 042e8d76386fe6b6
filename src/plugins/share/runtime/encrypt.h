// AES enciphering of our own enciphered data (configuration files, document
// caches): ECB or CBC with optional standard padding (1 to 16 bytes, each the
// padding length), the counterpart of the decryption in decrypt.h. Failures
// are device status codes in the result, never thrown: 0x8000001B data size
// (unpadded input not a multiple of 16), 0x8000001D key size (not 16, 24 or
// 32 bytes), 0x80000003 buffer size (input too long to pad), 0x80000000 a
// failing cipher call. Stateless; any thread. Keys are never logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <mtk/result.h>

#include "runtime/decrypt.h"

namespace mtk::aes {

using Bytes = std::vector<uint8_t>;

// With pad the result is (length rounded down to 16) + 16 bytes; an input
// whose length is a multiple of 16 (0 too) ends with a block of sixteen 0x10.
Result<Bytes> encrypt_ecb(uint8_t const* data, std::size_t length, Bytes const& key, bool pad);
// iv: 16 bytes, or null to encipher the first block unchanged.
Result<Bytes> encrypt_cbc(uint8_t const* data, std::size_t length, Bytes const& key, uint8_t const* iv, bool pad);

// Padded; mode "ecb" (exactly) is ECB with the record's key, any other text
// CBC with its key and vector. Empty on any failure.
Bytes encrypt(Bytes const& data, tw7::DecryptKey const& key, std::string const& mode);

}  // namespace mtk::aes
