/*
 * Stands in for the calibration library by writing each call's name and numeric arguments to one
 * process-wide list, which a test then compares with the calls it expects. Nothing is calibrated:
 * creators answer one shared handle, and the queries answer what the test put in the variables
 * below. Some registered callbacks are kept so that a test can invoke them itself. All of this
 * state outlives a test, so reset() has to run between tests. None of it is locked, so calls must
 * not overlap across threads.
 */
#include "recording_panelcal2.h"

namespace recording {

// Built on first use, so it is ready even for a call made during static initialisation.
std::vector<Call>& calls() {
  static std::vector<Call> list;
  return list;
}
uint32_t candelaCount = 0;
int32_t candelaStatus = 0;
int32_t cancelStatus = 0;
MCColorPatchCallback patchCallback = nullptr;
MCCheckColourPrecisionCallback colourCallback = nullptr;
void* baseUser = nullptr;

void reset() {
  calls().clear();
  candelaCount = 0;
  candelaStatus = 0;
  cancelStatus = 0;
  patchCallback = nullptr;
  colourCallback = nullptr;
  baseUser = nullptr;
}

// The address of a static int serves as a handle that is not null; it must never be dereferenced
// as a calibrator. Every creator returns it, so two calibrators cannot be told apart by handle.
MCCalibratorHandle fakeHandle() {
  static int anchor;
  return reinterpret_cast<MCCalibratorHandle>(&anchor);
}

namespace {
// Every argument is stored as a double, which holds any 32-bit integer exactly, so flags and
// counts compare without rounding.
void record(char const* name, std::vector<double> args = {}) { calls().push_back({name, std::move(args)}); }
std::vector<double> xyYXYZ(colour const& c) { return {c.x, c.y, c.X, c.Y, c.Z}; }
std::vector<double> six(MC6ColorValue const* v) {
  return {double(v->red), double(v->green), double(v->blue), double(v->cyan), double(v->magenta), double(v->yellow)};
}
}  // namespace

}  // namespace recording

using recording::record;

extern "C" {

// Only the flags are recorded; serial, product and sensor are dropped, so a test cannot check them
// here.
MCCalibratorHandle MCCreateCalibrator(char const*, char const*, void*, uint32_t flags) {
  record("MCCreateCalibrator", {double(flags)});
  return recording::fakeHandle();
}
MCCalibratorHandle MCCreateStandardModeCalibrator(char const*, char const*, void*, uint32_t flags) {
  record("MCCreateStandardModeCalibrator", {double(flags)});
  return recording::fakeHandle();
}
void MCReleaseCalibrator(MCCalibratorHandle) { record("MCReleaseCalibrator"); }

// The pointers are logged as 1 or 0 for set or null, so a full registration reads {1, 1, 1, 1}.
// Only the patch callback and the user pointer are kept for the test to call.
void MCSetBaseCallback(MCCalibratorHandle, MCColorPatchCallback patch, MCMeasureCallback measure,
                       MCProgressCallback progress, void* user) {
  recording::patchCallback = patch;
  recording::baseUser = user;
  record("MCSetBaseCallback", {double(patch != nullptr), double(measure != nullptr), double(progress != nullptr),
                               double(user != nullptr)});
}
void MCSetSwingSensorCallback(MCCalibratorHandle, MCSwingSensorCallback swing, void* user) {
  record("MCSetSwingSensorCallback", {double(swing != nullptr), double(user != nullptr)});
}
void MCSetCheckPrecisionCallback(MCCalibratorHandle, MCCheckDoublePrecisionCallback number,
                                 MCCheckColourPrecisionCallback colour, void* user) {
  // The user pointer given here is logged but not kept; baseUser still holds the one from
  // MCSetBaseCallback.
  recording::colourCallback = colour;
  record("MCSetCheckPrecisionCallback",
         {double(number != nullptr), double(colour != nullptr), double(user != nullptr)});
}

void MCSetTargetPolicy(MCCalibratorHandle, int32_t policy) { record("MCSetTargetPolicy", {double(policy)}); }
void MCSetTargetBrightness(MCCalibratorHandle, MCBrightness const* b) {
  record("MCSetTargetBrightness", {double(b->type), b->value});
}
void MCSetBrightnessForStandardModeCalibration(MCCalibratorHandle, MCBrightness const* b) {
  record("MCSetBrightnessForStandardModeCalibration", {double(b->type), b->value});
}
// Gives seven numbers: type and value, then the target's x, y, X, Y, Z.
void MCSetTargetBlackLevel(MCCalibratorHandle, MCBlackLevel const* b) {
  std::vector<double> args{double(b->type), b->value};
  for (double v : recording::xyYXYZ(b->target)) args.push_back(v);
  record("MCSetTargetBlackLevel", args);
}
void MCSetTargetWhite(MCCalibratorHandle, colour const* white) {
  record("MCSetTargetWhite", recording::xyYXYZ(*white));
}
// The count is logged even when curve is null, and the points follow only when there is a curve:
// three points give 4 + 3 = 7 numbers.
void MCSetTargetGamma(MCCalibratorHandle, MCColorType channel, int32_t type, double value, double const* curve,
                      uint32_t count) {
  std::vector<double> args{double(channel), double(type), value, double(count)};
  if (curve)
    for (uint32_t i = 0; i < count; ++i) args.push_back(curve[i]);
  record("MCSetTargetGamma", args);
}
void MCSetTargetGamut(MCCalibratorHandle, MCGamut const* g, int32_t clipping) {
  record("MCSetTargetGamut", {g->red.x, g->red.y, g->green.x, g->green.y, g->blue.x, g->blue.y, double(clipping)});
}
// Logs the value behind the pointer, so null is not accepted here.
void MCSetTargetHLGSystemGamma(MCCalibratorHandle, int32_t const* gamma) {
  record("MCSetTargetHLGSystemGamma", {double(*gamma)});
}
void MCSetTargetHLGSystemGammaClipping(MCCalibratorHandle, int32_t const* clipping) {
  record("MCSetTargetHLGSystemGammaClipping", {double(*clipping)});
}
void MCSetAdvancedSettingsHue(MCCalibratorHandle, int32_t v) { record("MCSetAdvancedSettingsHue", {double(v)}); }
void MCSetAdvancedSettingsSaturation(MCCalibratorHandle, int32_t v) {
  record("MCSetAdvancedSettingsSaturation", {double(v)});
}
void MCSetAdvancedSettingsBlackLevel(MCCalibratorHandle, MCRGBValue const* v) {
  record("MCSetAdvancedSettingsBlackLevel", {double(v->red), double(v->green), double(v->blue)});
}
void MCSetAdvancedSettings6ColorHue(MCCalibratorHandle, MC6ColorValue const* v) {
  record("MCSetAdvancedSettings6ColorHue", recording::six(v));
}
void MCSetAdvancedSettings6ColorSaturation(MCCalibratorHandle, MC6ColorValue const* v) {
  record("MCSetAdvancedSettings6ColorSaturation", recording::six(v));
}
void MCSetAdvancedSettings6ColorLightness(MCCalibratorHandle, MC6ColorValue const* v) {
  record("MCSetAdvancedSettings6ColorLightness", recording::six(v));
}
void MCSetGrayBalanceTones(MCCalibratorHandle, uint32_t const* tones, uint32_t count) {
  std::vector<double> args{double(count)};
  for (uint32_t i = 0; i < count; ++i) args.push_back(tones[i]);
  record("MCSetGrayBalanceTones", args);
}
// The count comes first, then the ratios: 0.5 and 1 are logged as {2, 0.5, 1}.
void MCSetCandelaMapTargetForStandardModeCalibration(MCCalibratorHandle, double const* ratios, uint32_t count) {
  std::vector<double> args{double(count)};
  for (uint32_t i = 0; i < count; ++i) args.push_back(ratios[i]);
  record("MCSetCandelaMapTargetForStandardModeCalibration", args);
}
// Serves a caller that asks twice: with a null out it answers the count, then it fills as many
// entries as the caller's count says. With a count of 3 the ratios are 0.5, 1 and 1.5; the white
// of each entry is left as it was. Both calls return candelaStatus.
int32_t MCGetCandelaMapResultForStandardModeCalibration(MCCalibratorHandle, MCCandelaMapResult* out,
                                                        uint32_t* count) {
  // Logged before the count is overwritten, so the list shows what the caller passed in. It is
  // read on both calls and must be initialised.
  record("MCGetCandelaMapResultForStandardModeCalibration", {double(out != nullptr), double(*count)});
  if (out == nullptr) *count = recording::candelaCount;
  else
    for (uint32_t i = 0; i < *count; ++i) out[i].ratio = 0.5 * (i + 1);
  return recording::candelaStatus;
}
// A null or an empty table answers a null pointer, and MCLUTGetSize then answers 0, so the two
// agree.
double const* MCLUTGetData(MCLUT const* lut) { return lut && !lut->values.empty() ? lut->values.data() : nullptr; }
uint32_t MCLUTGetSize(MCLUT const* lut) { return lut ? uint32_t(lut->values.size()) : 0; }

}  // extern "C"

// Answers cancelStatus, which lets a test make a cancel fail; the call is logged either way.
extern "C" int32_t MCCancelCalibration(MCCalibratorHandle) {
  recording::calls().push_back({"MCCancelCalibration", {}});
  return recording::cancelStatus;
}
