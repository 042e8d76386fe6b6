/*
 * Selects an AES cipher by key length and runs it over a buffer through OpenSSL's EVP interface.
 * Callers pass the result of cipherFor to runBlocks together with a key of that same length.
 */
#include "runtime/aes_blocks.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace mtk::aes::detail {

EVP_CIPHER const* cipherFor(std::size_t keyLength, bool cbc) {
    switch (keyLength) {
    case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
    }
}

// On false, out may hold a partial result. data must not point into out, which is resized before
// data is read.
bool runBlocks(bool encrypt, EVP_CIPHER const* cipher, uint8_t const* data, std::size_t length,
               std::vector<uint8_t> const& key, uint8_t const* iv, std::vector<uint8_t>& out) {
    using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv, encrypt ? 1 : 0) != 1) return false;
    // With padding on, enciphering would add a block and deciphering would hold the last one back,
    // so the length check below would fail.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    out.assign(length, 0);
    // OpenSSL counts in int: long inputs go through in block-aligned pieces.
    constexpr std::size_t kPiece = (static_cast<std::size_t>(INT_MAX) / kBlock) * kBlock;
    std::size_t done = 0;
    while (done < length) {
        std::size_t const piece = std::min(kPiece, length - done);
        int written = 0;
        // The context carries the CBC chain from piece to piece, so splitting does not change the
        // result.
        if (EVP_CipherUpdate(ctx.get(), out.data() + done, &written, data + done, static_cast<int>(piece)) != 1 ||
            static_cast<std::size_t>(written) != piece)
            return false;
        done += piece;
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + done, &tail) != 1) return false;
    return tail == 0;
}

}  // namespace mtk::aes::detail
