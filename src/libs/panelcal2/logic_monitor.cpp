// Calibration-mode set-up and restore: the monitor is put into a neutral state
// before anything is measured, and the settings a user expects back are kept
// in an MCCalRestorable that the finish step writes back.
#include <chrono>

#include "front_lut.h"
#include "libmmc_calibration.h"
#include "logic.h"
#include "monitor_settings.h"

using namespace std::chrono_literals;

struct MCCalRestorable : MCRestorable {
  // 255 means no status was read. The finish step then leaves the setting alone.
  int32_t evnTcStatus = 255;
  int32_t luminanceWarning = 0;
  int32_t hlgSystemGammaEnable = 0;
  int32_t blackInsertion = 0;
  int32_t mediaEmuSelection[2] = {-1, -1};
};

namespace Logic {

namespace {

bool evnTcModel(MCCalibrator& c) { return isEvnTcOffModel(c.product) || isSensor305Model(c.sensor, c.product); }

// The neutral setting is taken as the middle of the range: 100 and -100 give 0. An odd sum is
// rounded toward zero.
int32_t midpoint(int32_t a, int32_t b) { return (a + b) / 2; }

MMC_6COLORS_VALUE allSix(int32_t v) { return {v, v, v, v, v, v}; }

}  // namespace

// Runs in two parts. Settings that must come back are read, stored in kept and switched off; after
// the hand-over to the calibrator the rest is set to neutral values, which the calibration itself
// replaces or which stay.
void MCCalInitMonitor::process(MCCalibrator& c) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  auto must = [](int32_t r) { mcCheck(r, MC_E_MONITOR); };

  mcCheck(c.showColorPatch(1.0, 1.0, 1.0));
  c.throwIfCanceled();

  MCCalRestorable kept;
  // The old selection is read before it is cleared to -1, -1; in the other order the finish step
  // would restore the cleared state. The blocks below keep the same order of read, then write.
  if (MmCtrlSupportedMediaEmu(s, p)) {
    must(MmCtrlGetMediaEmuSelection(s, p, &kept.mediaEmuSelection[0], &kept.mediaEmuSelection[1]));
    must(MmCtrlSetMediaEmuSelection(s, p, -1, -1));
    c.wait(200ms);
  }
  if (MmCtrlSupported3DLUT(s, p)) {
    must(MmCtrlReset(s, p, 3));
    c.wait(1000ms);
  }
  if (evnTcModel(c)) {
    // Neither return value is checked, unlike the calls around it, so a failure here does not stop
    // the run.
    MmCtrlGetEVNTCStatus(s, p, &kept.evnTcStatus);
    MmCtrlSetEVNTCStatus(s, p, 0);
  }
  if (MmCtrlSupportedBlackInsertion(s, p)) {
    must(MmCtrlGetBlackInsertion(s, p, &kept.blackInsertion));
    must(MmCtrlSetBlackInsertion(s, p, 0));
  }
  if (MmCtrlSupportedLuminanceWarning(s, p)) {
    must(MmCtrlGetLuminanceWarning(s, p, &kept.luminanceWarning));
    must(MmCtrlSetLuminanceWarning(s, p, 0));
  }
  if (MmCtrlSupportedHLGSystemGamma(s, p)) {
    must(MmCtrlGetHLGSystemGammaEnable(s, p, &kept.hlgSystemGammaEnable));
    must(MmCtrlSetHLGSystemGammaEnable(s, p, 0));
  }
  // From here on the finish step can put these back.
  c.setRestorable(std::make_unique<MCCalRestorable>(kept));

  if (MmCtrlSupportedQuickCheck(s, p)) must(MmCtrlSetQuickCheck(s, p, 0));
  if (MmCtrlSupportedBlackLevelLift(s, p)) must(MmCtrlSetBlackLevelLift(s, p, 0));
  if (MmCtrlSupportedBlueOnly(s, p)) must(MmCtrlSetBlueOnlyEnable(s, p, 0));
  if (MmCtrlSupportedContrast(s, p)) must(MmCtrlSetContrastForPercentage(s, p, 1.0));

  uint16_t count = 0;
  // If the count cannot be read it is taken as 0 and no matrix is written, rather than ending the
  // run.
  if (MmCtrlGetColorMatrixCount(s, p, &count) < 0) count = 0;
  double const identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (uint16_t i = 0; i < count; ++i) must(MmCtrlSetColorMatrix(s, p, i, identity));
  c.throwIfCanceled();

  // The starting curve is a plain 2.2 power. Only a limited run with policy 0 uses the target's
  // own exponent, taken from green for all three channels.
  double exponent = c.limited109() && c.target.policy == 0 ? c.target.gammaGreen.value : 2.2;
  setGammaFrontLUT(c.serial, c.product, exponent, c.flags & MC_FLAG_10BIT ? 1024 : 256);

  // The limits are cleared before each query, so the range of one setting cannot slip into the
  // midpoint of the next.
  int32_t hi = 0, lo = 0;
  must(MmCtrlGetRange6ColorsHue(s, p, &hi, &lo, 1));
  if (isHueAdjustable(c.serial, c.product)) must(MmCtrlSet6ColorsHue(s, p, midpoint(hi, lo), 6));
  hi = lo = 0;
  must(MmCtrlGetRange6ColorsSaturation(s, p, &hi, &lo, 1));
  if (isSaturationAdjustable(c.serial, c.product)) must(MmCtrlSet6ColorsSaturation(s, p, midpoint(hi, lo), 6));

  // Either the three separate channels are zeroed or the common one, never both.
  if (MmCtrlSupportedBlackLevel(s, p, 0)) {
    for (int32_t ch = 0; ch < 3; ++ch) must(MmCtrlSetBlackLevel(s, p, 0, ch));
  } else if (MmCtrlSupportedBlackLevel(s, p, 3)) {
    must(MmCtrlSetBlackLevel(s, p, 0, 3));
  }

  hi = lo = 0;
  must(MmCtrlGetRange6ColorsHue2(s, p, &hi, &lo));
  MMC_6COLORS_VALUE six = allSix(midpoint(hi, lo));
  must(MmCtrlSet6ColorsAllHue2(s, p, &six));
  hi = lo = 0;
  must(MmCtrlGetRange6ColorsSaturation2(s, p, &hi, &lo));
  six = allSix(midpoint(hi, lo));
  must(MmCtrlSet6ColorsAllSaturation2(s, p, &six));
  if (MmCtrlSupported6ColorsLightness(s, p)) {
    hi = lo = 0;
    must(MmCtrlGetRange6ColorsLightness(s, p, &hi, &lo));
    six = allSix(midpoint(hi, lo));
    must(MmCtrlSet6ColorsAllLightness(s, p, &six));
  }
}

// The restoring calls are made without checking their results, so one setting the monitor refuses
// does not keep the others from being put back.
void MCCalFinishMonitor::process(MCCalibrator& c) {
  char const* s = c.serial.c_str();
  char const* p = c.product.c_str();
  c.wait(2000ms);
  c.hideColorPatch();
  c.wait(500ms);
  int32_t backlight = -1;
  // Sensor set-up may switch the backlight off and can be cancelled before it is on again. This
  // turns it back on, and only when the state was read successfully as off.
  if (mcSucceeds(MmCtrlGetBackLightState(s, p, &backlight)) && backlight == 0) {
    MmCtrlSetBackLightState(s, p, 1);
    c.wait(1000ms);
  }
  // The cast gives null when nothing was stored, for example after a failure early in set-up, and
  // the whole block is then skipped.
  if (auto* kept = dynamic_cast<MCCalRestorable*>(c.restorable.get())) {
    // A kept 0 needs no write, because set-up already left the setting at 0.
    if (evnTcModel(c) && kept->evnTcStatus != 255 && kept->evnTcStatus != 0)
      MmCtrlSetEVNTCStatus(s, p, kept->evnTcStatus);
    if (MmCtrlSupportedBlackInsertion(s, p)) MmCtrlSetBlackInsertion(s, p, kept->blackInsertion);
    if (MmCtrlSupportedLuminanceWarning(s, p)) MmCtrlSetLuminanceWarning(s, p, kept->luminanceWarning);
    // The old enable state returns only if no HLG gamma was requested or the run ended before the
    // last step applied it. Otherwise the state the calibration chose stays.
    if (MmCtrlSupportedHLGSystemGamma(s, p) && (!c.target.hlg.gamma || !c.target.hlg.applied))
      MmCtrlSetHLGSystemGammaEnable(s, p, kept->hlgSystemGammaEnable);
    if (MmCtrlSupportedMediaEmu(s, p)) {
      MmCtrlSetMediaEmuSelection(s, p, kept->mediaEmuSelection[0], kept->mediaEmuSelection[1]);
      c.wait(200ms);
    }
  }
  // Dropped at the end, so a later finish cannot write the same old values again.
  c.restorable.reset();
}

}  // namespace Logic
