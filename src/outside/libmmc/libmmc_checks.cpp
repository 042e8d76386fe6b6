/*
 * Answers two capability queries from the simulated monitor's state, with 0 standing for an
 * unknown monitor as well as for a missing value.
 */
#include "libmmc_checks.h"

#include "mmc_entry.h"

int32_t MmCtrlGetMediaEmuCount(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  if (!m) return 0;
  Values* v = w.setting(*m, "mediaEmuCount");
  // Missing, empty, zero and negative entries all give 0.
  return v && !v->empty() && (*v)[0] > 0 ? int32_t((*v)[0]) : 0;
}

int32_t MmCtrlSupportedStandardModeSelfCorrectionGain(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? w.supported(*m, "StandardModeSelfCorrectionGain") : 0;
}

