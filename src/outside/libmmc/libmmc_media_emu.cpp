// libmmc stand-in, the media-emulation switch over one two-value setting.
#include "libmmc_media_emu.h"

#include "mmc_entry.h"

namespace {

// Reads and writes the switch as one setting with two values; pairOf gives both exports the stored
// pair, or null when support, the setting or the second value is absent.
Values* pairOf(World& w, Monitor& m) {
  if (!w.supported(m, "MediaEmu")) return nullptr;
  Values* v = w.setting(m, "mediaEmuEnable");
  return v && v->size() >= 2 ? v : nullptr;
}

}  // namespace

extern "C" {

MmError MmCtrlGetMediaEmuEnable(char const* serial, char const* product, int32_t* emulation, int32_t* on) {
  MMC_ENTER(MmError, serial, product, emulation, on);
  MMC_MONITOR();
  Values* v = pairOf(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  // Either pointer may be null, so a caller can ask for just one value.
  if (emulation) *emulation = int32_t((*v)[0]);
  if (on) *on = int32_t((*v)[1]);
  return TWS_OK;
}

MmError MmCtrlSetMediaEmuEnable(char const* serial, char const* product, int32_t emulation, int32_t on) {
  MMC_ENTER(MmError, serial, product, emulation, on);
  MMC_MONITOR();
  // The pointer leads to the stored values, so the assignments below change the monitor directly,
  // with no range check.
  Values* v = pairOf(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  (*v)[0] = emulation;
  (*v)[1] = on;
  return TWS_OK;
}

}  // extern "C"
