#include "runtime/decrypt.h"

#include "runtime/aes_blocks.h"
#include "runtime/data_file_keys.h"
#include "runtime/encrypt.h"

namespace mtk::aes {

namespace {

using namespace detail;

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
    if (data == nullptr || !runBlocks(false, cipher, data, length, key, cbc ? iv->data() : nullptr, out)) return Error(kFailed);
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
    return mtk::aes::encrypt(plain, record, mode == DataFileMode::Cbc ? "cbc" : "ecb");
}

}  // namespace tw7
