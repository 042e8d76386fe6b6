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

#include "panelcal2/libpanelcal2.h"

#define HOOK_API extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_mutex;
std::string g_log;
std::string g_published;
std::map<std::string, int32_t> g_results;
std::map<std::string, uint32_t> g_counts;
uint32_t g_stopAt = 0;
void (*g_onBegin)(void*) = nullptr;
void* g_onBeginUser = nullptr;
int g_context = 0;  // its address is the context

int32_t record(std::string const& name, std::string const& detail, void* context) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_log += name + (detail.empty() ? "" : " " + detail) + (context == &g_context ? "" : " nocontext") + "\n";
  ++g_counts[name];
  auto it = g_results.find(name);
  return it == g_results.end() ? 1 : it->second;
}

}  // namespace

// The test's side.
HOOK_API void TwHookReset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_log.clear();
  g_results.clear();
  g_counts.clear();
  g_stopAt = 0;
  g_onBegin = nullptr;
  g_onBeginUser = nullptr;
}
// Called from inside the begin hook, on the calibrating thread.
HOOK_API void TwHookOnBegin(void (*callback)(void*), void* user) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_onBegin = callback;
  g_onBeginUser = user;
}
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
HOOK_API uint32_t TwHookCount(char const* name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_counts[name];
}
// One line per call; valid until the next call of this function.
HOOK_API char const* TwHookLog() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_published = g_log;
  return g_published.c_str();
}

#if defined(TW_HOOK_FULL) || defined(TW_HOOK_PATCHES)
HOOK_API void* QCHookCalibrationBegin(char const* serial, char const* product, void* sensor, char const* options) {
  record("Begin", std::string(serial) + " " + product + (sensor ? " sensor " : " nosensor ") + options, &g_context);
  void (*callback)(void*) = nullptr;
  void* user = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    callback = g_onBegin;
    user = g_onBeginUser;
  }
  if (callback) callback(user);
  return &g_context;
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
