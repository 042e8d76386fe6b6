// A correlation hook plug-in for the tests. It records every hook call (name,
// the arguments that matter, and whether the context of the begin hook came
// back), reports the sensors as interfering unless told otherwise, and lets
// the progress hook stop the run at a chosen status.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#define HOOK_API extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_mutex;
std::string g_log;
std::map<std::string, uint32_t> g_counts;
int32_t g_interference = 1;
int64_t g_stopAt = -1;
int g_context = 0;  // its address is the context
void (*g_onBegin)(void*) = nullptr;
void* g_onBeginUser = nullptr;

void record(std::string const& name, std::string const& detail, void* context) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_log += name + (detail.empty() ? "" : " " + detail) + (context == &g_context ? "" : " nocontext") + "\n";
  ++g_counts[name];
}

std::string text(char const* s) { return s ? s : "(null)"; }

}  // namespace

// The test's side.
HOOK_API void TwCorrHookReset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_log.clear();
  g_counts.clear();
  g_interference = 1;
  g_stopAt = -1;
  g_onBegin = nullptr;
  g_onBeginUser = nullptr;
}
// Called from inside the begin hook, on the correlating thread.
HOOK_API void TwCorrHookOnBegin(void (*callback)(void*), void* user) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_onBegin = callback;
  g_onBeginUser = user;
}
HOOK_API void TwCorrHookSetInterference(int32_t answer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_interference = answer;
}
// The progress hook answers 0 at this status (-1: never).
HOOK_API void TwCorrHookStopAt(int64_t status) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_stopAt = status;
}
HOOK_API char const* TwCorrHookLog() {
  static std::string copy;
  std::lock_guard<std::mutex> lock(g_mutex);
  copy = g_log;
  return copy.c_str();
}
HOOK_API uint32_t TwCorrHookCount(char const* name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_counts.find(name);
  return it == g_counts.end() ? 0 : it->second;
}

// The hooks.
HOOK_API void* QCHookCorrelationBegin(char const* serial, char const* product, void* reference, void* target,
                                      char const* options) {
  record("Begin", text(serial) + " " + text(product) + (reference && target ? "" : " nosensor") + " " + text(options),
         &g_context);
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

HOOK_API void QCHookCorrelationEnd(void* context) { record("End", "", context); }

HOOK_API int32_t QCHookCorrelationProgress(char const* serial, char const* product, void* reference, uint32_t status,
                                           int32_t progress, int32_t total, void* context) {
  record("Progress", std::to_string(status) + " " + std::to_string(progress) + "/" + std::to_string(total), context);
  std::lock_guard<std::mutex> lock(g_mutex);
  (void)serial, (void)product, (void)reference;
  return static_cast<int64_t>(status) == g_stopAt ? 0 : 1;
}

HOOK_API int32_t QCHookCorrelationCheckSensorInterference(char const* serial, char const* product, void* reference,
                                                          void* context) {
  record("Interference", text(serial) + " " + text(product) + (reference ? "" : " nosensor"), context);
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_interference;
}
