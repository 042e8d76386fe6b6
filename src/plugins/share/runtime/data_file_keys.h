// The masked key table of the enciphered data files, generated at build time
// from the data file key file (TW_DATA_FILE_KEYS). Only decrypt_key() reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw7::detail {

inline constexpr std::size_t kDataFileKindCount = 5;

struct MaskedDataFileKey {
    char const* name;
    std::size_t keyLength;  // 16 or 32
    uint8_t key[32];        // key ^ keyMask
    uint8_t keyMask[32];
    uint8_t iv[16];         // iv ^ ivMask
    uint8_t ivMask[16];
};

extern MaskedDataFileKey const kMaskedDataFileKeys[kDataFileKindCount];

}  // namespace tw7::detail
