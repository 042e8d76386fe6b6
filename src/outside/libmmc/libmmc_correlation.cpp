// The correlation share of libmmc over the simulated world. Same entry
// discipline as libmmc.cpp: each export takes the world's lock, books the
// call and answers an injected result when a test asked for one.
#include "libmmc_correlation.h"

#include "twsim/correlation.hpp"
#include "mmc_entry.h"

using tws::corr::State;

extern "C" {

int32_t MmCtrlSupportedEVNPriority(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m && State::get().extrasOf(*m).evnSupported ? 1 : 0;
}

MmError MmCtrlGetEVNPriority(char const* serial, char const* product, MmCtrlEVNPriority* priority) {
  MMC_ENTER(MmError, serial, product, priority);
  Monitor* m = w.monitor(serial, product);
  if (!m) return TWS_E_FAILED;
  auto const& x = State::get().extrasOf(*m);
  if (!x.evnSupported) return TWS_E_UNSUPPORTED;
  if (!priority) return TWS_E_INVALID_BUFFER;
  *priority = x.evnPriority;
  return TWS_OK;
}

uint16_t MmCtrlGetPanelRevision(char const* serial, char const* product) {
  MMC_ENTER(uint16_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? State::get().extrasOf(*m).panelRevision : 0;
}

}  // extern "C"
