// A host observer that writes every call it gets as one line of text.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "netagent/notifications.h"

namespace tw::netagent::testing {

class RecordingObserver : public ApplicationObserver {
public:
  // The calls land in `calls`, which outlives the observer (the list
  // destroys observers it owns).
  explicit RecordingObserver(std::shared_ptr<std::vector<std::string>> calls, bool* destroyed = nullptr)
      : calls_(std::move(calls)), destroyed_(destroyed) {}
  ~RecordingObserver() override {
    if (destroyed_) *destroyed_ = true;
  }

  void onMonitorInfoXMLChange(char const* s, char const* p) override { add("MonitorInfoXMLChange", s, p); }
  void onAssetInfoChange(char const* s, char const* p, char const* a) override { add("AssetInfoChange", s, p, a); }
  void onWillPreProcessExecute(char const* s, char const* p) override { add("WillPreProcessExecute", s, p); }
  void onPreProcessExecute(char const* s, char const* p, int r) override {
    add("PreProcessExecute", s, p, std::to_string(r));
  }
  void onWillPostProcessExecute(char const* s, char const* p) override { add("WillPostProcessExecute", s, p); }
  void onPostProcessExecute(char const* s, char const* p, int r, char const* info) override {
    add("PostProcessExecute", s, p, std::to_string(r) + " " + info);
  }
  void onCancelExecute(char const* s, char const* p, char const* info) override { add("CancelExecute", s, p, info); }
  void onMonitorColorModeChange(char const* s, char const* p, int mode) override {
    add("MonitorColorModeChange", s, p, std::to_string(mode));
  }
  void onApplicationChangeProfile(char const* s, char const* p, char const* path, int r) override {
    add("ApplicationChangeProfile", s, p, std::string(path) + " " + std::to_string(r));
  }
  void onProfileMatching(char const* s, char const* p, bool m) override { add("ProfileMatching", s, p, m ? "1" : "0"); }
  void onSignalMatching(char const* s, char const* p, bool a, bool b, bool c) override {
    add("SignalMatching", s, p, std::string(a ? "1" : "0") + (b ? "1" : "0") + (c ? "1" : "0"));
  }
  void onInitialProcess() override { add("InitialProcess", "", ""); }

  // A copy of what recorders have written into `calls`, for a reader while
  // the agent's thread may still be recording.
  static std::vector<std::string> snapshot(std::vector<std::string> const& calls) {
    std::lock_guard lock(mutex());
    return calls;
  }

private:
  // One for every recorder: the lists they write into outlive them.
  static std::mutex& mutex() {
    static std::mutex shared;
    return shared;
  }
  void add(std::string const& what, char const* s, char const* p, std::string const& rest = {}) {
    std::string line = what + " " + s + " " + p;
    if (!rest.empty()) line += " " + rest;
    std::lock_guard lock(mutex());
    calls_->push_back(line);
  }
  std::shared_ptr<std::vector<std::string>> calls_;
  bool* destroyed_;
};

}  // namespace tw::netagent::testing
