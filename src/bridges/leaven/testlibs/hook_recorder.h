// What the test hook plug-ins share: a log of every hook call (name, the
// arguments that matter, and whether the begin hook's context came back), a
// count per hook, and a callback the test runs from inside the begin hook.
// Each plug-in has its own recorder; every member takes the lock.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace twhook {

class Recorder {
 public:
  // The context the begin hook hands out; later hooks must get it back.
  void* context() { return &context_; }

  void record(std::string const& name, std::string const& detail, void* context) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_ += name + (detail.empty() ? "" : " " + detail) + (context == &context_ ? "" : " nocontext") + "\n";
    ++counts_[name];
  }
  // One line per call; valid until the next call of this function.
  char const* log() {
    std::lock_guard<std::mutex> lock(mutex_);
    published_ = log_;
    return published_.c_str();
  }
  uint32_t count(std::string const& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
  }
  void onBegin(void (*callback)(void*), void* user) {
    std::lock_guard<std::mutex> lock(mutex_);
    onBegin_ = callback;
    onBeginUser_ = user;
  }
  // Runs the test's callback outside the lock: it may call back into the plug-in.
  void runOnBegin() {
    void (*callback)(void*) = nullptr;
    void* user = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      callback = onBegin_;
      user = onBeginUser_;
    }
    if (callback) callback(user);
  }
  void reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
    counts_.clear();
    onBegin_ = nullptr;
    onBeginUser_ = nullptr;
  }

 private:
  std::mutex mutex_;
  std::string log_;
  std::string published_;
  std::map<std::string, uint32_t> counts_;
  void (*onBegin_)(void*) = nullptr;
  void* onBeginUser_ = nullptr;
  int context_ = 0;  // its address is the context
};

}  // namespace twhook
