// Calibration-data slots over the world: the layout from a setting, the
// contents as stored records.
#include "libmmc_caldata.h"

#include <string>
#include <vector>

#include "mmc_entry.h"

namespace {

constexpr char kSlotsSetting[] = "calibrationDataSlots";

// Slot size and count, or false when the monitor has no slots.
bool slotsOf(World& w, Monitor& m, uint32_t* size, uint32_t* count) {
  Values const* v = w.setting(m, kSlotsSetting, World::kMonitor);
  if (!v || v->size() != 2 || (*v)[0] < 0 || (*v)[1] < 0) return false;
  *size = static_cast<uint32_t>((*v)[0]);
  *count = static_cast<uint32_t>((*v)[1]);
  return true;
}

}  // namespace

MmError MmCtrlFSGetCalDataSize(char const* serial, char const* product, uint32_t* size, uint32_t* count) {
  MMC_ENTER(MmError, serial, product, size, count);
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
  if (!data || size != slotSize) return TWS_E_INVALID_ARGUMENT;
  if (index >= count) return TWS_E_OUT_OF_RANGE;
  w.setRecord(*m, "calibrationData." + std::to_string(index), std::vector<uint8_t>(data, data + size));
  return TWS_OK;
}
