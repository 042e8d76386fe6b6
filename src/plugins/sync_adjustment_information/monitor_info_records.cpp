/*
 * Moves document texts between memory and the monitor's slots, packing them on the way in and
 * checking them on the way out. A multi-slot read loads the cache file, fetches the stored digest
 * and reads the whole slot only when the two disagree or the cache does not decode. A multi-slot
 * write builds the padded record first, compares its digest with the stored one, and only then
 * writes the slot and after it the cache file. The single-slot form has no digest and goes through
 * neither comparison nor cache.
 */
#include "monitor_info_records.h"

#include <algorithm>
#include <optional>

#include "bridge/bridge_result.h"
#include "libmmc_caldata.h"
#include "monitor_info_cache.h"
#include "runtime/mm_error.h"
#include "sync_logger.h"

namespace tw7::monitorinfoxml {

namespace {

[[noreturn]] void xmlError(char const* message) { throw BridgeResultError(BridgeStatusInternalError, "XMLError", message); }

[[noreturn]] void tooLarge() {
    throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Input data is too large.");
}

uint32_t le16(uint8_t const* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(uint8_t const* p) { return le16(p) | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The buffer starts as 0xFF, so bytes the call leaves untouched look like an erased slot: a header
// length of 65535, which is over kMaxHeaderLength and is refused.
Bytes readWholeSlot(Monitor const& m, uint32_t index) {
    Bytes buffer(m.slotSize, 0xFF);
    checkMmErrorAs(MmCtrlFSGetCalDataData(m.serial.c_str(), m.product.c_str(), index, buffer.data(), m.slotSize),
                   "MonitorMmError", "Failed to get MonitorInfoXML.");
    return buffer;
}

}  // namespace

Monitor::Monitor(std::string s, std::string p) : serial(std::move(s)), product(std::move(p)) {
    // With both values at 0 the monitor takes the single-slot path: readSingle gives an empty text
    // and writeSingle finds every record too large.
    if (MmCtrlFSGetCalDataSize(serial.c_str(), product.c_str(), &slotSize, &slotCount) < 0) {
        slotSize = 0;
        slotCount = 0;
    }
}

// The call's result is not checked. A zero digest practically never equals a real one, so readSlot
// goes on to the full read and writeRecord goes on to write the slot.
crypto::Sha256 readStoredDigest(Monitor const& m, uint32_t index) {
    crypto::Sha256 digest{};
    // A slot too short for a digest reads as none: the range is refused.
    MmCtrlFSGetCalDataDataWithOffset(m.serial.c_str(), m.product.c_str(), index, digest.data(), kDigestLength,
                                     kDigestOffset);
    return digest;
}

// The record must already hold the 41 header bytes, or the subtraction for the payload length
// wraps around. The length is taken before the padding, so the zero bytes at the end are not
// counted. It is stored low byte first: a payload of 1000 bytes (0x3E8) becomes E8 03 00 00.
void finishRecord(Bytes& record, std::string const& text, uint32_t slotSize) {
    uint32_t const payload = static_cast<uint32_t>(record.size() - kHeaderLength);
    record[0] = 1;
    record[1] = static_cast<uint8_t>(kHeaderLength);
    record[2] = 0;
    for (int i = 0; i < 4; ++i) record[3 + i] = static_cast<uint8_t>(payload >> (8 * i));
    record[7] = 0;
    // Hashing the text rather than the payload gives the slot record and the cache file of one
    // text the same digest, although their payloads differ.
    Bytes const plain = stringToBytes(text);
    crypto::Sha256 const digest = crypto::sha256Digest(plain.data(), plain.size());
    std::copy(digest.begin(), digest.end(), record.begin() + kDigestOffset);
    record[40] = 0;
    if (record.size() < slotSize) record.resize(slotSize, 0);
}

// Texts are appended to what the vector already holds. A slot count of 0 or 1 gives exactly one
// text, which may be empty.
void ReadMonitorInfoXMLAction::execute(std::vector<std::string>& texts) {
    if (monitor_.slotCount < 2) {
        std::string text;
        readSingle(text);
        texts.push_back(std::move(text));
        return;
    }
    for (uint32_t i = 0; i < monitor_.slotCount; ++i) {
        std::string text;
        readSlot(i, text);
        texts.push_back(std::move(text));
    }
}

void ReadMonitorInfoXMLAction::readSingle(std::string& text) {
    text.clear();
    // No slot bytes at all: nothing is stored.
    if (monitor_.slotSize < 2) return;
    Bytes const buffer = readWholeSlot(monitor_, 0);
    uint32_t const total = le16(buffer.data());
    // The total counts its own two bytes, so 2 means that no stream follows. An erased slot reads
    // as 65535: a slot of 16384 bytes refuses it here, one of 65536 bytes lets it through to the
    // inflate step.
    if (total <= 2 || total > monitor_.slotSize) return;
    Bytes plain;
    zlibInflate(plain, buffer.data() + 2, total - 2);
    text = bytesToString(plain.data(), plain.size());
}

void ReadMonitorInfoXMLAction::readSlot(uint32_t index, std::string& text) {
    MonitorInfoXMLCache cache(monitor_.serial, monitor_.product, index);
    // An error thrown by load() ends the read here, before the monitor is asked for this slot.
    cache.load();
    crypto::Sha256 const stored = readStoredDigest(monitor_, index);
    // isValid() has to be tested as well: an invalid cache reports a zero digest, which would
    // equal the zero digest of a failed monitor read.
    if (cache.isValid() && cache.digest() == stored) {
        if (std::optional<std::string> cached = cache.decode()) {
            text = std::move(*cached);
            return;
        }
    }
    // The file is left as it is: a read never rewrites it.
    text = readSlotFromMonitor(index);
}

std::string ReadMonitorInfoXMLAction::readSlotFromMonitor(uint32_t index) {
    // Too short for the header and its digest: nothing to read from.
    if (monitor_.slotSize < kDigestOffset + kDigestLength) xmlError("Header data is invalid.");
    Bytes const buffer = readWholeSlot(monitor_, index);
    uint32_t const header = le16(buffer.data() + 1);
    uint32_t const payload = le32(buffer.data() + 3);
    // These are the limits load() applies to a cache file. They come before the next check because
    // a header length of 0 would make header - 1 wrap, and because header plus payload within the
    // slot keeps the later reads inside the buffer.
    if (buffer[0] == 0 || header == 0 || header > kMaxHeaderLength ||
        uint64_t(header) + payload > monitor_.slotSize)
        xmlError("Header data is invalid.");
    if (buffer[7] != 0 || buffer[header - 1] != 0) xmlError("Invalid data.");
    Bytes plain;
    zlibInflate(plain, buffer.data() + header, payload);
    std::string text = bytesToString(plain.data(), plain.size());
    Bytes const textBytes = stringToBytes(text);
    crypto::Sha256 const digest = crypto::sha256Digest(textBytes.data(), textBytes.size());
    // The hash covers the text after inflating, so a stream that inflates without error but yields
    // another text is still refused.
    if (!std::equal(digest.begin(), digest.end(), buffer.begin() + kDigestOffset)) xmlError("Hash data is invalid.");
    return text;
}

void WriteMonitorInfoXMLAction::writeSingle(std::string const& text) {
    Bytes record(2, 0);
    Bytes const plain = stringToBytes(text);
    zlibDeflate(record, plain.data(), plain.size());
    // The length field has 16 bits: a longer record is never stored cut.
    if (record.size() > monitor_.slotSize || record.size() > kMaxSingleRecord) tooLarge();
    // The length includes these two bytes and must be set before the resize, which would otherwise
    // make it the slot size. A record of 1000 bytes stores E8 03.
    record[0] = static_cast<uint8_t>(record.size());
    record[1] = static_cast<uint8_t>(record.size() >> 8);
    record.resize(monitor_.slotSize, 0);
    checkMmErrorAs(MmCtrlFSSetCalDataData(monitor_.serial.c_str(), monitor_.product.c_str(), 0, record.data(),
                                          monitor_.slotSize),
                   "MonitorMmError", "Failed to set MonitorInfoXML.");
}

Bytes WriteMonitorInfoXMLAction::slotRecord(std::string const& text) const {
    Bytes record(kHeaderLength, 0);
    Bytes const plain = stringToBytes(text);
    zlibDeflate(record, plain.data(), plain.size());
    // This check has to come before finishRecord, which pads short records but does not refuse
    // long ones. A record of exactly the slot size fits.
    if (record.size() > monitor_.slotSize) tooLarge();
    finishRecord(record, text, monitor_.slotSize);
    return record;
}

void WriteMonitorInfoXMLAction::writeSlot(uint32_t index, std::string const& text) {
    writeRecord(index, slotRecord(text), text);
}

void WriteMonitorInfoXMLAction::writeSlots(std::vector<std::string> const& texts) {
    // Modes the slots cannot hold would be lost without a word.
    if (texts.size() > monitor_.slotCount) tooLarge();
    // Every record is made before the first write, so that a text that does
    // not fit leaves the stored document whole instead of half replaced.
    std::vector<Bytes> records;
    records.reserve(texts.size());
    for (std::string const& text : texts) records.push_back(slotRecord(text));
    // Slots past the document's texts keep what they hold.
    for (uint32_t i = 0; i < texts.size(); ++i) writeRecord(i, records[i], texts[i]);
}

// The record must be padded to the slot size, since that many bytes are handed to the monitor.
// When the digests match, the cache file is not touched either, so a missing one stays missing and
// readSlot keeps reading that slot in full.
void WriteMonitorInfoXMLAction::writeRecord(uint32_t index, Bytes const& record, std::string const& text) {
    crypto::Sha256 const stored = readStoredDigest(monitor_, index);
    if (std::equal(stored.begin(), stored.end(), record.begin() + kDigestOffset)) {
        sync_adjust_info::Logger::Instance().log(kLogInfo, "Cache Hash is matched");
        return;
    }
    checkMmError(MmCtrlFSSetCalDataData(monitor_.serial.c_str(), monitor_.product.c_str(), index, record.data(),
                                        monitor_.slotSize),
                 "Failed to set MonitorInfoXML at index [" + std::to_string(index) + "].");
    // The cache follows the slot: had the slot write failed, the old cache file would still belong
    // to the old slot content.
    try {
        MonitorInfoXMLCache(monitor_.serial, monitor_.product, index).store(text);
    } catch (BridgeResultError const&) {
        // The slot is written; a missing cache only costs a full read later.
    }
}

}  // namespace tw7::monitorinfoxml
