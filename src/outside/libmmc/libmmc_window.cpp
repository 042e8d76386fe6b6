// The window-and-operation share of libmmc over the simulated world. Same
// entry discipline as libmmc.cpp: each export takes the world's lock, books
// the call and answers an injected result when a test asked for one.
#include "libmmc_window.h"

#include <algorithm>

#include "mmc_entry.h"

namespace {

// The one-number setting `key`, or null when the monitor has none.
Values* scalar(World& w, Monitor& m, char const* key) {
  Values* v = w.setting(m, key);
  return v && !v->empty() ? v : nullptr;
}

}  // namespace

extern "C" {

MmError MmCtrlSetTimeoutKeyLock(char const* serial, char const* product, uint16_t timeout) {
  MMC_ENTER(MmError, serial, product, timeout);
  MMC_MONITOR();
  Values* v = scalar(w, *m, "keyLockTimeout");
  if (!v) return TWS_E_UNSUPPORTED;
  (*v)[0] = timeout;
  return TWS_OK;
}

MmError MmCtrlEnumVirtualKey(char const* serial, char const* product, uint32_t index, int32_t* key) {
  MMC_ENTER(MmError, serial, product, index, key);
  MMC_MONITOR();
  Values* keys = w.setting(*m, "virtualKeys");
  if (!keys) return TWS_E_UNSUPPORTED;
  if (!key) return TWS_E_INVALID_BUFFER;
  if (index >= keys->size()) return TWS_E_NO_MORE_DATA;
  *key = int32_t((*keys)[index]);
  return TWS_OK;
}

MmError MmCtrlSetVirtualKey(char const* serial, char const* product, int32_t key) {
  MMC_ENTER(MmError, serial, product, key);
  MMC_MONITOR();
  Values* keys = w.setting(*m, "virtualKeys");
  if (!keys) return TWS_E_UNSUPPORTED;
  if (std::find(keys->begin(), keys->end(), double(key)) == keys->end()) return TWS_E_INVALID_ARGUMENT;
  w.setSetting(*m, "virtualKeySent", Values{double(key)}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlShowIndicatorOSD(char const* serial, char const* product, int32_t* keyLockState) {
  MMC_ENTER(MmError, serial, product, keyLockState);
  MMC_MONITOR();
  Values* shown = scalar(w, *m, "osdIndicator");
  Values* state = scalar(w, *m, "keyLockState");
  if (!shown || !state) return TWS_E_UNSUPPORTED;
  if (!keyLockState) return TWS_E_INVALID_BUFFER;
  (*shown)[0] = 1;
  *keyLockState = int32_t((*state)[0]);
  return TWS_OK;
}

MmError MmCtrlHideIndicatorOSD(char const* serial, char const* product, int32_t keyLockState) {
  MMC_ENTER(MmError, serial, product, keyLockState);
  MMC_MONITOR();
  Values* shown = scalar(w, *m, "osdIndicator");
  Values* state = scalar(w, *m, "keyLockState");
  if (!shown || !state) return TWS_E_UNSUPPORTED;
  (*shown)[0] = 0;
  (*state)[0] = keyLockState;
  return TWS_OK;
}

}  // extern "C"
