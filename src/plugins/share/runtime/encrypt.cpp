/*
 * Pads and enciphers byte buffers with AES through one routine, which both mode functions call
 * with a flag. The arguments are checked first, then a padded copy is built if asked for, and the
 * blocks go to runBlocks. The front taking a key record and a mode name turns a failure code into
 * an empty result.
 */
#include "runtime/encrypt.h"

#include <algorithm>

#include "runtime/aes_blocks.h"

namespace mtk::aes {

namespace {

// Inputs this long cannot be padded within the format's 32-bit lengths.
constexpr std::size_t kPaddableLimit = 0xFFFFFFF0u;

Result<Bytes> encipher(bool cbc, uint8_t const* data, std::size_t length, Bytes const& key, uint8_t const* iv,
                       bool pad) {
    using namespace detail;
    // The order of the checks decides the code: 17 unpadded bytes with a 20-byte key report the
    // data size.
    if (!pad && length % kBlock != 0) return Error(kInvalidDataSize);
    EVP_CIPHER const* cipher = cipherFor(key.size(), cbc);
    if (cipher == nullptr) return Error(kInvalidKeySize);
    if (pad && length >= kPaddableLimit) return Error(kInvalidBufferSize);
    if (data == nullptr && length != 0) return Error(kFailed);

    Bytes padded;
    uint8_t const* input = data;
    std::size_t total = length;
    if (pad) {
        // A length of 21 gives whole 16, p 11 and total 32; a length of 32 gives p 16 and total
        // 48.
        std::size_t const whole = length & ~(kBlock - 1);
        uint8_t const p = static_cast<uint8_t>(kBlock - length % kBlock);
        total = whole + kBlock;
        // Filled with the padding byte first, so copying the data over the front leaves the
        // padding at the end.
        padded.assign(total, p);
        if (length != 0) std::copy(data, data + length, padded.begin());
        input = padded.data();
    }
    uint8_t const zeroIv[kBlock] = {};
    Bytes out;
    if (!runBlocks(true, cipher, input, total, key, cbc ? (iv != nullptr ? iv : zeroIv) : nullptr, out))
        return Error(kFailed);
    return out;
}

}  // namespace

Result<Bytes> encrypt_ecb(uint8_t const* data, std::size_t length, Bytes const& key, bool pad) {
    return encipher(false, data, length, key, nullptr, pad);
}

Result<Bytes> encrypt_cbc(uint8_t const* data, std::size_t length, Bytes const& key, uint8_t const* iv, bool pad) {
    return encipher(true, data, length, key, iv, pad);
}

Bytes encrypt(Bytes const& data, tw7::DecryptKey const& key, std::string const& mode) {
    // A short vector would be read past its end: CBC then fails instead.
    if (mode != "ecb" && key.iv.size() != detail::kBlock) return {};
    Result<Bytes> result = mode == "ecb" ? encrypt_ecb(data.data(), data.size(), key.key, true)
                                         : encrypt_cbc(data.data(), data.size(), key.key, key.iv.data(), true);
    // Padded output has at least 16 bytes, so an empty result can only mean failure.
    if (!result.ok()) return {};
    return std::move(result).value();
}

}  // namespace mtk::aes
