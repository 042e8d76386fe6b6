// The media-emulation share of libmmc over the simulated world. Same entry
// discipline as libmmc.cpp.
#include "libmmc_media_emulation.h"

#include "mmc_entry.h"

extern "C" {

MmError MmCtrlGetMediaEmuSelectionAtMode(char const* serial, char const* product, int32_t mode, int32_t* first,
                                         int32_t* second) {
  MMC_ENTER(MmError, serial, product, mode, first, second);
  MMC_MONITOR();
  if (mode < 0 || size_t(mode) >= m->modes.size()) return TWS_E_OUT_OF_RANGE;
  Values* v = w.setting(*m, "mediaEmuSelection", mode);
  if (!v || v->size() != 2) return TWS_E_UNSUPPORTED;
  if (!first || !second) return TWS_E_INVALID_BUFFER;
  *first = int32_t((*v)[0]);
  *second = int32_t((*v)[1]);
  return TWS_OK;
}

}  // extern "C"
