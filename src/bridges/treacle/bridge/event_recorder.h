// Test support: the events dispatched through the bridge helper while the
// recorder lives, in order, as (type, text) pairs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridge/test_library.h"

namespace treacle_test {

class EventRecorder {
 public:
  using Event = std::pair<std::string, std::string>;
  EventRecorder() {
    auto add = Library::instance().helperFn<void (*)(void (*)(char const*, char const*, void*), void*)>(
        "BridgeHelperAddEventCallback");
    add(&EventRecorder::record, this);
  }
  ~EventRecorder() { Library::instance().helperFn<void (*)(void*)>("BridgeHelperRemoveEventCallback")(this); }

  std::vector<Event> const& events() const { return events_; }
  // Events of one type, as texts.
  std::vector<std::string> of(std::string const& type) const {
    std::vector<std::string> texts;
    for (auto const& event : events_)
      if (event.first == type) texts.push_back(event.second);
    return texts;
  }
  void clear() { events_.clear(); }

 private:
  static void record(char const* type, char const* data, void* user) {
    static_cast<EventRecorder*>(user)->events_.emplace_back(type, data);
  }
  std::vector<Event> events_;
};

}  // namespace treacle_test
