// The flat MC* interface: thin forwarders to the calibrator classes. Every
// export checks the handle (and its kind where it belongs to one) first.
#include <cmath>
#include <cstring>

#include "calibrator.h"
#include "front_lut.h"
#include "gamut_point.h"
#include "panelcal2/libpanelcal2.h"

// C linkage keeps the names unmangled, and default visibility exports them even when the library
// is built with hidden symbols.
#define MC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

MCCalibrator* any(MCCalibratorHandle h) { return h; }
// The virtual isCalibrationMode stands in for a type check before the static_cast. The base class
// answers true, so a new subclass that is not an MCCalibrationModeCalibrator must override it.
MCCalibrationModeCalibrator* calMode(MCCalibratorHandle h) {
  return h && h->isCalibrationMode() ? static_cast<MCCalibrationModeCalibrator*>(h) : nullptr;
}
MCStandardModeCalibrator* stdMode(MCCalibratorHandle h) {
  return h && !h->isCalibrationMode() ? static_cast<MCStandardModeCalibrator*>(h) : nullptr;
}

// A null destination is a handle error, and a result not yet produced a precondition error;
// nothing is written in either case. The copy is shallow, so handles inside a result stay with the
// calibrator.
template <class T>
int32_t copyOut(std::optional<T> const& from, T* to) {
  if (!to) return MC_E_HANDLE;
  if (!from) return MC_E_PRECONDITION;
  *to = *from;
  return MC_OK;
}

}  // namespace

MC_EXPORT uint32_t MCGetLibraryVersion(void) { return 0x02070100u; }

// The caller owns the returned object and frees it with MCReleaseCalibrator. The sensor handle is
// only lent and is not closed with it.
MC_EXPORT MCCalibratorHandle MCCreateCalibrator(char const* serial, char const* product, void* sensor,
                                                uint32_t flags) {
  return new MCCalibrationModeCalibrator(serial, product, sensor, flags);
}

MC_EXPORT MCCalibratorHandle MCCreateStandardModeCalibrator(char const* serial, char const* product, void* sensor,
                                                            uint32_t flags) {
  return new MCStandardModeCalibrator(serial, product, sensor, flags);
}

// Null does nothing. Nothing here waits for a run, so MCExecuteCalibration has to have returned
// before the handle is released.
MC_EXPORT void MCReleaseCalibrator(MCCalibratorHandle handle) { delete any(handle); }

// --- Target ---

MC_EXPORT void MCSetTargetPolicy(MCCalibratorHandle h, int32_t policy) {
  // The target setters write without the lock and without asking whether a run is active, so they
  // belong before MCExecuteCalibration. A null handle is silently ignored.
  if (h) h->target.policy = policy;
}
MC_EXPORT void MCSetTargetBrightness(MCCalibratorHandle h, MCBrightness const* b) {
  if (h && b) h->target.brightness = *b;
}
MC_EXPORT void MCSetTargetBlackLevel(MCCalibratorHandle h, MCBlackLevel const* b) {
  if (h && b) h->target.blackLevel = *b;
}
MC_EXPORT void MCSetTargetWhite(MCCalibratorHandle h, colour const* w) {
  if (h && w) h->target.white = *w;
}
MC_EXPORT void MCSetTargetGamma(MCCalibratorHandle h, MCColorType channel, int32_t type, double value,
                                double const* curve, uint32_t count) {
  if (h) h->target.setGamma(channel, type, value, curve, count);
}
MC_EXPORT void MCSetTargetGamut(MCCalibratorHandle h, MCGamut const* gamut, int32_t clipping) {
  if (!h || !gamut) return;
  h->target.gamut = *gamut;
  h->target.gamutClipping = clipping != 0;
}
MC_EXPORT void MCSetTargetHLGSystemGamma(MCCalibratorHandle h, int32_t const* gamma) {
  // Null unsets the value, which is different from setting it to 0.
  if (h) h->target.hlg.gamma = gamma ? std::optional<int32_t>(*gamma) : std::nullopt;
}
MC_EXPORT void MCSetTargetHLGSystemGammaClipping(MCCalibratorHandle h, int32_t const* clipping) {
  if (h) h->target.hlg.clipping = clipping ? std::optional<int32_t>(*clipping) : std::nullopt;
}
MC_EXPORT void MCSetAdvancedSettingsHue(MCCalibratorHandle h, int32_t v) {
  if (h) h->target.advanced.hue = v;
}
MC_EXPORT void MCSetAdvancedSettingsSaturation(MCCalibratorHandle h, int32_t v) {
  if (h) h->target.advanced.saturation = v;
}
MC_EXPORT void MCSetAdvancedSettingsBlackLevel(MCCalibratorHandle h, MCRGBValue const* v) {
  if (h && v) h->target.advanced.blackLevel = *v;
}
MC_EXPORT void MCSetAdvancedSettings6ColorHue(MCCalibratorHandle h, MC6ColorValue const* v) {
  if (h && v) h->target.advanced.hue6 = *v;
}
MC_EXPORT void MCSetAdvancedSettings6ColorSaturation(MCCalibratorHandle h, MC6ColorValue const* v) {
  if (h && v) h->target.advanced.saturation6 = *v;
}
MC_EXPORT void MCSetAdvancedSettings6ColorLightness(MCCalibratorHandle h, MC6ColorValue const* v) {
  if (h && v) h->target.advanced.lightness6 = *v;
}
MC_EXPORT void MCSetGrayBalanceTones(MCCalibratorHandle h, uint32_t const* tones, uint32_t count) {
  // Has an effect only in calibration mode; the base method, which standard mode keeps, does
  // nothing.
  if (h) h->setGrayBalanceTones(tones, count);
}
MC_EXPORT void MCSetMinimumAdjustBrightnessForPolicyStandard(MCCalibratorHandle h, double v) {
  if (h) h->setMinimumAdjustBrightness(v);
}
MC_EXPORT void MCSetBrightnessForStandardModeCalibration(MCCalibratorHandle h, MCBrightness const* b) {
  // Writes the same field as MCSetTargetBrightness, but leaves a calibration mode handle
  // unchanged.
  if (auto* c = stdMode(h); c && b) c->target.brightness = *b;
}
MC_EXPORT void MCSetCandelaMapTargetForStandardModeCalibration(MCCalibratorHandle h, double const* ratios,
                                                               uint32_t count) {
  auto* c = stdMode(h);
  if (!c) return;
  // The ratios are copied, so the caller's array may go away afterwards. A null pointer or a zero
  // count empties the list.
  if (ratios && count)
    c->candelaMapTarget.assign(ratios, ratios + count);
  else
    c->candelaMapTarget.clear();
}

// --- Callbacks ---

MC_EXPORT void MCSetBaseCallback(MCCalibratorHandle h, MCColorPatchCallback patch, MCMeasureCallback measure,
                                 MCProgressCallback progress, void* user) {
  if (!h) return;
  h->base.patch = patch;
  h->base.measure = measure;
  // This one user pointer goes to the patch, measure and progress callbacks alike.
  h->base.user = user;
  h->progressCallback = progress;
}
MC_EXPORT void MCSetCheckPrecisionCallback(MCCalibratorHandle h, MCCheckDoublePrecisionCallback number,
                                           MCCheckColourPrecisionCallback colourCheck, void* user) {
  if (!h) return;
  // Both functions are needed for the check to count as set; with only one, isLuminanceClose falls
  // back to its built-in tolerances.
  h->check.number = number;
  h->check.colourCheck = colourCheck;
  h->check.user = user;
}
MC_EXPORT void MCSetSwingSensorCallback(MCCalibratorHandle h, MCSwingSensorCallback swing, void* user) {
  if (!h) return;
  h->swing.swing = swing;
  h->swing.user = user;
}

// --- Run control ---

MC_EXPORT int32_t MCExecuteCalibration(MCCalibratorHandle h) {
  if (!h) return MC_E_HANDLE;
  // A refused second call returns without endRun, which would otherwise clear the state of the run
  // in progress.
  if (int32_t r = h->beginRun(); r != MC_OK) return r;
  // Patch and measure callbacks are both required; progress is optional. The running mark is
  // already set here, so it has to be taken back before returning.
  if (!h->base.isSet()) {
    h->endRun();
    return MC_E_PRECONDITION;
  }
  int32_t r;
  try {
    r = h->execute();
  } catch (...) {
    r = MC_E_UNEXPECTED;
  }
  h->endRun();
  return r;
}

// Returns at once, possibly well before the run has stopped. With no run active it answers
// MC_E_PRECONDITION.
MC_EXPORT int32_t MCCancelCalibration(MCCalibratorHandle h) { return h ? h->requestCancel() : MC_E_HANDLE; }
MC_EXPORT int32_t MCIsCalibrationRunning(MCCalibratorHandle h) { return h && h->isRunning() ? 1 : 0; }
// A null handle gives 0, the same as a calibrator with no reason recorded.
MC_EXPORT MCErrorReason MCGetErrorReason(MCCalibratorHandle h) { return h ? h->errorReason : 0; }

// --- Results ---

MC_EXPORT int32_t MCGetCalibrationResult(MCCalibratorHandle h, MCCalibrationResult* out) {
  auto* c = calMode(h);
  // The LUT handles in the copy stay owned by the calibrator, good until a new result is set or
  // the calibrator is released.
  return c ? copyOut(c->result, out) : MC_E_HANDLE;
}
MC_EXPORT int32_t MCGetLimited109PercentCalibrationResult(MCCalibratorHandle h, PrimaryColours* out) {
  auto* c = calMode(h);
  return c ? copyOut(c->limited109Result, out) : MC_E_HANDLE;
}
MC_EXPORT int32_t MCGetLimited109PercentSettings(MCCalibratorHandle h, int32_t* out) {
  auto* c = calMode(h);
  return c ? copyOut(c->limited109Setting, out) : MC_E_HANDLE;
}
MC_EXPORT int32_t MCGetWhiteXYZAfterWhiteAdjustment(MCCalibratorHandle h, colour* out) {
  auto* c = calMode(h);
  if (!c || !out) return MC_E_HANDLE;
  // progress starts at 1 and follows the codes the steps report, so the white reading is refused
  // at 12 and given from 13 on, including the 26 of a finished run.
  if (c->progress < 13) return MC_E_PRECONDITION;
  *out = c->whiteAfterWhite;
  return MC_OK;
}
MC_EXPORT int32_t MCGetCalibrationResultSecond(MCCalibratorHandle h, PrimaryColours* out) {
  auto* c = calMode(h);
  return c ? copyOut(c->secondResult, out) : MC_E_HANDLE;
}
MC_EXPORT int32_t MCGetLimited109PercentCalibrationResultSecond(MCCalibratorHandle h, PrimaryColours* out) {
  auto* c = calMode(h);
  return c ? copyOut(c->secondLimited109Result, out) : MC_E_HANDLE;
}
MC_EXPORT int32_t MCGetStandardModeCalibrationResult(MCCalibratorHandle h, MCStandardModeCalibrationResult* out) {
  auto* c = stdMode(h);
  return c ? copyOut(c->result, out) : MC_E_HANDLE;
}
MC_EXPORT int32_t MCGetPQRResult(MCCalibratorHandle h, double* out) {
  if (!h || !out) return MC_E_HANDLE;
  // All three start at 0, so this also means not measured yet. Writing the test as a negation
  // rejects NaN as well.
  if (!(h->pqr[0] > 0 && h->pqr[1] > 0 && h->pqr[2] > 0)) return MC_E_PRECONDITION;
  // out must have room for three doubles.
  std::memcpy(out, h->pqr, sizeof h->pqr);
  return MC_OK;
}
MC_EXPORT int32_t MCGetCandelaMapResultForStandardModeCalibration(MCCalibratorHandle h, MCCandelaMapResult* out,
                                                                  uint32_t* count) {
  auto* c = stdMode(h);
  // Meant to be called twice: with a null out it stores the size, then it copies. For 5 results
  // the second call must pass a count of exactly 5; 4 or 6 gives MC_E_COUNT and copies nothing.
  if (!c || !count) return MC_E_HANDLE;
  if (c->candelaMapResult.empty()) return MC_E_PRECONDITION;
  if (!out) {
    *count = uint32_t(c->candelaMapResult.size());
    return MC_OK;
  }
  if (*count != c->candelaMapResult.size()) return MC_E_COUNT;
  std::copy(c->candelaMapResult.begin(), c->candelaMapResult.end(), out);
  return MC_OK;
}
// Points into the LUT's own storage, so it must not be freed and is good only as long as the LUT
// is.
MC_EXPORT double const* MCLUTGetData(MCLUT const* lut) { return lut ? lut->values.data() : nullptr; }
MC_EXPORT uint32_t MCLUTGetSize(MCLUT const* lut) { return lut ? uint32_t(lut->values.size()) : 0; }

// --- Gamut conversions ---

MC_EXPORT PrimaryColours MCGamutToPrimaryColours(MCGamut gamut) {
  // Zero-initialised, so whatever a gamut does not supply stays zero.
  PrimaryColours p{};
  p.red = gamut.red;
  p.green = gamut.green;
  p.blue = gamut.blue;
  return p;
}
MC_EXPORT MCGamut PrimaryColoursToMCGamut(PrimaryColours colours) { return {colours.red, colours.green, colours.blue}; }
MC_EXPORT colour MCRecalcGamutTargetPoint(colour target, MCGamut primaries) {
  return recalcGamutTargetPoint(target, primaries);
}
