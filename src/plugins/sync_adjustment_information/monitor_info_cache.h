// The cache file of one slot of a multi-slot monitor: the slot's record
// layout (header with the plain text's SHA-256), its payload the zlib stream
// of the document enciphered with AES-128-ECB under the runtime's named key
// "MonitorConfigurationFile". Kept in <data>/cache as product + serial +
// "MonitorInfoXML" + slot index; the folder is made when missing, a file is
// replaced through a temporary file, and a product or serial holding "/"
// has no cache file. A header that fails its checks only makes the cache
// invalid; reads never look past the file's bytes. No lock: concurrent
// requests may replace each other's file, the digest keeps a stale one
// from being used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor_info_records.h"
#include "runtime/decrypt.h"
#include "runtime/path.h"

namespace tw7::monitorinfoxml {

// Empty when the product or serial cannot name a file.
Path cacheFilePath(std::string const& serial, std::string const& product, uint32_t index);

class MonitorInfoXMLCache {
public:
    MonitorInfoXMLCache(std::string const& serial, std::string const& product, uint32_t index);

    // 500 "InternalError" "MonitorInfoXML cache size is too small." for a
    // file below 6 bytes or below its header; the file errors of
    // readFileData for a file that cannot be read or is empty.
    void load();
    bool isValid() const { return valid_; }
    // Bytes 8 to 39 of a valid file.
    crypto::Sha256 digest() const;
    // The document text of a valid file; none when the payload does not
    // inflate or decipher, or deciphers to a text other than the one its
    // digest names (another slot's file, a damaged one).
    std::optional<std::string> decode() const;
    // Replaces the file with the text's record.
    void store(std::string const& text) const;

private:
    Monitor monitor_;
    Path path_;
    bool valid_ = false;
    Bytes bytes_;
    DecryptKey key_;
};

// Removes the cache files of slots 0 to count - 1; failures are ignored.
void deleteCacheFiles(std::string const& serial, std::string const& product, uint32_t count);

}  // namespace tw7::monitorinfoxml
