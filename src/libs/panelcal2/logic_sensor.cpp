// Sensor preparation by kind, the position check, initial gains and putting
// the sensor away after the run.
#include <algorithm>
#include <chrono>

#include "libgaugedevice.h"
#include "libmmc_calibration.h"
#include "logger.h"
#include "logic.h"
#include "monitor_settings.h"

using namespace std::chrono_literals;

namespace Logic {

namespace {

GDHandle gd(MCCalibrator& c) { return static_cast<GDHandle>(c.sensor); }

void backlight(MCCalibrator& c, int32_t on) {
  mcCheck(MmCtrlSetBackLightState(c.serial.c_str(), c.product.c_str(), on), MC_E_MONITOR);
}

// Phase 0 is called before a measurement, without a reading; phase 1 after it, with the reading if
// there is one. A missing callback is an error here, since the steps that use this cannot go on
// without it.
int32_t swingCall(MCCalibrator& c, MmBool phase, colour const* measured) {
  if (!c.swing.isSet()) throw mmerror_exception(MC_E_PRECONDITION);
  return c.swing.swing(c.sensor, phase, measured, c.swing.user);
}

void armOut(MCCalibrator& c) {
  if (c.sensor && GDHasArm(gd(c))) mcCheck(GDTakeOutArm(gd(c)), MC_E_SENSOR);
}

// Black patch, arm out, bright-improve off: what both built-in kinds need.
void prepareBuiltin(MCCalibrator& c) {
  mcCheck(c.showColorPatch(0, 0, 0));
  armOut(c);
  c.throwIfCanceled();
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  if (MmCtrlSupportedEVNBrightImproveSetting(s, p)) mcCheck(MmCtrlSetEVNBrightImproveSetting(s, p, 0), MC_E_MONITOR);
}

}  // namespace

// Does nothing for sensors that are not built in, so callers need not check the kind. The patch on
// screen must already be black.
void updateBlackCancelParameters(MCCalibrator& c) {
  if (!isBuiltinSensorID(c.deviceID())) return;
  c.wait(500ms);
  MCLOG_TRACE("Update black cancel parameters.");
  mcCheck(GDUpdateBlackCancelParam(gd(c)), MC_E_SENSOR);
  c.wait(500ms);
}

// Zeroes the sensor again in the way its kind needs: a swing sensor goes through both phases
// around a white reading, a built-in one renews its black parameters on a black patch. Other
// kinds, or no sensor, need nothing.
void rezeroSensorAfterChange(MCCalibrator& c) {
  if (!c.sensor) return;
  uint32_t id = c.deviceID();
  if (isSwingSensorID(id)) {
    mcCheck(c.showColorPatch(1, 1, 1));
    mcCheck(swingCall(c, 0, nullptr));
    colour m{};
    mcCheck(c.measureXYZ(m, 1));
    mcCheck(swingCall(c, 1, &m));
  } else if (isBuiltinSensorID(id)) {
    mcCheck(c.showColorPatch(0, 0, 0));
    updateBlackCancelParameters(c);
  }
}

// Compares a dark and a white patch: a sensor that sees the screen must find a clear difference.
// The white reading, and the black one where it can be taken, stay in c.primaries for later steps.
void checkSensorPosition(MCCalibrator& c) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  colour dark{};
  colour* darkInto = &dark;
  if (c.canMeasureBlack(false)) {
    mcCheck(c.showColorPatch(0, 0, 0));
    darkInto = &c.primaries.black;
  } else {
    // 32/255, a dark gray for sensors that cannot read black. It goes into the local variable, so
    // it is never mistaken for a black reading.
    mcCheck(c.showColorPatch(0.12549, 0.12549, 0.12549));
  }
  if (MmCtrlSupportedABLStatus(s, p)) {
    // Polls up to four times, half a second apart, so it waits two seconds at most and then goes
    // on even if the status is still active.
    for (int i = 0; i < 4; ++i) {
      int32_t abl = 0;
      mcCheck(MmCtrlGetABLStatus(s, p, &abl), MC_E_MONITOR);
      if (abl == 0) break;
      MCLOG_INFO("ABL is active. Will wait and recheck.");
      c.wait(500ms);
    }
  }
  double percentage = 0;
  mcCheck(MmCtrlGetBrightnessForPercentage(s, p, &percentage), MC_E_MONITOR);
  // The value is a fraction: 0.03 is logged as 3.0% and raised to 0.05. On a dimmer screen even a
  // well placed sensor could miss the difference of 10 required below.
  if (percentage < 0.05) {
    MCLOG_INFO(
        "Current brightness for percentage is %.1f%%. Which is too low for sensor position check. Temporarily "
        "raising brightness to 5%%.",
        percentage * 100);
    mcCheck(MmCtrlSetBrightnessForPercentage(s, p, 0.05), MC_E_MONITOR);
    c.wait(1000ms);
  }
  // A deep black may read as too dark; its values are still the dark reading.
  int32_t r = c.measureXYZ(*darkInto, 1);
  if (r != MC_E_LOW_LUMINANCE) mcCheck(r);
  c.throwIfCanceled();
  mcCheck(c.showColorPatch(1, 1, 1));
  // A white that reads too dark is what this check is for: a sensor off the
  // screen. Report it as such rather than as a failed reading.
  r = c.measureXYZ(c.primaries.white, 1);
  if (r != MC_E_LOW_LUMINANCE) mcCheck(r);
  // A white of 120 over a dark reading of 3 passes with 117; a white of 9.5 over 0.3 gives 9.2 and
  // is reported as a wrong position.
  if (c.primaries.white.Y - darkInto->Y < 10.0) throw mmerror_exception(MC_E_SENSOR_POSITION);
}

void MCInitSensor::process(MCCalibrator& c) { checkSensorPosition(c); }

void MCInitIFSv3::process(MCCalibrator& c) {
  prepareBuiltin(c);
  updateBlackCancelParameters(c);
  c.throwIfCanceled();
  checkSensorPosition(c);
}

// The backlight is switched off and on again before the black parameters are renewed, and the
// longer wait lets it settle first.
void MCInitSSv2::process(MCCalibrator& c) {
  prepareBuiltin(c);
  backlight(c, 0);
  c.waitCancellable(1);
  backlight(c, 1);
  c.waitCancellable(10);
  updateBlackCancelParameters(c);
  c.throwIfCanceled();
  checkSensorPosition(c);
}

void MCInitSwingSensor::process(MCCalibrator& c) {
  mcCheck(c.showColorPatch(0, 0, 0), MC_E_MONITOR);
  armOut(c);
  c.throwIfCanceled();
  backlight(c, 0);
  c.waitCancellable(1);
  // Calibrated while the patch is black, the arm out and the backlight off, so as little light as
  // possible reaches the sensor.
  if (isSwingSensorID(c.deviceID())) mcCheck(GDCalibrate(gd(c)), MC_E_SENSOR);
  c.throwIfCanceled();
  backlight(c, 1);
  c.waitCancellable(10);
  mcCheck(swingCall(c, 0, nullptr));
  checkSensorPosition(c);
  // Passes on the white that checkSensorPosition has just measured, so this must follow it.
  mcCheck(swingCall(c, 1, &c.primaries.white));
}

// Solves for the amount of each primary that mixes to the target white, then scales so that the
// largest is 1. Amounts of 0.9, 1.2 and 1.0 become 0.75, 1 and about 0.83. Negative amounts are
// cut to 0, and a largest amount of 0 gives three zeros instead of a division by zero. It needs
// the measured primaries.
std::array<double, 3> computeInitialGains(MCCalibrator& c) {
  tw7::Matrix inv = primariesToXYZMatrixInverse(c.primaries);
  tw7::Matrix t(3, 1);
  double X = 0, Z = 0, Y = c.primaries.white.Y;
  COLOUR_Yxy2XZ(&X, &Z, Y, c.target.white.x, c.target.white.y);
  t(0, 0) = X;
  t(1, 0) = Y;
  t(2, 0) = Z;
  tw7::Matrix g = inv * t;
  double top = std::max({g(0, 0), g(1, 0), g(2, 0)});
  std::array<double, 3> out{};
  for (int i = 0; i < 3; ++i) out[size_t(i)] = std::clamp(top != 0 ? g(i, 0) / top : 0.0, 0.0, 1.0);
  return out;
}

void MCInitGain::process(MCCalibrator& c) {
  auto g = computeInitialGains(c);
  // Gains only lower channels, since none is above 1, so the start leaves the strongest channel at
  // full drive.
  writeColorMatrix(c.serial, c.product, tw7::Matrix::diagonal(g[0], g[1], g[2]));
}

// Results are ignored so that putting the sensor away goes as far as it can. The bright-improve
// setting returns to its default, not to the value it had before the run.
void MCFinishIFSv3::process(MCCalibrator& c) {
  if (c.sensor && GDHasArm(gd(c))) GDTakeInArm(gd(c));
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  if (MmCtrlSupportedEVNBrightImproveSetting(s, p)) MmCtrlSetEVNBrightImproveSettingDefault(s, p);
}

void MCFinishSwingSensor::process(MCCalibrator& c) {
  // Called directly rather than through swingCall, which would throw without a callback or on its
  // way out of a failed run stop the arm from going in.
  if (c.swing.isSet()) c.swing.swing(c.sensor, 1, nullptr, c.swing.user);
  if (c.sensor && GDHasArm(gd(c))) GDTakeInArm(gd(c));
}

}  // namespace Logic
