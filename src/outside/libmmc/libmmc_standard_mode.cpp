// The standard-mode share of libmmc over the simulated world. Same entry
// discipline as libmmc.cpp: each export takes the world's lock, books the
// call and answers an injected result when a test asked for one.
#include "libmmc_standard_mode.h"

#include <cmath>

#include "mmc_entry.h"

// Support is checked before the value, so a monitor without the feature answers unsupported even
// for NaN. The accepted value is stored monitor-wide.
MmError MmCtrlSetMaxCandela(char const* serial, char const* product, double candela) {
  MMC_ENTER(MmError, serial, product, candela);
  MMC_MONITOR();
  if (!w.supported(*m, "MaxCandela")) return TWS_E_UNSUPPORTED;
  if (!std::isfinite(candela) || candela <= 0) return TWS_E_OUT_OF_RANGE;
  w.setSetting(*m, "storedMaxCandela", Values{candela}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlDisableColorForCandelaUpdate(char const* serial, char const* product, uint64_t* token) {
  MMC_ENTER(MmError, serial, product, token);
  MMC_MONITOR();
  if (!token) return TWS_E_INVALID_BUFFER;
  static uint64_t next = 0x5100;
  Values* held = w.setting(*m, "candelaUpdateToken");
  // A nonzero token already held is handed out again, so repeated disables share one token and a
  // single restore ends them all. Otherwise the counter steps before use, which makes the first
  // new token 0x5101.
  uint64_t t = held && !held->empty() && (*held)[0] != 0 ? uint64_t((*held)[0]) : ++next;
  w.setSetting(*m, "candelaUpdateToken", Values{double(t)}, World::kMonitor);
  w.setSetting(*m, "colorDisable", Values{1}, World::kMonitor);
  *token = t;
  return TWS_OK;
}

MmError MmCtrlRestoreDisableColorForCandelaUpdate(char const* serial, char const* product, uint64_t token) {
  MMC_ENTER(MmError, serial, product, token);
  MMC_MONITOR();
  Values* held = w.setting(*m, "candelaUpdateToken");
  // A restore leaves 0 as the mark for no token held, so a caller's 0 has to be refused here or it
  // would match that mark and pass.
  if (!held || held->empty() || token == 0 || uint64_t((*held)[0]) != token) return TWS_E_INVALID_ARGUMENT;
  w.setSetting(*m, "candelaUpdateToken", Values{0}, World::kMonitor);
  w.setSetting(*m, "colorDisable", Values{0}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlSave(char const* serial, char const* product, int32_t kind) {
  MMC_ENTER(MmError, serial, product, kind);
  MMC_MONITOR();
  // A monitor with no count yet, or an empty one, starts from 0, so its first save stores 1.
  Values* count = w.setting(*m, "saveCount", World::kMonitor);
  double n = count && !count->empty() ? (*count)[0] : 0;
  w.setSetting(*m, "saveCount", Values{n + 1}, World::kMonitor);
  return TWS_OK;
}
