// Shared pieces of libsemolina's tests: requests run on resource objects in
// this process (so loader swaps reach them), a recorder of dispatched events,
// and worlds of one and two monitors.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_template.h"
#include "bridge/dynamic_library.h"
#include "bridgehelper/bridge_helper.h"
#include "libdispinfo2.h"
#include "twsim/twsim.h"
#include "twsim/twsim_devices.h"
#include "twtest/twtest.h"

namespace semolina_test {

template <class R>
BridgeResult run(char const* method, std::string const& params = "", std::string const& query = "",
                 std::string const& data = "") {
  R resource;
  std::string const settings = std::string(R"({"method":")") + method + "\"}";
  return resource.execute(settings.c_str(), params.c_str(), query.c_str(), data.c_str());
}

inline std::string text(pocketjson::Value const& v) { return v.serialize(0); }

// Every event dispatched through the bridge helper while it lives.
class EventRecorder {
 public:
  EventRecorder() { BridgeHelperAddEventCallback(&record, this); }
  ~EventRecorder() { BridgeHelperRemoveEventCallback(this); }
  EventRecorder(EventRecorder const&) = delete;
  EventRecorder& operator=(EventRecorder const&) = delete;

  std::vector<std::pair<std::string, std::string>> events(std::string const& type = "") {
    std::lock_guard g(m_mutex);
    std::vector<std::pair<std::string, std::string>> out;
    for (auto const& e : m_events)
      if (type.empty() || e.first == type) out.push_back(e);
    return out;
  }
  size_t count(std::string const& type) { return events(type).size(); }
  bool waitFor(std::string const& type, size_t n = 1, int ms = 5000) {
    return twtest::eventually([&] { return count(type) >= n; }, ms);
  }
  void clear() {
    std::lock_guard g(m_mutex);
    m_events.clear();
  }

 private:
  static void record(char const* type, char const* data, void* user) {
    auto* self = static_cast<EventRecorder*>(user);
    std::string const t = type ? type : "";
    if (!t.empty() && t[0] == '_') return;
    std::lock_guard g(self->m_mutex);
    self->m_events.emplace_back(t, data ? data : "");
  }
  std::mutex m_mutex;
  std::vector<std::pair<std::string, std::string>> m_events;
};

inline constexpr char kOneMonitor[] = R"({"monitors":[{"product":"TW2740X","serial":"71203001"}]})";
// The second monitor shows two screens side by side.
inline constexpr char kTwoMonitors[] = R"({"monitors":[
  {"product":"TW2740X","serial":"71203001"},
  {"product":"TW3240Q","serial":"52000017","settings":{"screens":2,"nativeResolution":[3840,2160]}}]})";

inline void loadWorld(char const* json) {
  char error[256] = {};
  ASSERT_EQ(tws_load_text(json, error, sizeof error), 0) << error;
  tws_clear_screens();
  tws_clear_faults();
  MiReleaseScreens();
}

}  // namespace semolina_test
