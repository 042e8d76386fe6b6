// A correlation hook plug-in for the tests. It records every hook call (name,
// the arguments that matter, and whether the context of the begin hook came
// back), reports the sensors as interfering unless told otherwise, and lets
// the progress hook stop the run at a chosen status.
#include <cstdint>
#include <mutex>
#include <string>

#include "hook_recorder.h"

#define HOOK_API extern "C" __attribute__((visibility("default")))

namespace {

twhook::Recorder g_recorder;
std::mutex g_mutex;  // the answers below
int32_t g_interference = 1;
int64_t g_stopAt = -1;

std::string text(char const* s) { return s ? s : "(null)"; }

}  // namespace

// The test's side.
HOOK_API void TwCorrHookReset() {
  g_recorder.reset();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_interference = 1;
  g_stopAt = -1;
}
// Called from inside the begin hook, on the correlating thread.
HOOK_API void TwCorrHookOnBegin(void (*callback)(void*), void* user) { g_recorder.onBegin(callback, user); }
HOOK_API void TwCorrHookSetInterference(int32_t answer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_interference = answer;
}
// The progress hook answers 0 at this status (-1: never).
HOOK_API void TwCorrHookStopAt(int64_t status) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_stopAt = status;
}
HOOK_API char const* TwCorrHookLog() { return g_recorder.log(); }
HOOK_API uint32_t TwCorrHookCount(char const* name) { return g_recorder.count(name); }

// The hooks.
HOOK_API void* QCHookCorrelationBegin(char const* serial, char const* product, void* reference, void* target,
                                      char const* options) {
  g_recorder.record("Begin",
                    text(serial) + " " + text(product) + (reference && target ? "" : " nosensor") + " " + text(options),
                    g_recorder.context());
  g_recorder.runOnBegin();
  return g_recorder.context();
}

HOOK_API void QCHookCorrelationEnd(void* context) { g_recorder.record("End", "", context); }

HOOK_API int32_t QCHookCorrelationProgress(char const* serial, char const* product, void* reference, uint32_t status,
                                           int32_t progress, int32_t total, void* context) {
  g_recorder.record("Progress", std::to_string(status) + " " + std::to_string(progress) + "/" + std::to_string(total), context);
  std::lock_guard<std::mutex> lock(g_mutex);
  (void)serial, (void)product, (void)reference;
  return static_cast<int64_t>(status) == g_stopAt ? 0 : 1;
}

HOOK_API int32_t QCHookCorrelationCheckSensorInterference(char const* serial, char const* product, void* reference,
                                                          void* context) {
  g_recorder.record("Interference", text(serial) + " " + text(product) + (reference ? "" : " nosensor"), context);
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_interference;
}
