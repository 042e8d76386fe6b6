// A calibration hook plug-in for the tests. It records every hook call (name,
// the arguments that matter, and whether the context of the begin hook came
// back) and answers what the test set with TwHook* below. Variants:
// TW_HOOK_FULL exports begin, end, correlation data, progress and the six
// checks; TW_HOOK_PROGRESS only the progress hook; TW_HOOK_PATCHES everything,
// the patch and measure hooks included.
#include <cstdint>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "hook_recorder.h"
#include "panelcal2/libpanelcal2.h"

#define HOOK_API extern "C" __attribute__((visibility("default")))

namespace {

twhook::Recorder g_recorder;
std::mutex g_mutex;  // the answers below
std::map<std::string, int32_t> g_results;
uint32_t g_stopAt = 0;

// Records the call; its answer is what the test set for the hook, else 1.
int32_t record(std::string const& name, std::string const& detail, void* context) {
  g_recorder.record(name, detail, context);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_results.find(name);
  return it == g_results.end() ? 1 : it->second;
}

}  // namespace

// The test's side.
HOOK_API void TwHookReset() {
  g_recorder.reset();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_results.clear();
  g_stopAt = 0;
}
// Called from inside the begin hook, on the calibrating thread.
HOOK_API void TwHookOnBegin(void (*callback)(void*), void* user) { g_recorder.onBegin(callback, user); }
// What the named hook answers from now on (checks and progress answer 1,
// the status hooks 0 until set).
HOOK_API void TwHookSetResult(char const* name, int32_t result) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_results[name] = result;
}
// The progress hook answers 0 (stop) at this code.
HOOK_API void TwHookStopAt(uint32_t code) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_stopAt = code;
}
HOOK_API uint32_t TwHookCount(char const* name) { return g_recorder.count(name); }
// One line per call; valid until the next call of this function.
HOOK_API char const* TwHookLog() { return g_recorder.log(); }

#if defined(TW_HOOK_FULL) || defined(TW_HOOK_PATCHES)
HOOK_API void* QCHookCalibrationBegin(char const* serial, char const* product, void* sensor, char const* options) {
  record("Begin", std::string(serial) + " " + product + (sensor ? " sensor " : " nosensor ") + options,
         g_recorder.context());
  g_recorder.runOnBegin();
  return g_recorder.context();
}

HOOK_API void QCHookCalibrationEnd(void* context) { record("End", "", context); }

HOOK_API int32_t QCHookCalibrationSetCorrelationData(void*, MmBool keep, colour const* white, void* context) {
  std::ostringstream detail;
  detail << "keep " << keep << " white " << (white ? std::to_string(white->Y) : "none");
  int32_t result = record("SetCorrelationData", detail.str(), context);
  return result == 1 ? 0 : result;
}

HOOK_API int32_t QCHookCalibrationCheckBrightnessPrecision(double, double, void* context) {
  return record("CheckBrightness", "", context);
}
HOOK_API int32_t QCHookCalibrationCheckWhitePrecision(colour, colour, void* context) {
  return record("CheckWhite", "", context);
}
HOOK_API int32_t QCHookCalibrationCheckBlackLevelPrecision(double, double, void* context) {
  return record("CheckBlackLevel", "", context);
}
HOOK_API int32_t QCHookCalibrationCheckBlackBalancePrecision(colour, colour, void* context) {
  return record("CheckBlackBalance", "", context);
}
HOOK_API int32_t QCHookCalibrationCheckGamutPrecision(uint32_t primary, colour, colour, void* context) {
  return record("CheckGamut", std::to_string(primary), context);
}
HOOK_API int32_t QCHookCalibrationCheckGrayPrecision(uint32_t index, colour, colour, void* context) {
  return record("CheckGray", std::to_string(index), context);
}
#endif

HOOK_API int32_t QCHookCalibrationProgress(MCProgress code, colour const* patch, colour const* measured,
                                           void* context) {
  std::string detail = std::to_string(code);
  if (patch) detail += " patch";
  if (measured) detail += " measured";
  int32_t result = record("Progress", detail, context);
  std::lock_guard<std::mutex> lock(g_mutex);
  return (g_stopAt != 0 && code == g_stopAt) ? 0 : result;
}

#if defined(TW_HOOK_PATCHES)
HOOK_API int32_t QCHookCalibrationShowColorPatch(char const*, char const*, void*, colour patch, void* context) {
  int32_t result = record("Show", std::to_string(patch.R), context);
  return result == 1 ? 0 : result;
}
HOOK_API int32_t QCHookCalibrationHideColorPatch(char const*, char const*, void*, void* context) {
  int32_t result = record("Hide", "", context);
  return result == 1 ? 0 : result;
}
// Fills the measurement from the patch so that the result is recognisable.
HOOK_API int32_t QCHookCalibrationMeasure(void*, colour patch, colour* measured, void* context) {
  int32_t result = record("Measure", "", context);
  measured->X = patch.R * 100;
  measured->Y = patch.G * 100;
  measured->Z = patch.B * 100;
  return result == 1 ? 0 : result;
}
#endif
