// Standard-mode steps: the monitor is put into a measurable state, its
// primaries, maximum luminance and luminance-against-brightness map are
// measured and written into the monitor as its characterisation, and what
// the set-up changed is put back.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "libmmc_standard_mode.h"
#include "logger.h"
#include "logic.h"
#include "models.h"
#include "monitor_settings.h"

using namespace std::chrono_literals;

// Carries the monitor's own settings from set-up to finish. MCStdInitMonitor fills it as it
// switches things off, the maximum luminance step adds its token, and MCStdFinishMonitor writes
// the values back and drops it.
struct MCStdRestorable : MCRestorable {
  // 255 means no status was read; the finish writes back neither 255 nor 0.
  uint32_t uniformityStatus = 255;
  int32_t luminanceWarning = 0;
  int32_t hlgSystemGammaEnable = 0;
  int32_t brightnessKind = 1;  // 1 step, 2 luminance
  int32_t brightnessStep = 0;
  double luminance = 0;
  // Stays -1 when contrast does not extend the brightness scale, as getContrastStep returns.
  int32_t contrastStep = -1;
  // Zero means no token was taken, and the finish then skips the restoring call.
  uint64_t candelaUpdateToken = 0;
  int32_t syncSignalEnable = 0;
  int32_t blackLevelLift = 0;
  int32_t blueOnly = 0;
};

namespace Logic {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

void must(int32_t r) { mcCheck(r, MC_E_MONITOR); }

MCStandardModeCalibrator& standardMode(MCCalibrator& c) {
  auto* s = dynamic_cast<MCStandardModeCalibrator*>(&c);
  if (!s) throw mmerror_exception(MC_E_PRECONDITION);
  return *s;
}

// The limit is lifted only for a limited time, so the longer steps call this again at their start
// instead of relying on the set-up. The finish ends it early by writing a timer of 0.
void sdrLimitOff(MCCalibrator& c) {
  if (!isSdrLuminanceLimitActive(c.serial, c.product)) return;
  MCLOG_DEBUG("Disable SDR Luminance Limit for %u seconds.", 255u);
  must(MmCtrlSetSDRLuminanceLimitStateOffTimer(c.serial.c_str(), c.product.c_str(), 255));
}

bool compensationApplies(MCCalibrator& c) {
  return MmCtrlSupportedEVNTCStatus(c.serial.c_str(), c.product.c_str()) && !isEvnTcOffModel(c.product);
}

// Uniformity and gamma temperature compensation back on before a reading at
// a new luminance.
void temperatureCompensationOn(MCCalibrator& c) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  if (!isSensor305Model(c.sensor, c.product)) {
    int32_t r = MmCtrlSetEVNTCStatus(s, p, 1);
    // The code 0x80000006 still lets the gamma switch go ahead; with any other negative result the
    // function leaves quietly and the reading continues without it.
    if (r < 0 && r != int32_t(0x80000006)) return;
  }
  if (MmCtrlSupportedGammaTCStatus(s, p)) MmCtrlSetGammaTCStatus(s, p, 1);
}

MCStdRestorable* stdRestorable(MCCalibrator& c) { return dynamic_cast<MCStdRestorable*>(c.restorable.get()); }

}  // namespace

// A result of zero or below tells the caller that the model has no fixed target and is to be
// measured at full brightness.
double maxCandelaTargetForModel(std::string const& product) {
  if (product == models::kHighLuminance[0]) return 900.0;
  if (product == models::kHighLuminance[1] || product == models::kHighLuminance[2]) return 1000.0;
  return -1.0;
}

void MCStdInitMonitor::process(MCCalibrator& c) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  MCLOG_DEBUG("Initializing monitor settings...");
  sdrLimitOff(c);
  if (MmCtrlSupportedQuickCheck(s, p)) must(MmCtrlSetQuickCheck(s, p, 0));

  auto kept = std::make_unique<MCStdRestorable>();
  // On these models compensation stays off for the run, so its status is read before it is
  // cleared. If the read fails, uniformityStatus keeps 255 and the finish leaves the setting
  // alone.
  if (isEvnTcOffModel(c.product) || isSensor305Model(c.sensor, c.product)) {
    int32_t status = 255;
    if (mcSucceeds(MmCtrlGetEVNTCStatus(s, p, &status))) kept->uniformityStatus = uint32_t(status);
    MmCtrlSetEVNTCStatus(s, p, 0);
  }
  // Only one of the two brightness forms is saved, and brightnessKind tells the finish which field
  // is valid.
  if (supportsCandelaBrightness(c.serial, c.product)) {
    int32_t status = int32_t(0x80000000);
    must(MmCtrlGetCandela(s, p, &kept->luminance, &status));
    kept->brightnessKind = 2;
  } else {
    uint32_t step = 0;
    must(MmCtrlGetBrightnessForStep(s, p, &step));
    kept->brightnessStep = int32_t(step);
    kept->brightnessKind = 1;
  }
  kept->contrastStep = getContrastStep(c.serial, c.product);
  // The old value has to be read before the zero is written, or the finish would put back the
  // zero. Unsupported features keep their default in the struct, and the finish asks for support
  // again before writing.
  auto readAndClear = [&](bool supported, auto get, auto set, int32_t& into) {
    if (!supported) return;
    must(get(s, p, &into));
    must(set(s, p, 0));
  };
  readAndClear(MmCtrlSupportedLuminanceWarning(s, p), MmCtrlGetLuminanceWarning, MmCtrlSetLuminanceWarning,
               kept->luminanceWarning);
  readAndClear(MmCtrlSupportedHLGSystemGamma(s, p), MmCtrlGetHLGSystemGammaEnable, MmCtrlSetHLGSystemGammaEnable,
               kept->hlgSystemGammaEnable);
  readAndClear(MmCtrlSupportedSyncSignal(s, p), MmCtrlGetSyncSignalEnable, MmCtrlSetSyncSignalEnable,
               kept->syncSignalEnable);
  readAndClear(MmCtrlSupportedBlackLevelLift(s, p), MmCtrlGetBlackLevelLift, MmCtrlSetBlackLevelLift,
               kept->blackLevelLift);
  readAndClear(MmCtrlSupportedBlueOnly(s, p), MmCtrlGetBlueOnlyEnable, MmCtrlSetBlueOnlyEnable, kept->blueOnly);
  // kept is empty after this move, so anything still to be saved must be stored above.
  c.setRestorable(std::move(kept));
  // The previous value is not recorded: the finish writes 0 whatever it was.
  if (MmCtrlSupportedColorDisable(s, p)) must(MmCtrlSetColorDisable(s, p, 1));
}

// Moves the luminance setting in steps of 10 until the white passes the
// target, then bisects; false when the target is out of reach.
bool adjustCandelaToLuminance(MCCalibrator& c, colour& white, double target, double tolerance) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  double upper = 0, lower = 0, unused = 0;
  must(MmCtrlGetRangeCandela(s, p, &upper, &lower, &unused));
  mcCheck(c.showColorPatch(1, 1, 1));
  mcCheck(c.measureXYZ(white, 1));
  auto measureAt = [&](double setting) {
    must(MmCtrlSetCandela(s, p, setting));
    c.wait(1000ms);
    c.throwIfCanceled();
    mcCheck(c.measureXYZ(white, 1));
  };
  double setting = 0;
  int32_t status = 0;
  must(MmCtrlGetCandela(s, p, &setting, &status));
  // The last step is cut to the range: from 895 with an upper limit of 900 the next setting is
  // 900, and the loop ends there even if the white is still too dark.
  while (target > white.Y && setting < upper) {
    setting = std::min(setting + 10, upper);
    measureAt(setting);
  }
  // Taken before the lowering loop, which moves setting and white on. For a target of 900, start
  // at 850 and suppose the white reads 5 above the setting: the raise stops at 900 reading 905,
  // the lowering at 890 reading 895, so H is 900 and L is 890.
  double H = setting, Yh = white.Y;
  while (target < white.Y && setting > lower) {
    setting = std::max(lower, setting - 10);
    measureAt(setting);
  }
  double L = setting, Yl = white.Y;
  // The two ends are tested separately: the top setting still too dark, or the bottom setting
  // still too bright. Either way there is no bracket to bisect.
  if (H >= upper && target > Yh) return false;
  if (!(L > lower || target >= Yl)) return false;
  // After a raise H is above the target and L is where it stopped; after a
  // lowering L is below it: bisect between the two.
  if (H < L) std::swap(H, L);
  double previous = L;
  for (int round = 0; round < 20; ++round) {
    // Only whole settings are tried, so the two bounds can meet before the reading is within
    // tolerance.
    double mid = std::round((H + L) / 2);
    must(MmCtrlSetCandela(s, p, mid));
    // A jump of 10 or more gets compensation and a longer wait before the reading; smaller moves
    // settle for one second. The first comparison is with L, where the search above stopped.
    if (std::fabs(mid - previous) >= 10 && compensationApplies(c)) {
      temperatureCompensationOn(c);
      c.waitCancellable(isSensor305Model(c.sensor, c.product) ? 2 : 6);
    } else {
      c.waitCancellable(1);
    }
    mcCheck(c.measureXYZ(white, 1));
    // Success leaves the monitor at mid and its reading in white, and the caller needs both for
    // scaling.
    if (std::fabs(white.Y - target) < tolerance) return true;
    if (target < white.Y)
      H = mid;
    else
      L = mid;
    // With equal bounds each later round would repeat the same setting, so the bracket is reopened
    // around it: 900 and 900 become 903 and 898, within the monitor's range.
    if (std::fabs(H - L) <= kEpsilon) {
      H = std::min(H + 3, upper);
      L = std::max(lower, L - 2);
    }
    c.throwIfCanceled();
    previous = mid;
  }
  return false;
}

void MCStdMeasureMaxCandela::process(MCCalibrator& c) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  double A = maxCandelaTargetForModel(c.product);
  MCLOG_DEBUG("Measuring max candela...");
  sdrLimitOff(c);
  mcCheck(c.showColorPatch(1, 1, 1));
  // The token must reach the finish, which hands it back; without a saved state of this kind the
  // call is left out.
  if (MCStdRestorable* kept = stdRestorable(c)) {
    must(MmCtrlDisableColorForCandelaUpdate(s, p, &kept->candelaUpdateToken));
    c.wait(500ms);
  }
  // Without a model target the maximum is read directly at full brightness. With one, the colour
  // switch set by MCStdInitMonitor is released before the luminance search.
  if (A <= 0)
    must(MmCtrlSetBrightnessForPercentage(s, p, 1.0));
  else if (MmCtrlSupportedColorDisable(s, p))
    must(MmCtrlSetColorDisable(s, p, 0));
  c.wait(500ms);
  if (compensationApplies(c)) temperatureCompensationOn(c);
  c.waitCancellable(10);
  rezeroSensorAfterChange(c);
  white = colour{};
  if (A <= 0) {
    mcCheck(c.showColorPatch(1, 1, 1));
    mcCheck(c.measureXYZ(white, 3));
    measured = true;
  } else {
    measured = adjustCandelaToLuminance(c, white, A, 7.0);
    // The target replaces the reading so that its error of up to 7 is not scaled as well. If the
    // target was not reached, the last reading stays and measured remains false.
    if (measured) white.Y = A;
  }
  double maximum = 0, current = 0;
  int32_t status = 0;
  must(MmCtrlGetMaxCandela(s, p, &maximum));
  must(MmCtrlGetCandela(s, p, &current, &status));
  // The next line divides by this setting.
  if (current < kEpsilon) throw mmerror_exception(MC_E_OUT_OF_RANGE);
  // Scales from the setting used to the monitor's maximum: a white of 900 at setting 900 with a
  // maximum of 1000 gives 1000.
  white.Y = maximum / current * white.Y;
  Colour_Yxy2XYZ_UsingOneStruct(&white);
}

void MCStdMeasureCandelaMap::process(MCCalibrator& c) {
  MCStandardModeCalibrator& cal = standardMode(c);
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  MCLOG_DEBUG("Measuring candela map...");
  mcCheck(c.showColorPatch(1, 1, 1));
  std::vector<MCCandelaMapResult> map;
  for (double r : cal.candelaMapTarget) {
    // Read before the new ratio is set, because the size of the jump decides the wait.
    double before = 0;
    must(MmCtrlGetBrightnessForPercentage(s, p, &before));
    must(MmCtrlSetBrightnessForPercentage(s, p, r));
    double e = std::fabs(before - r);
    // The wait grows with the root of the jump: 0.04 gives 2 seconds, 0.8 gives 9, and no change
    // still gives 1. Jumps above 0.1 use the fixed wait below instead where compensation applies.
    int seconds = std::max(1, int(std::sqrt(e) * 10 + 0.5));
    if (e > 0.1 && MmCtrlSupportedEVNTCStatus(s, p) && !isEvnTcOffModel(c.product)) {
      temperatureCompensationOn(c);
      seconds = isSensor305Model(c.sensor, c.product) ? 2 : 6;
    }
    c.waitCancellable(seconds);
    if (e > 0.1) rezeroSensorAfterChange(c);
    mcCheck(c.showColorPatch(1, 1, 1));
    MCCandelaMapResult point{r, {}};
    mcCheck(c.measureXYZ(point.white, 1));
    map.push_back(point);
    c.throwIfCanceled();
  }
  // Assigned only after the last point, so a cancelled or failed run leaves the earlier map in
  // place.
  cal.candelaMapResult = std::move(map);
}

void MCStdMeasureCalibratedColors::process(MCCalibrator& c) {
  MCStandardModeCalibrator& cal = standardMode(c);
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  MCLOG_DEBUG("Measuring primary colors...");
  sdrLimitOff(c);
  // The sub-steps below change the brightness, so the present step is read first and set again
  // before the results are written.
  uint32_t step = 0;
  must(MmCtrlGetBrightnessForStep(s, p, &step));

  MCStandardModeCalibrationResult r{};
  c.measurePrimaryColors(&r.red, &r.green, &r.blue, &r.white, nullptr, false, 1.0, false);
  // Negative chromaticities are refused before anything is written into the monitor.
  for (colour const* k : {&r.red, &r.green, &r.blue, &r.white})
    if (k->x < 0 || k->y < 0) throw mmerror_exception(MC_E_OUT_OF_RANGE);
  if ((c.flags & MC_FLAG_PQR) && models::contains(models::kStandardModePQR, c.product)) {
    c.measurePQRWithIFS(c.pqr);
    c.throwIfCanceled();
  }
  bool maxCandela = MmCtrlSupportedMaxCandela(s, p) && !(c.flags & MC_FLAG_SKIP_MAX_CANDELA);
  if (maxCandela) {
    MCStdMeasureMaxCandela sub;
    sub.run(c);
    r.maxCandelaWhite = sub.white;
    // A white without light must not be stored as the maximum luminance.
    if (std::fabs(r.maxCandelaWhite.Y) <= kEpsilon) throw mmerror_exception(MC_E_OUT_OF_RANGE);
    cal.maxCandelaMeasured = sub.measured;
  }
  if (!cal.candelaMapTarget.empty()) {
    MCStdMeasureCandelaMap sub;
    sub.run(c);
  }
  // This flag suppresses only the writing; measuring and cal.result are unaffected.
  if (!(c.flags & MC_FLAG_NO_WRITE)) {
    must(MmCtrlSetBrightnessForStep(s, p, step));
    c.wait(500ms);
    MmCtrlPrimaryColours system{};
    system.red = r.red;
    system.green = r.green;
    system.blue = r.blue;
    system.white = r.white;
    // r is value-initialised and this function never fills unused, so the black is written as
    // zeros.
    system.black = r.unused;
    must(MmCtrlSetSystemChromaticity(s, p, system));
    if (maxCandela) must(MmCtrlSetMaxCandela(s, p, r.maxCandelaWhite.Y));
  }
  MmCtrlUsageTime usage = getUsageTime(c.serial, c.product);
  r.usageHours = usage.hours;
  r.usageMinutes = usage.minutes;
  cal.result = r;
}

void MCStdFinishMonitor::process(MCCalibrator& c) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  MCLOG_DEBUG("Restoring monitor settings...");
  c.wait(2000ms);
  MCStdRestorable* kept = stdRestorable(c);
  // The flag covers the brightness, contrast and switches in this block. Compensation, the token
  // and the colour switch are handled below regardless of it. Results are not checked here, so one
  // refused setting does not stop the others.
  if (kept && !(c.flags & MC_FLAG_KEEP_SETTINGS)) {
    if (kept->brightnessKind == 2 && supportsCandelaBrightness(c.serial, c.product))
      MmCtrlSetCandela(s, p, kept->luminance);
    else if (kept->brightnessKind == 1)
      MmCtrlSetBrightnessForStep(s, p, uint32_t(kept->brightnessStep));
    if (usesContrastForLowBrightness(c.serial, c.product)) MmCtrlSetContrastForStep(s, p, uint32_t(kept->contrastStep));
    if (MmCtrlSupportedLuminanceWarning(s, p)) MmCtrlSetLuminanceWarning(s, p, kept->luminanceWarning);
    if (MmCtrlSupportedHLGSystemGamma(s, p)) MmCtrlSetHLGSystemGammaEnable(s, p, kept->hlgSystemGammaEnable);
    if (MmCtrlSupportedBlackLevelLift(s, p)) MmCtrlSetBlackLevelLift(s, p, kept->blackLevelLift);
    if (MmCtrlSupportedBlueOnly(s, p)) MmCtrlSetBlueOnlyEnable(s, p, kept->blueOnly);
    if (MmCtrlSupportedSyncSignal(s, p)) MmCtrlSetSyncSignalEnable(s, p, kept->syncSignalEnable);
  }
  c.hideColorPatch();
  c.wait(500ms);
  int32_t backlight = -1;
  if (mcSucceeds(MmCtrlGetBackLightState(s, p, &backlight)) && backlight == 0) {
    MmCtrlSetBackLightState(s, p, 1);
    c.wait(1000ms);
  }
  if (kept) {
    if ((isEvnTcOffModel(c.product) || isSensor305Model(c.sensor, c.product)) && kept->uniformityStatus != 255 &&
        kept->uniformityStatus != 0)
      MmCtrlSetEVNTCStatus(s, p, int32_t(kept->uniformityStatus));
    if (kept->candelaUpdateToken != 0) {
      // Up to six tries, one second apart, ending at the first that does not fail; after the last
      // failure the finish simply goes on.
      for (int attempt = 0; attempt < 6; ++attempt) {
        if (MmCtrlRestoreDisableColorForCandelaUpdate(s, p, kept->candelaUpdateToken) >= 0) break;
        c.wait(1000ms);
      }
    }
  }
  c.wait(1000ms);
  if (MmCtrlSupportedColorDisable(s, p)) MmCtrlSetColorDisable(s, p, 0);
  bool sdr = isSdrLuminanceLimitActive(c.serial, c.product);
  // Dropped before the checked call below, so the saved values are gone even if that call throws.
  c.restorable.reset();
  if (sdr) {
    MCLOG_DEBUG("Enable SDR Luminance Limit.");
    must(MmCtrlSetSDRLuminanceLimitStateOffTimer(s, p, 0));
  }
}

}  // namespace Logic
