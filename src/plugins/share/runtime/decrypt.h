// Data-file decryption: the key and initialisation vector of each kind of
// enciphered data file, and AES decryption in ECB and CBC modes with removal
// of the block padding. Failures come back as device status codes inside the
// result, never thrown: 0x8000001B data size, 0x8000001D key size,
// 0x80000003 buffer size, 0x8000001C padding, 0x80000000 anything else.
// The enciphering is in encrypt.h. Stateless; any thread. Keys are never
// logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <mtk/result.h>

namespace tw7 {

struct DecryptKey {
    std::vector<uint8_t> key;  // 16 or 32 bytes; empty for an unknown name
    std::vector<uint8_t> iv;   // 16 bytes
};

// "MonitorCapability", "SensorCapability", "MonitorConfigurationFile",
// "GA4Params" (AES-128) and "ProxyFile" (AES-256), exact names.
DecryptKey decrypt_key(std::string const& name);

enum class DataFileMode { Cbc, Ecb };

// Enciphers plain bytes with the keys of that kind of data file; empty for an
// unknown name.
std::vector<uint8_t> encryptDataFile(std::string const& name, std::vector<uint8_t> const& plain,
                                     DataFileMode mode = DataFileMode::Cbc);

}  // namespace tw7

namespace mtk::aes {

using Bytes = std::vector<uint8_t>;

Result<Bytes> decrypt_cbc(uint8_t const* data, std::size_t length, Bytes const& key, Bytes const& iv);
Result<Bytes> decrypt_ecb(uint8_t const* data, std::size_t length, Bytes const& key);

// The block decryption alone, padding kept (the checks of size and key as
// above).
Result<Bytes> decrypt_cbc_blocks(uint8_t const* data, std::size_t length, Bytes const& key, Bytes const& iv);
Result<Bytes> decrypt_ecb_blocks(uint8_t const* data, std::size_t length, Bytes const& key);

}  // namespace mtk::aes
