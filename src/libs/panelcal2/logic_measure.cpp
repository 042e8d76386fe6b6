// The last adjusting step of a calibration-mode run: measures the calibrated
// monitor into the result the interface hands out, then commits the
// calibration in the monitor (advanced settings, HLG system gamma, the
// limited-109 % setting and a save).
#include <chrono>

#include "front_lut.h"
#include "libmmc_standard_mode.h"
#include "logger.h"
#include "logic.h"
#include "monitor_settings.h"

using namespace std::chrono_literals;

namespace Logic {

namespace {

constexpr double kLimited109Level = 0.916911045943304;  // 938 / 1023

void must(int32_t r) { mcCheck(r, MC_E_MONITOR); }

// The results are stored in fields of the calibration-mode class, so both steps below call this
// first and refuse another kind of calibrator before they measure anything.
MCCalibrationModeCalibrator& calibrationMode(MCCalibrator& c) {
  auto* cal = dynamic_cast<MCCalibrationModeCalibrator*>(&c);
  if (!cal) throw mmerror_exception(MC_E_PRECONDITION);
  return *cal;
}

// Black is passed as nullptr and stays at the zeros of the initialisation, so a zero black in this
// result means "not measured".
PrimaryColours limited109Colours(MCCalibrator& c) {
  PrimaryColours p{};
  c.measurePrimaryColors(&p.red, &p.green, &p.blue, &p.white, nullptr, true, kLimited109Level, false);
  c.throwIfCanceled();
  return p;
}

// Writes only the settings the target holds. An unset one is skipped, so the monitor keeps the
// value it has, such as the range midpoint or zero that MCCalInitMonitor wrote.
void applyAdvancedSettings(MCCalibrator& c) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  MCTarget::AdvancedSettings const& a = c.target.advanced;
  if (a.hue && isHueAdjustable(c.serial, c.product)) must(MmCtrlSet6ColorsHue(s, p, *a.hue, 6));
  if (a.saturation && isSaturationAdjustable(c.serial, c.product)) must(MmCtrlSet6ColorsSaturation(s, p, *a.saturation, 6));
  if (a.blackLevel) {
    // Black level is set either by channel (0, 1, 2) or through the single channel 3, where the
    // green value stands for all three. MCCalInitMonitor picks the channels by the same test when
    // it zeroes them.
    if (MmCtrlSupportedBlackLevel(s, p, 0)) {
      must(MmCtrlSetBlackLevel(s, p, a.blackLevel->red, 0));
      must(MmCtrlSetBlackLevel(s, p, a.blackLevel->green, 1));
      must(MmCtrlSetBlackLevel(s, p, a.blackLevel->blue, 2));
    } else if (MmCtrlSupportedBlackLevel(s, p, 3)) {
      must(MmCtrlSetBlackLevel(s, p, a.blackLevel->green, 3));
    }
  }
  auto six = [](MC6ColorValue const& v) {
    return MMC_6COLORS_VALUE{v.red, v.green, v.blue, v.cyan, v.magenta, v.yellow};
  };
  if (a.hue6) {
    MMC_6COLORS_VALUE v = six(*a.hue6);
    must(MmCtrlSet6ColorsAllHue2(s, p, &v));
  }
  if (a.saturation6) {
    MMC_6COLORS_VALUE v = six(*a.saturation6);
    must(MmCtrlSet6ColorsAllSaturation2(s, p, &v));
  }
  if (a.lightness6 && MmCtrlSupported6ColorsLightness(s, p)) {
    MMC_6COLORS_VALUE v = six(*a.lightness6);
    must(MmCtrlSet6ColorsAllLightness(s, p, &v));
  }
}

}  // namespace

// Repeats the full measurement, and the limited one if the run asks for it, into separate fields,
// so the first result stays available for comparison.
void MCCalMeasureCalibratedColorsSecond::process(MCCalibrator& c) {
  MCCalibrationModeCalibrator& cal = calibrationMode(c);
  PrimaryColours second{};
  c.measurePrimaryColors(&second.red, &second.green, &second.blue, &second.white, &second.black, true, 1.0, true);
  cal.secondResult = second;
  c.throwIfCanceled();
  if (c.limited109()) cal.secondLimited109Result = limited109Colours(c);
}

// Measures first and commits afterwards: the result is complete and stored before the advanced
// settings, the HLG gamma and the save touch the monitor. A cancel during the measurements
// therefore leaves these uncommitted.
void MCCalMeasureCalibratedColors::process(MCCalibrator& c) {
  MCCalibrationModeCalibrator& cal = calibrationMode(c);
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  MCLOG_DEBUG("Measuring calibrated colors...");

  MCCalibrationResult r{};
  uint32_t step = 0;
  must(MmCtrlGetBrightnessForStep(s, p, &step));
  r.brightness = int32_t(step);
  r.contrast = getContrastStep(c.serial, c.product);
  MmCtrlUsageTime usage = getUsageTime(c.serial, c.product);
  r.usageHours = usage.hours;
  r.usageMinutes = usage.minutes;
  PrimaryColours& m = r.colours;
  c.measurePrimaryColors(&m.red, &m.green, &m.blue, &m.white, &m.black, true, 1.0, true);
  c.throwIfCanceled();

  // Becomes 2 when the limited measurement was made and goes back to 0 on a monitor without the
  // setting, so the stored value matches what was written.
  int32_t limited = 0;
  if (c.limited109()) {
    cal.limited109Result = limited109Colours(c);
    limited = 2;
  }
  // Runs inside this step, so its own begin and end codes are reported between those of the step
  // itself.
  if (c.flags & MC_FLAG_MEASURE_TWICE) {
    MCCalMeasureCalibratedColorsSecond second;
    c.reportProgress(second.begin, true);
    second.process(c);
    c.throwIfCanceled();
    c.reportProgress(second.end, true);
  }
  if (MmCtrlSupportedLimited109Setting(s, p))
    must(MmCtrlSetLimited109Setting(s, p, limited));
  else
    limited = 0;
  cal.limited109Setting = limited;

  tw7::Matrix cm = readColorMatrix(c.serial, c.product);
  // Each gain is a row sum, the channel's output for full white input: a row of 0.9, 0.05, 0 gives
  // 0.95.
  r.redGain = cm(0, 0) + cm(0, 1) + cm(0, 2);
  r.greenGain = cm(1, 0) + cm(1, 1) + cm(1, 2);
  r.blueGain = cm(2, 0) + cm(2, 1) + cm(2, 2);
  tw7::Matrix em = c.getEmulationMatrix();
  // Flattens the matrix row by row: i = 5 reads row 1, column 2.
  for (int i = 0; i < 9; ++i) r.emulationMatrix[i] = em(i / 3, i % 3);

  unsigned n = c.flags & MC_FLAG_10BIT ? 1024 : 256;
  uint32_t depth = n == 1024 ? 10 : n == 4096 ? 12 : 8;
  uint32_t size = MmCtrlGetFrontLUTSize(s, p, depth);
  Curve lr(size), lg(size), lb(size);
  // The tables are read back from the monitor rather than taken from the calculation, so the
  // result shows what the monitor really holds.
  must(MmCtrlGetFrontLUT(s, p, depth, lr.data(), lg.data(), lb.data(), size));
  c.throwIfCanceled();
  r.red = MCLUTRegistry::add(lr.data(), lr.size());
  r.green = MCLUTRegistry::add(lg.data(), lg.size());
  r.blue = MCLUTRegistry::add(lb.data(), lb.size());
  cal.setCalibrationResult(r);

  applyAdvancedSettings(c);
  MCTarget::HLGSystemGamma& hlg = c.target.hlg;
  // All bits set (-1 as a signed value) means no gamma was chosen; then neither the gamma nor its
  // enable is written.
  if (MmCtrlSupportedHLGSystemGamma(s, p) && hlg.gamma && uint32_t(*hlg.gamma) != 0xFFFFFFFFu) {
    must(MmCtrlSetHLGSystemGamma(s, p, uint32_t(*hlg.gamma)));
    must(MmCtrlSetHLGSystemGammaEnable(s, p, 1));
  }
  if (MmCtrlSupportedHLGSystemGammaClipping(s, p) && hlg.clipping)
    must(MmCtrlSetHLGSystemGammaClipping(s, p, *hlg.clipping != 0 ? 1 : 0));
  // Set even if nothing was written above. MCCalFinishMonitor reads it with hlg.gamma to decide
  // whether to put the old enable state back.
  hlg.applied = true;

  c.wait(200ms);
  // The save comes after the last setting, so it covers all of them; the PQR measurement below
  // only follows it.
  must(MmCtrlSave(s, p, 0));
  if ((c.flags & MC_FLAG_PQR) && MmCtrlSupportedSelfCorrection(s, p)) {
    c.measurePQRWithIFS(c.pqr);
    c.throwIfCanceled();
  }
}

}  // namespace Logic
