// The measuring share of libmmc over the simulated world: masked dimming
// and the built-in sensor's measuring rectangle. Same entry discipline as
// libmmc.cpp.
#include "libmmc_measurement.h"

#include <algorithm>
#include <cmath>

#include "mmc_entry.h"

namespace {

// Shows colour patches with masked dimming and reads the sensor's measuring rectangle. Both patch
// calls end in show, which checks support, stores the clamped colour as the monitor's patch and
// keeps the rate in "maskedDimmingActive"; clearing sets that rate to 0. The recommended rate and
// the rectangle are plain setting reads, and there a missing setting, not the support table, means
// unsupported.
bool maskedDimming(Monitor const& m) {
  auto it = m.supports.find("MaskedDimming");
  return it != m.supports.end() && it->second != 0;
}

MmError show(World& w, Monitor& m, double r, double g, double b, double rate) {
  if (!maskedDimming(m)) return TWS_E_UNSUPPORTED;
  // NaN fails every comparison, so clamping could not bring it into range. Infinite values are
  // refused as well.
  if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b) || !std::isfinite(rate))
    return TWS_E_INVALID_ARGUMENT;
  // A component of 1.5 is stored as 1 and one of -0.2 as 0, without an error.
  m.patch = {std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0), std::clamp(b, 0.0, 1.0)};
  // The rate is stored as given, with no clamping, and the entry is created if it did not exist.
  m.settings["maskedDimmingActive"] = Values{rate};
  (void)w;
  return TWS_OK;
}

}  // namespace

extern "C" {

MmError MmCtrlGetMaskedDimmingRecommendedLuminanceRate(char const* serial, char const* product, double* rate) {
  MMC_ENTER(MmError, serial, product, rate);
  MMC_MONITOR();
  Values* v = w.setting(*m, "maskedDimmingRate");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!rate) return TWS_E_INVALID_BUFFER;
  *rate = (*v)[0];
  return TWS_OK;
}

MmError MmCtrlShowColorPatchWithMaskedDimming(char const* serial, char const* product, MmCtrlColorPatch const* patch,
                                              double rate) {
  MMC_ENTER(MmError, serial, product, patch, rate);
  MMC_MONITOR();
  if (!patch) return TWS_E_INVALID_BUFFER;
  // Only R, G and B of the patch reach show, and its other fields have no effect.
  return show(w, *m, patch->R, patch->G, patch->B, rate);
}

MmError MmCtrlShowColorPatchFixedWithMaskedDimming(char const* serial, char const* product,
                                                   MmCtrlColorPatchFixed const* patch, double rate) {
  MMC_ENTER(MmError, serial, product, patch, rate);
  MMC_MONITOR();
  if (!patch) return TWS_E_INVALID_BUFFER;
  return show(w, *m, patch->R, patch->G, patch->B, rate);
}

MmError MmCtrlClearMaskedDimming(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  if (!maskedDimming(*m)) return TWS_E_UNSUPPORTED;
  // The entry stays in place with the value 0, so a later read finds 0 and not a missing setting.
  m->settings["maskedDimmingActive"] = Values{0};
  return TWS_OK;
}

MmError MmCtrlGetSensorMeasurementRect(char const* serial, char const* product, MmCtrlSensorMeasurementRect* rect) {
  MMC_ENTER(MmError, serial, product, rect);
  MMC_MONITOR();
  Values* v = w.setting(*m, "sensorMeasurementRect");
  // The setting holds x, y, width and height in this order, and values after the fourth are
  // ignored.
  if (!v || v->size() < 4) return TWS_E_UNSUPPORTED;
  if (!rect) return TWS_E_INVALID_BUFFER;
  // The casts drop any fraction, and the stored values must lie within 0 to 65535.
  rect->x = uint16_t((*v)[0]);
  rect->y = uint16_t((*v)[1]);
  rect->width = uint16_t((*v)[2]);
  rect->height = uint16_t((*v)[3]);
  return TWS_OK;
}

}  // extern "C"
