/*
 * Turns a slot's document text into a cache file and back: store() enciphers, deflates and adds
 * the header, while decode() inflates, deciphers and then compares the text's hash with the
 * header's digest. load() has to run before digest() and decode(), which rely on the valid_ flag
 * and the bytes it leaves behind. store() uses neither, so it also works on an object that was
 * never loaded.
 */
#include "monitor_info_cache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "bridge/bridge_result.h"
#include "monitor/file_data.h"
#include "runtime/encrypt.h"

namespace tw7::monitorinfoxml {

namespace {

constexpr char kKeyName[] = "MonitorConfigurationFile";

[[noreturn]] void tooSmall() {
    throw BridgeResultError(BridgeStatusInternalError, "InternalError", "MonitorInfoXML cache size is too small.");
}

uint32_t le16(uint8_t const* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(uint8_t const* p) { return le16(p) | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A slash would put the file into another folder, and a zero byte would end the name early
// wherever the path is passed on as a C string.
bool namesAFile(std::string const& text) { return text.find('/') == std::string::npos && text.find('\0') == std::string::npos; }

}  // namespace

Path cacheFilePath(std::string const& serial, std::string const& product, uint32_t index) {
    if (!namesAFile(serial) || !namesAFile(product)) return Path();
    return Path::dataDirectory().appendingPathComponent("cache").appendingPathComponent(
        product + serial + "MonitorInfoXML" + std::to_string(index));
}

MonitorInfoXMLCache::MonitorInfoXMLCache(std::string const& serial, std::string const& product, uint32_t index)
    : monitor_(serial, product), path_(cacheFilePath(serial, product, index)), key_(decrypt_key(kKeyName)) {}

void MonitorInfoXMLCache::load() {
    valid_ = false;
    bytes_.clear();
    std::error_code ec;
    if (path_.empty() || !std::filesystem::exists(path_.string(), ec)) return;
    Bytes bytes = readFileData(path_);
    // A file of up to 5 bytes throws, while one of 6 to 39 bytes only leaves the cache invalid.
    if (bytes.size() < 6) tooSmall();
    // Bytes 0 to 39 and the header end must lie inside the file.
    if (bytes.size() < kDigestOffset + kDigestLength) return;
    uint32_t const header = le16(bytes.data() + 1);
    uint32_t const payload = le32(bytes.data() + 3);
    // The sum is taken in 64 bits: a payload of 0xFFFFFFFF behind a header of 41 would wrap to 40
    // in 32 bits and pass.
    if (bytes[0] == 0 || header == 0 || header > kMaxHeaderLength || uint64_t(header) + payload > monitor_.slotSize)
        return;
    if (bytes.size() < header) tooSmall();
    // The header length is at least 1 and no longer than the file by now, which keeps the index
    // header - 1 in range.
    if (bytes[7] != 0 || bytes[header - 1] != 0 || uint64_t(header) + payload > bytes.size()) return;
    valid_ = true;
    bytes_ = std::move(bytes);
}

crypto::Sha256 MonitorInfoXMLCache::digest() const {
    crypto::Sha256 out{};
    if (valid_) std::copy_n(bytes_.begin() + kDigestOffset, kDigestLength, out.begin());
    return out;
}

std::optional<std::string> MonitorInfoXMLCache::decode() const {
    if (!valid_) return std::nullopt;
    uint32_t const header = le16(bytes_.data() + 1);
    uint32_t const payload = le32(bytes_.data() + 3);
    Bytes cipher;
    try {
        zlibInflate(cipher, bytes_.data() + header, payload);
    } catch (BridgeResultError const&) {
        return std::nullopt;
    }
    mtk::Result<Bytes> plain = mtk::aes::decrypt_ecb(cipher.data(), cipher.size(), key_.key);
    // This one code is thrown to the caller; with any other failure the slot is read from the
    // monitor instead.
    if (plain.code() == static_cast<int32_t>(0x80000000u))
        throw CryptoFailure("Failed to decipher the cache.");
    if (!plain.ok()) return std::nullopt;
    std::string text = bytesToString(plain.value().data(), plain.value().size());
    Bytes const textBytes = stringToBytes(text);
    if (crypto::sha256Digest(textBytes.data(), textBytes.size()) != digest()) return std::nullopt;
    return text;
}

void MonitorInfoXMLCache::store(std::string const& text) const {
    if (path_.empty()) return;
    Bytes const plain = stringToBytes(text);
    Bytes const cipher = mtk::aes::encrypt(plain, key_, "ecb");
    if (cipher.empty()) throw CryptoFailure("Failed to encipher the cache.");
    Bytes record(kHeaderLength, 0);
    zlibDeflate(record, cipher.data(), cipher.size());
    // The digest is made from the text, not from the cipher, so that it can be compared with the
    // one in the slot.
    finishRecord(record, text, monitor_.slotSize);
    std::error_code ec;
    std::filesystem::create_directories(Path(path_).removeLastPathComponent().string(), ec);
    writeFileData(path_, record);
}

void deleteCacheFiles(std::string const& serial, std::string const& product, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        Path const path = cacheFilePath(serial, product, i);
        // Whether the path is empty depends on serial and product alone, so later indexes would
        // give nothing either.
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove(path.string(), ec);
    }
}

}  // namespace tw7::monitorinfoxml
