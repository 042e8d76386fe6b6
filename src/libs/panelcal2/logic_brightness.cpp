// The brightness step: the white's luminance to the maximum, the minimum or a
// value, by a coarse search and a bisection over the brightness steps. A
// target out of reach is no failure; the brightness stays where the search
// left it.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "libgaugedevice.h"
#include "libmmc_calibration.h"
#include "logger.h"
#include "logic.h"
#include "models.h"
#include "monitor_settings.h"

using namespace std::chrono_literals;

namespace Logic {

namespace {
constexpr double kLimited109Ratio = 1.0901883052527255;
constexpr double kLimited109Level = 0.916911045943304;
}  // namespace

// directBrightness picks the access path for reading and setting alike, so it must be settled
// before a search starts; changing it midway would mix two step sources.
void MCAdjustBrightness::setStep(MCCalibrator& c, int step) {
  MCLOG_DEBUG("Set Brightness %d.", step);
  if (directBrightness)
    mcCheck(MmCtrlSetBrightnessForStep(c.serial.c_str(), c.product.c_str(), uint32_t(step)), MC_E_MONITOR);
  else
    setBrightnessStep(c.serial, c.product, step);
}

void MCAdjustBrightness::setRatio(MCCalibrator& c, double ratio) {
  MCLOG_DEBUG("Set Brightness Ratio %f.", ratio);
  if (directBrightness) {
    mcCheck(MmCtrlSetBrightnessForPercentage(c.serial.c_str(), c.product.c_str(), ratio), MC_E_MONITOR);
    return;
  }
  int lo = getMinBrightnessStep(c.serial, c.product);
  int hi = getMaxBrightnessStep(c.serial, c.product);
  // Adding 0.5 before the cut rounds to the nearest step: range 20 .. 100 at ratio 0.33 gives 20 +
  // int(26.9) = 46. Ratio 1 lands exactly on hi.
  setBrightnessStep(c.serial, c.product, lo + int((hi - lo) * ratio + 0.5));
}

int MCAdjustBrightness::currentStep(MCCalibrator& c) {
  if (!directBrightness) return getBrightnessStep(c.serial, c.product);
  uint32_t b = 0;
  mcCheck(MmCtrlGetBrightnessForStep(c.serial.c_str(), c.product.c_str(), &b), MC_E_MONITOR);
  return int(b);
}

int MCAdjustBrightness::lowestStep(MCCalibrator& c) {
  if (!directBrightness) return getMinBrightnessStep(c.serial, c.product);
  int32_t max = 0, min = 0;
  mcCheck(MmCtrlGetRangeBrightnessForStep(c.serial.c_str(), c.product.c_str(), &max, &min), MC_E_MONITOR);
  return min;
}

int MCAdjustBrightness::highestStep(MCCalibrator& c) { return getMaxBrightnessStep(c.serial, c.product); }

// The limit is switched off for a limited time, so the search calls this again before each
// brightness change; otherwise the limit could return and falsify a reading.
void MCAdjustBrightness::sdrLimitOff(MCCalibrator& c) {
  if (!isSdrLuminanceLimitActive(c.serial, c.product)) return;
  MCLOG_DEBUG("Disable SDR Luminance Limit for %u seconds.", 255u);
  mcCheck(MmCtrlSetSDRLuminanceLimitStateOffTimer(c.serial.c_str(), c.product.c_str(), 255), MC_E_MONITOR);
}

// The result says whether the sensor and product are a 305 combination, not whether compensation
// was enabled. Callers use it to choose between a wait of 2 and 6 seconds.
bool MCAdjustBrightness::temperatureCompensationOn(MCCalibrator& c) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  bool skip = isSensor305Model(c.sensor, c.product);
  if (skip || [&] {
        int32_t r = MmCtrlSetEVNTCStatus(s, p, 1);
        // This one error code is tolerated like success; after other failures the gamma
        // compensation is left alone.
        return r >= 0 || r == int32_t(0x80000006);
      }()) {
    if (MmCtrlSupportedGammaTCStatus(s, p)) MmCtrlSetGammaTCStatus(s, p, 1);
  }
  return skip;
}

// Under limited109 either the target or the patch is adapted, not both: policy 0 dims the patch in
// patchLevel, the others raise the target here. With a gamma value of 2.2 a target of 100 becomes
// about 120.9.
double MCAdjustBrightness::effectiveTarget(MCCalibrator& c) const {
  double T = c.target.brightness.value;
  if (c.limited109() && c.target.policy != 0) T *= std::pow(kLimited109Ratio, c.target.gammaGreen.value);
  return T;
}

double MCAdjustBrightness::patchLevel(MCCalibrator& c) const {
  return c.limited109() && c.target.policy == 0 ? kLimited109Level : 1.0;
}

// Reads whatever patch is on screen, so the caller must have shown the white first.
double MCAdjustBrightness::measureWhite(MCCalibrator& c) {
  colour m{};
  mcCheck(c.measureXYZ(m, 1));
  return m.Y;
}

// One white reading handed to the swing sensor as its reference.
void MCAdjustBrightness::swingReading(MCCalibrator& c) {
  mcCheck(c.showColorPatch(1, 1, 1));
  colour m{};
  mcCheck(c.measureXYZ(m, 1));
  // The swing callback is mandatory here, whereas search goes on without it.
  if (!c.swing.isSet()) throw mmerror_exception(MC_E_PRECONDITION);
  mcCheck(c.swing.swing(c.sensor, 1, &m, c.swing.user));
}

void MCAdjustBrightness::builtinRefresh(MCCalibrator& c) {
  // The black patch must be up before the parameters are updated, and it stays on screen
  // afterwards.
  mcCheck(c.showColorPatch(0, 0, 0));
  updateBlackCancelParameters(c);
}

void MCAdjustBrightness::process(MCCalibrator& c) {
  sdrLimitOff(c);
  adjust(c);
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  bool skip = isSensor305Model(c.sensor, c.product);
  if (MmCtrlSupportedEVNTCStatus(s, p) && !isEvnTcOffModel(c.product)) temperatureCompensationOn(c);
  c.waitCancellable(skip ? 2 : 6);
}

bool MCAdjustBrightnessMax::adjust(MCCalibrator& c) {
  MCLOG_DEBUG("Adjusting brightness to maximum...");
  setRatio(c, 1.0);
  // Lets the panel settle, so that the readings below see the new brightness.
  c.wait(500ms);
  if (!c.sensor) return true;
  uint32_t id = c.deviceID();
  if (isSwingSensorID(id)) swingReading(c);
  if (isBuiltinSensorID(id)) builtinRefresh(c);
  return true;
}

bool MCAdjustBrightnessMin::adjust(MCCalibrator& c) {
  MCLOG_DEBUG("Adjusting brightness to minimum...");
  uint32_t id = c.sensor ? c.deviceID() : 0;
  if (isSwingSensorID(id)) {
    mcCheck(MmCtrlSetBrightnessForPercentage(c.serial.c_str(), c.product.c_str(), 0.0), MC_E_MONITOR);
    c.wait(500ms);
    swingReading(c);
    setRatio(c, 0.0);
  } else if (isBuiltinSensorID(id)) {
    setRatio(c, 0.0);
    c.wait(500ms);
    builtinRefresh(c);
  } else {
    setRatio(c, 0.0);
  }
  return true;
}

// True means a reading was close enough to T. lastY receives the latest reading either way, and
// settle starts from it.
bool MCAdjustBrightness::search(MCCalibrator& c, double T, double& lastY) {
  uint32_t id = c.sensor ? c.deviceID() : 0;
  if (isSwingSensorID(id)) {
    colour w = c.isCalibrationMode() ? c.target.white : c.primaries.white;
    w.Y = T;
    Colour_Yxy2XZ(&w, &w);
    if (c.swing.isSet()) c.swing.swing(c.sensor, 1, &w, c.swing.user);
  }
  double level = patchLevel(c);
  mcCheck(c.showColorPatch(level, level, level));
  double Y = measureWhite(c);
  bool fine = hasFineBrightnessRange(c.serial, c.product);
  int size = fine ? 40 : 10;
  int hi = highestStep(c), lo = lowestStep(c);

  auto change = [&](int step) {
    sdrLimitOff(c);
    setStep(c, step);
    c.waitCancellable(1);
    Y = measureWhite(c);
  };
  int step = currentStep(c);
  while (T > Y && step < hi) change(step = std::min(step + size, hi));
  // U is the start step or the first one no longer too dark; the next loop then walks down to D,
  // so the two enclose T. With steps of 10 from 50 and a target near 73, it climbs 60, 70, 80 and
  // returns to 70: U = 80, D = 70.
  int U = step;
  double Yu = Y;
  while (T < Y && step > lo) change(step = std::max(step - size, lo));
  int D = step;
  double Yd = Y;
  lastY = Y;
  // Even the end of the range misses the target, so bisecting is pointless.
  if ((U >= hi && T > Yu) || (D <= lo && T < Yd)) return false;

  int upper = U, lower = D, prev = D;
  bool evn = MmCtrlSupportedEVNTCStatus(c.serial.c_str(), c.product.c_str()) && !isEvnTcOffModel(c.product);
  for (int i = 0; i < 20; ++i) {
    sdrLimitOff(c);
    int mid = (upper + lower) / 2;
    setStep(c, mid);
    int seconds = 1;
    // A bracket can be wide when the start was far too bright, because U stays there while D walks
    // down. After a big jump the compensation is set again and the panel gets longer to settle.
    if (std::abs(mid - prev) >= (fine ? 80 : 20) && evn) seconds = temperatureCompensationOn(c) ? 2 : 6;
    c.waitCancellable(seconds);
    Y = measureWhite(c);
    lastY = Y;
    if (c.isLuminanceClose(T, Y)) return true;
    if (T < Y)
      upper = mid;
    else
      lower = mid;
    // With neighbouring bounds the midpoint would stay at lower for good. Widening lets the search
    // follow readings that moved: 70 and 71 become 68 and 74, and the next midpoint is 71.
    if (upper == lower + 1) {
      bool wide = fine && T > 300;
      upper = std::min(upper + (wide ? 12 : 3), hi);
      lower = std::max(lower - (wide ? 8 : 2), lo);
    }
    c.throwIfCanceled();
    prev = mid;
  }
  return false;
}

// Keeps a sliding window of four readings, five seconds apart, beginning with the one that ended
// the search.
bool MCAdjustBrightness::settle(MCCalibrator& c, double T, double firstY) {
  double w[4] = {firstY, 0, 0, 0};
  for (int i = 1; i < 4; ++i) {
    c.waitCancellable(5);
    w[i] = measureWhite(c);
  }
  for (int round = 0; round < 10; ++round) {
    // Sums the relative changes between neighbours, negative while the panel dims. 100, 99.9,
    // 99.8, 99.7 gives about -0.003 and keeps waiting; a rising series passes this test, leaving
    // closeness to decide.
    double drift = (1 - w[0] / w[1]) + (1 - w[1] / w[2]) + (1 - w[2] / w[3]);
    if (drift >= -0.002 && c.isLuminanceClose(T, w[3])) return true;
    c.waitCancellable(5);
    std::copy(w + 1, w + 4, w);
    w[3] = measureWhite(c);
  }
  return false;
}

bool MCAdjustBrightness::contrastFallback(MCCalibrator& c, double T) {
  colour m{};
  mcCheck(c.measureXYZ(m, 1));
  if (!c.swing.isSet()) throw mmerror_exception(MC_E_PRECONDITION);
  mcCheck(c.swing.swing(c.sensor, 1, &m, c.swing.user));
  double Ya = measureWhite(c);
  setBrightnessStep(c.serial, c.product, getMinBrightnessStep(c.serial, c.product));
  c.wait(1000ms);
  double Y = measureWhite(c);
  // The drop caused by going to the lowest step serves as the estimate of what moving e from 0 to
  // 1 changes.
  double span = Ya - Y;
  double e = 0;
  for (int i = 0; i < 20; ++i) {
    if (c.isLuminanceClose(T, Y)) return true;
    double h = T - Y;
    // The contrast is already at the end of its range in the needed direction; e = 0 stands for 50
    // percent, so a white still too bright there gives up at once.
    if ((h < 0 && e <= 0) || (h > 0 && e >= 1)) return false;
    // With span 40 and 10 cd/m2 missing, e grows by 0.7 x 10 / 40 = 0.175, which sets the contrast
    // to 0.5875. A zero span leaves e unchanged instead of dividing by it.
    e = std::clamp(e + (span != 0 ? 0.7 * h / span : 0.0), 0.0, 1.0);
    mcCheck(MmCtrlSetContrastForPercentage(c.serial.c_str(), c.product.c_str(), 0.5 + 0.5 * e), MC_E_MONITOR);
    c.wait(1000ms);
    Y = measureWhite(c);
    c.throwIfCanceled();
  }
  return false;
}

bool MCAdjustBrightnessValue::adjust(MCCalibrator& c) {
  double T = effectiveTarget(c);
  MCLOG_DEBUG("Adjusting brightness to %f(%f) cd/m2...", c.target.brightness.value, T);
  uint32_t id = c.sensor ? c.deviceID() : 0;
  directBrightness = standardMode || isSwingSensorID(id) || isBuiltinSensorID(id);
  bool reached = false;
  double Y = 0;
  if (models::contains(models::kBrightnessSettle, c.product)) {
    // settle runs after a successful search; if the luminance drifts off, the next attempt
    // searches again from the step left behind.
    for (int attempt = 0; attempt < 4 && !reached; ++attempt) reached = search(c, T, Y) && settle(c, T, Y);
  } else {
    reached = search(c, T, Y);
  }
  // The contrast is touched just for a swing sensor whose search failed at the lowest step, where
  // brightness has no room left.
  if (isSwingSensorID(id) && !reached && currentStep(c) == lowestStep(c)) reached = contrastFallback(c, T);
  if (isBuiltinSensorID(id)) builtinRefresh(c);
  return reached;
}

}  // namespace Logic
