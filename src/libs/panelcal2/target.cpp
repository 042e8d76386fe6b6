/*
 * Fills and compares the gamma records of a calibration target and picks the brightness a monitor
 * starts from. setGamma copies supplied curve values, so the caller's array need not outlive the
 * call. gammasEqual asks libmmc only about supplied curves, while the default brightness asks it
 * only for products outside the fixed table.
 */
#include "target.h"

#include <cmath>

#include "libmmc_calibration.h"
#include "models.h"

MCTarget::MCTarget() {
  white.x = 0.3127;
  white.y = 0.3290;
}

void MCTarget::setGamma(MCColorType channel, int32_t type, double value, double const* curve, uint32_t count) {
  Gamma g;
  g.type = type;
  g.value = value;
  // A null curve or zero count leaves the new record's curve empty; the channel's earlier values
  // are replaced, not kept.
  if (curve && count) g.curve.assign(curve, curve + count);
  switch (channel) {
    case 1: gammaRed = std::move(g); break;
    case 2: gammaGreen = std::move(g); break;
    case 3: gammaBlue = std::move(g); break;
    default: gammaRed = gammaGreen = gammaBlue = g; break;
  }
}

bool MCTarget::gammasEqual(std::string const& serial, std::string const& product) const {
  if (gammaRed.type != gammaGreen.type || gammaGreen.type != gammaBlue.type) return false;
  switch (gammaRed.type) {
    case 0:
      // Both are held against red, so with red at 2.2, green 2.191 and blue 2.209 pass although
      // they differ by 0.018.
      return std::fabs(gammaGreen.value - gammaRed.value) < 0.01 && std::fabs(gammaBlue.value - gammaRed.value) < 0.01;
    case 1: {
      size_t n = gammaRed.curve.size();
      if (n == 0 || gammaGreen.curve.size() != n || gammaBlue.curve.size() != n) return false;
      return MmCtrlIsEqualLUT(serial.c_str(), product.c_str(), 0, gammaRed.curve.data(), gammaGreen.curve.data(),
                              uint32_t(n), 0) &&
             MmCtrlIsEqualLUT(serial.c_str(), product.c_str(), 0, gammaGreen.curve.data(), gammaBlue.curve.data(),
                              uint32_t(n), 0);
    }
    default:
      return true;
  }
}

MCBrightness standardModeDefaultBrightness(std::string const& serial, std::string const& product) {
  if (product == models::kStandardBrightness[0]) return {0, 0.0};
  static double const values[] = {0, 106.25, 900.0, 1000.0, 1000.0};
  for (int i = 1; i < 5; ++i)
    if (product == models::kStandardBrightness[i]) return {2, values[i]};
  int32_t kind = 0;
  MmError r = MmCtrlGetDisplayDevice(serial.c_str(), product.c_str(), &kind);
  // A failed query gives 127.5, as does a kind other than 1.
  return {2, r >= 0 && kind == 1 ? 1000.0 : 127.5};
}
