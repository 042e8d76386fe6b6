// libmmc stand-in, the calls of the apply and check flows (libmmc_flows.h).
#include "libmmc_flows.h"

#include <cmath>

#include "mmc_entry.h"

namespace {

// An unknown monitor answers 0, the same as a feature that is not supported, because these exports
// have no status to report it with.
int32_t supportAnswer(char const* serial, char const* product, char const* feature) {
  World& w = World::get();
  std::lock_guard worldLock(w.lock());
  Monitor* m = w.monitor(serial, product);
  return m ? w.supported(*m, feature) : 0;
}

}  // namespace

extern "C" {

int32_t MmCtrlSupportedSelfCalResultSettingV5(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  return supportAnswer(serial, product, "SelfCalResultSettingV5");
}

int32_t MmCtrlSupportedSelfCalLStar(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  return supportAnswer(serial, product, "SelfCalLStar");
}

int32_t MmCtrlSupportedStandardModeSelfCorrectionTargetFactory(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  return supportAnswer(serial, product, "StandardModeSelfCorrectionTargetFactory");
}

MmError MmCtrlSetSystemChromaticityAll(char const* serial, char const* product, MmCtrlPrimaryColours const* records,
                                       uint32_t count) {
  MMC_ENTER(MmError, serial, product, records, count);
  MMC_MONITOR();
  if (!w.supported(*m, "SystemChromaticity")) return TWS_E_UNSUPPORTED;
  if (!records) return TWS_E_INVALID_BUFFER;
  if (count == 0 || count > MMC_MAX_SYSTEM_CHROMATICITY_SETS) return TWS_E_INVALID_ARGUMENT;
  // The numbers are gathered here and stored only after the last one has passed, so a bad
  // coordinate in any record keeps the earlier setting whole.
  Values next;
  for (uint32_t e = 0; e < count; ++e) {
    // This order fixes the stored layout: red, green, blue and white, each as x then y. One record
    // gives 8 numbers, two give 16.
    colour const* in[4] = {&records[e].red, &records[e].green, &records[e].blue, &records[e].white};
    for (colour const* c : in)
      for (double v : {c->x, c->y}) {
        // NaN compares false with both bounds, so the range tests alone would let it through.
        if (!std::isfinite(v) || v < 0 || v > 1) return TWS_E_INVALID_ARGUMENT;
        next.push_back(v);
      }
  }
  w.setSetting(*m, "systemChromaticityAll", std::move(next));
  return TWS_OK;
}

MmError MmCtrlHasSensor(char const* serial, char const* product, uint32_t* flags) {
  MMC_ENTER(MmError, serial, product, flags);
  MMC_MONITOR();
  if (!flags) return TWS_E_INVALID_BUFFER;
  // An explicit setting wins, even when it holds 0. Only without one is the answer derived from
  // the built-in sensor, so a known monitor with a valid pointer always gets flags and never
  // Unsupported.
  if (Values* v = w.setting(*m, "builtinSensorFlags"); v && !v->empty())
    *flags = static_cast<uint32_t>((*v)[0]);
  else
    *flags = w.builtinSensorOf(*m) ? 0x02u : 0u;
  return TWS_OK;
}

}  // extern "C"
