#include "runtime/decrypt.h"

#include <openssl/evp.h>

#include <memory>

#include "runtime/data_file_keys.h"

namespace mtk::aes {

namespace {

constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);
constexpr int32_t kInvalidBufferSize = static_cast<int32_t>(0x80000003u);
constexpr int32_t kInvalidDataSize = static_cast<int32_t>(0x8000001Bu);
constexpr int32_t kInvalidPadding = static_cast<int32_t>(0x8000001Cu);  // reported as "Invalid key."
constexpr int32_t kInvalidKeySize = static_cast<int32_t>(0x8000001Du);
constexpr std::size_t kBlock = 16;

EVP_CIPHER const* cipherFor(std::size_t keyLength, bool cbc) {
    switch (keyLength) {
    case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
    }
}

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One pass of the cipher over whole blocks, padding off: the block rule and
// the padding are ours.
bool run(bool encrypt, EVP_CIPHER const* cipher, uint8_t const* data, std::size_t length, Bytes const& key,
         uint8_t const* iv, Bytes& out) {
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv, encrypt ? 1 : 0) != 1) return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    out.assign(length, 0);
    int written = 0;
    int tail = 0;
    if (length != 0 &&
        EVP_CipherUpdate(ctx.get(), out.data(), &written, data, static_cast<int>(length)) != 1)
        return false;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return false;
    out.resize(static_cast<std::size_t>(written + tail));
    return out.size() == length;
}

Result<Bytes> decryptBlocks(bool cbc, uint8_t const* data, std::size_t length, Bytes const& key, Bytes const* iv) {
    Bytes out;
    out.reserve(length);
    if (length % kBlock != 0) return Error(kInvalidDataSize);
    EVP_CIPHER const* cipher = cipherFor(key.size(), cbc);
    if (cipher == nullptr) return Error(kInvalidKeySize);
    // The output must hold length - 16 bytes; reckoned unsigned, as the
    // format's producers do, so an empty input fails here.
    if (out.capacity() < static_cast<std::size_t>(length - kBlock)) return Error(kInvalidBufferSize);
    if (cbc && (iv == nullptr || iv->size() != kBlock)) return Error(kFailed);
    if (data == nullptr || !run(false, cipher, data, length, key, cbc ? iv->data() : nullptr, out)) return Error(kFailed);
    return out;
}

Result<Bytes> unpad(Result<Bytes> blocks) {
    if (!blocks.ok()) return blocks;
    Bytes plain = std::move(blocks).value();
    uint8_t const p = plain.back();
    if (p > kBlock) return Error(kInvalidPadding);
    for (std::size_t i = plain.size() - p; i < plain.size(); ++i)
        if (plain[i] != p) return Error(kInvalidPadding);
    plain.resize(plain.size() - p);
    return plain;
}

Bytes encrypt(bool cbc, Bytes const& plain, Bytes const& key, Bytes const* iv) {
    EVP_CIPHER const* cipher = cipherFor(key.size(), cbc);
    if (cipher == nullptr || (cbc && (iv == nullptr || iv->size() != kBlock))) return {};
    Bytes padded = plain;
    std::size_t const p = kBlock - plain.size() % kBlock;
    padded.insert(padded.end(), p, static_cast<uint8_t>(p));
    Bytes out;
    if (!run(true, cipher, padded.data(), padded.size(), key, cbc ? iv->data() : nullptr, out)) return {};
    return out;
}

}  // namespace

Result<Bytes> decrypt_cbc_blocks(uint8_t const* data, std::size_t length, Bytes const& key, Bytes const& iv) {
    return decryptBlocks(true, data, length, key, &iv);
}

Result<Bytes> decrypt_ecb_blocks(uint8_t const* data, std::size_t length, Bytes const& key) {
    return decryptBlocks(false, data, length, key, nullptr);
}

Result<Bytes> decrypt_cbc(uint8_t const* data, std::size_t length, Bytes const& key, Bytes const& iv) {
    return unpad(decrypt_cbc_blocks(data, length, key, iv));
}

Result<Bytes> decrypt_ecb(uint8_t const* data, std::size_t length, Bytes const& key) {
    return unpad(decrypt_ecb_blocks(data, length, key));
}

Bytes encrypt_cbc(Bytes const& plain, Bytes const& key, Bytes const& iv) { return encrypt(true, plain, key, &iv); }

Bytes encrypt_ecb(Bytes const& plain, Bytes const& key) { return encrypt(false, plain, key, nullptr); }

}  // namespace mtk::aes

namespace tw7 {

DecryptKey decrypt_key(std::string const& name) {
    DecryptKey record;
    for (detail::MaskedDataFileKey const& entry : detail::kMaskedDataFileKeys) {
        if (name != entry.name) continue;
        record.key.resize(entry.keyLength);
        for (std::size_t i = 0; i < entry.keyLength; ++i) record.key[i] = entry.key[i] ^ entry.keyMask[i];
        record.iv.resize(sizeof entry.iv);
        for (std::size_t i = 0; i < sizeof entry.iv; ++i) record.iv[i] = entry.iv[i] ^ entry.ivMask[i];
        break;
    }
    return record;
}

std::vector<uint8_t> encryptDataFile(std::string const& name, std::vector<uint8_t> const& plain, DataFileMode mode) {
    DecryptKey const record = decrypt_key(name);
    if (record.key.empty()) return {};
    return mode == DataFileMode::Cbc ? mtk::aes::encrypt_cbc(plain, record.key, record.iv)
                                     : mtk::aes::encrypt_ecb(plain, record.key);
}

}  // namespace tw7
