// The monitor-information document in the monitor's calibration-data slots:
// per-mode slot texts, the enciphered local copy of each slot, the
// monitor-information cache and the byte forms of both (slot in the
// monitor little-endian, local copy big-endian).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "monitorinfo/monitor_info.h"

namespace tw::netagent::device {

inline constexpr uint32_t kModeDataSlots = 11;
inline constexpr uint32_t kSlotHeadSize = 41;
inline constexpr uint32_t kSlotHeadRead = 512;
// No stored document comes near this; a longer inflated text is refused.
inline constexpr size_t kMaxSlotText = 8u << 20;

using Bytes = std::vector<uint8_t>;

// zlib stream (default level) of the bytes, and its inflation; a stream that
// is damaged or inflates past `limit` raises Poco::DataFormatException.
std::string Deflate(std::string const& plain);
std::string Inflate(std::string const& packed, size_t limit = kMaxSlotText);

// The 41-byte head with the digest, then the payload.
std::string PackSlotBytes(Bytes const& digest, std::string const& payload, bool bigEndian);
// Head length and payload length of a head (0 each when shorter than 7 bytes).
std::pair<uint32_t, uint32_t> SlotLengths(std::string_view bytes, bool bigEndian);

// The local copy of slot `index`, or the empty text when the product or the
// serial number would not give a single file name (or no folder is set).
std::string GetAdjustmentDataFilePath(std::string const& serial, std::string const& product, uint32_t index);

// The digest stored in the local copy; false when there is none.
bool CheckCalDataBlock(std::string const& serial, std::string const& product, uint32_t index, Bytes& digest);
// The plain text of the local copy; false (text untouched) on any failure.
bool DecipherCalData(std::string const& serial, std::string const& product, uint32_t index, std::string& text);
// Writes the local copy through a temporary file renamed into place; raises
// on failure. Answers 0, or 0x80000001 when there is no file name for it.
int32_t PackCalDataBlock(std::string const& serial, std::string const& product, uint32_t index, Bytes const& digest,
                         std::string const& plain);
// Enciphered text of a local copy's payload before deflation, and back.
std::string EncipherHex(std::string const& plain);
std::string DecipherHex(std::string const& hex);

// Splits the document into one text per slot, the base text first and then
// one per colour mode (all of them or an exception: nothing is written from
// a document that cannot fill them). Eleven slots on the per-mode models.
std::vector<std::string> BuildMonitorInfoModeDataTexts(std::string const& document, uint32_t slots = kModeDataSlots);
std::string BuildMonitorInfoModeDataXml(std::string const& document, uint32_t index, uint32_t slots = kModeDataSlots);
std::string JoinModeDataTexts(std::vector<std::string> const& texts);

// Process-wide: (serial, product) -> the last document read or written.
class MonitorInfoCache {
public:
  static MonitorInfoCache& instance();
  void store(std::string const& serial, std::string const& product, tw::MonitorInfo const& info);
  // False when there is no entry.
  bool find(std::string const& serial, std::string const& product, tw::MonitorInfo& out) const;

private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, tw::MonitorInfo> entries_;
};

}  // namespace tw::netagent::device
