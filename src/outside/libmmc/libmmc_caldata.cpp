// Calibration-data slots over the world: the layout from a setting, the
// contents as stored records.
#include "libmmc_caldata.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "mmc_entry.h"

namespace {

// Keeps calibration data in numbered slots of equal size. The setting named here gives the slot
// size and count, and each written slot is one record of the monitor. Reads and writes both go
// through `slotsOf` for the layout and `slotBytes` for a full-size image of the slot, so a slot
// never written reads as 0xFF bytes.
constexpr char kSlotsSetting[] = "calibrationDataSlots";

// Slot size and count, or false when the monitor has no slots.
bool slotsOf(World& w, Monitor& m, uint32_t* size, uint32_t* count) {
  Values const* v = w.setting(m, kSlotsSetting, World::kMonitor);
  // Exactly two numbers, neither negative, since a negative double has no valid conversion to
  // uint32_t. The outputs are left alone on failure.
  if (!v || v->size() != 2 || (*v)[0] < 0 || (*v)[1] < 0) return false;
  *size = static_cast<uint32_t>((*v)[0]);
  *count = static_cast<uint32_t>((*v)[1]);
  return true;
}

std::string recordName(uint32_t index) { return "calibrationData." + std::to_string(index); }

// The slot's bytes: the kept record fitted to the slot size, erased bytes
// where nothing was written.
std::vector<uint8_t> slotBytes(Monitor const& m, uint32_t index, uint32_t slotSize) {
  // With a slot size of 8, a kept record of 3 bytes yields those 3 and five of 0xFF; one of 10
  // bytes is cut to 8.
  std::vector<uint8_t> bytes(slotSize, 0xFF);
  auto const kept = m.records.find(recordName(index));
  if (kept != m.records.end())
    std::copy_n(kept->second.begin(), std::min<std::size_t>(kept->second.size(), slotSize), bytes.begin());
  return bytes;
}

// Reads `size` bytes from `offset` of a slot; the range is checked in 64 bits.
MmError readSlot(World& w, Monitor& m, uint32_t index, uint8_t* buffer, uint32_t size, uint32_t offset) {
  uint32_t slotSize = 0, count = 0;
  if (!slotsOf(w, m, &slotSize, &count)) return TWS_E_UNSUPPORTED;
  if (!buffer) return TWS_E_INVALID_BUFFER;
  if (index >= count) return TWS_E_OUT_OF_RANGE;
  // Offset 0xFFFFFFFF plus size 8 would wrap to 7 in 32 bits and pass for an 8-byte slot. A size
  // of 0 at the very end of the slot is accepted.
  if (uint64_t(offset) + size > slotSize) return TWS_E_INVALID_ARGUMENT;
  std::vector<uint8_t> const bytes = slotBytes(m, index, slotSize);
  std::copy_n(bytes.begin() + offset, size, buffer);
  return TWS_OK;
}

}  // namespace

MmError MmCtrlFSGetCalDataSize(char const* serial, char const* product, uint32_t* size, uint32_t* count) {
  MMC_ENTER(MmError, serial, product, size, count);
  // Checked before the monitor is looked up, so a null output pointer answers TWS_E_INVALID_BUFFER
  // even for an unknown serial.
  if (!size || !count) return TWS_E_INVALID_BUFFER;
  MMC_MONITOR();
  uint32_t s = 0, c = 0;
  if (!slotsOf(w, *m, &s, &c)) return TWS_E_UNSUPPORTED;
  *size = s;
  *count = c;
  return TWS_OK;
}

MmError MmCtrlFSSetCalDataData(char const* serial, char const* product, uint32_t index, uint8_t const* data,
                               uint32_t size) {
  MMC_ENTER(MmError, serial, product, index, data, size);
  MMC_MONITOR();
  uint32_t slotSize = 0, count = 0;
  if (!slotsOf(w, *m, &slotSize, &count)) return TWS_E_UNSUPPORTED;
  if (!data || size > slotSize) return TWS_E_INVALID_ARGUMENT;
  if (index >= count) return TWS_E_OUT_OF_RANGE;
  // Starts from the present contents so that a short write keeps the bytes behind it. The stored
  // record is then a full slot long, whatever the size written.
  std::vector<uint8_t> bytes = slotBytes(*m, index, slotSize);
  std::copy_n(data, size, bytes.begin());
  w.setRecord(*m, recordName(index), std::move(bytes));
  return TWS_OK;
}

MmError MmCtrlFSGetCalDataData(char const* serial, char const* product, uint32_t index, uint8_t* buffer,
                               uint32_t size) {
  MMC_ENTER(MmError, serial, product, index, buffer, size);
  MMC_MONITOR();
  return readSlot(w, *m, index, buffer, size, 0);
}

MmError MmCtrlFSGetCalDataDataWithOffset(char const* serial, char const* product, uint32_t index, uint8_t* buffer,
                                         uint32_t size, uint32_t offset) {
  MMC_ENTER(MmError, serial, product, index, buffer, size, offset);
  MMC_MONITOR();
  return readSlot(w, *m, index, buffer, size, offset);
}
