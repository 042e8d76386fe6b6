// Reading calibration-data slots from the monitor's stored records.
#include "libmmc_caldata_read.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "mmc_entry.h"

// Reads the first `size` bytes of a calibration-data slot, taking the layout from the
// "calibrationDataSlots" setting and the contents from the record named after the index.
MmError MmCtrlFSGetCalDataData(char const* serial, char const* product, uint32_t index, uint8_t* data,
                               uint32_t size) {
  MMC_ENTER(MmError, serial, product, index, data, size);
  MMC_MONITOR();
  Values const* v = w.setting(*m, "calibrationDataSlots", World::kMonitor);
  if (!v || v->size() != 2 || (*v)[0] < 0 || (*v)[1] < 0) return TWS_E_UNSUPPORTED;
  auto const slotSize = static_cast<uint32_t>((*v)[0]);
  auto const count = static_cast<uint32_t>((*v)[1]);
  if (!data || size > slotSize) return TWS_E_INVALID_ARGUMENT;
  if (index >= count) return TWS_E_OUT_OF_RANGE;
  // Erased bytes go in first, so whatever a missing or short record does not cover reads as 0xFF.
  std::memset(data, 0xFF, size);
  auto const it = m->records.find("calibrationData." + std::to_string(index));
  if (it != m->records.end()) std::copy_n(it->second.begin(), std::min<size_t>(size, it->second.size()), data);
  return TWS_OK;
}
