// The monitor information document as the monitor stores it in its
// calibration-data slots. Fewer than two slots: slot 0 holds a 16-bit total
// length and the zlib stream of the whole document. Two or more: every slot
// holds one document (slot 0 the frame, slot k colour mode k - 1) behind a
// 41-byte header (valid flag, header length, payload length, the SHA-256 of
// the text), and is mirrored by a cache file, so that a slot whose digest
// matches its cache is read as 32 digest bytes only and an unchanged slot
// is never written again. Reads never look past a slot's bytes: short slots
// and a header length of 0 are "Header data is invalid.". Every monitor
// call passes the serial first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record_bytes.h"

namespace tw7::monitorinfoxml {

inline constexpr uint32_t kHeaderLength = 41;
inline constexpr uint32_t kMaxHeaderLength = 512;
inline constexpr uint32_t kDigestOffset = 8;
inline constexpr uint32_t kDigestLength = 32;
// The single-slot form's length field.
inline constexpr uint32_t kMaxSingleRecord = 0xFFFF;

// A monitor's slot layout; a monitor that does not answer the size query
// has neither size nor slots.
class Monitor {
public:
    Monitor(std::string serial, std::string product);
    virtual ~Monitor() = default;

    std::string serial;
    std::string product;
    uint32_t slotSize = 0;
    uint32_t slotCount = 0;
};

// The stored digest of a slot (bytes 8 to 39), zero when the read fails.
crypto::Sha256 readStoredDigest(Monitor const& monitor, uint32_t index);

// Fills the header of a record that holds 41 zero bytes and the payload,
// and pads it with zero bytes to the slot size.
void finishRecord(Bytes& record, std::string const& text, uint32_t slotSize);

class ReadMonitorInfoXMLAction {
public:
    explicit ReadMonitorInfoXMLAction(Monitor monitor) : monitor_(std::move(monitor)) {}
    virtual ~ReadMonitorInfoXMLAction() = default;

    // One text per slot (one for the single-slot form).
    void execute(std::vector<std::string>& texts);
    // Empty when the slot holds no valid length.
    void readSingle(std::string& text);
    // From the slot's cache file when its digest matches, else the monitor.
    void readSlot(uint32_t index, std::string& text);
    std::string readSlotFromMonitor(uint32_t index);

private:
    Monitor monitor_;
};

class WriteMonitorInfoXMLAction {
public:
    explicit WriteMonitorInfoXMLAction(Monitor monitor) : monitor_(std::move(monitor)) {}
    virtual ~WriteMonitorInfoXMLAction() = default;

    // Written on every call; a record over the slot (or 65535 bytes) is 500
    // "InternalError" "Input data is too large.".
    void writeSingle(std::string const& text);
    // Written only when the digest differs; then the cache file follows.
    void writeSlot(uint32_t index, std::string const& text);
    // Text i into slot i, as writeSlot does, once every text is known to fit:
    // one that does not (or more texts than slots) writes no slot at all.
    void writeSlots(std::vector<std::string> const& texts);

private:
    // The slot's finished record; "Input data is too large." when it does not fit.
    Bytes slotRecord(std::string const& text) const;
    void writeRecord(uint32_t index, Bytes const& record, std::string const& text);

    Monitor monitor_;
};

}  // namespace tw7::monitorinfoxml
