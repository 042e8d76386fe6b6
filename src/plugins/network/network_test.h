// What the network plug-in's tests share: the share's world with the data
// folder (and so the agent folder) in a temporary folder, resource calls with the four request
// texts as the shell makes them, and the page events the bridge helper
// raises.
#pragma once

#include <bridgehelper/bridge_helper.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "agent_paths.h"
#include "bridge/bridge_template.h"
#include "pocketjson/parser.h"
#include "monitor/monitor_test.h"
#include "twtest/bridge_call.h"
#include "twtest/plugin_answer.h"
#include "twtest/twtest.h"

namespace network_test {

using pocketjson::Value;

using twtest::compact;
using Answer = twtest::PluginAnswer;

inline Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

template <class Resource>
Answer call(char const* method, std::string const& data = "", std::string const& query = "{}") {
    std::string const settings = twtest::bridge_settings(method);
    auto id = bridge_call<Resource>(settings.c_str(), "{}", query.c_str(), data.c_str());
    auto raw = twtest::bridge_collect(BridgeHelperGetResponse, id);
    return {raw.status, parse(raw.text), raw.text};
}

struct Event {
    std::string type;
    Value data;
};

// Collects every page event while it lives.
class EventCatcher {
public:
    EventCatcher() { BridgeHelperAddEventCallback(&EventCatcher::received, this); }
    ~EventCatcher() { BridgeHelperRemoveEventCallback(this); }
    EventCatcher(EventCatcher const&) = delete;
    EventCatcher& operator=(EventCatcher const&) = delete;

    std::vector<Event> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    // The first event of that type, waiting for it up to the time.
    bool waitFor(std::string const& type, Event& out, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] {
            for (auto const& e : events_)
                if (e.type == type) {
                    out = e;
                    return true;
                }
            return false;
        });
    }

private:
    static void received(char const* type, char const* data, void* user) {
        auto* self = static_cast<EventCatcher*>(user);
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->events_.push_back({type, parse(data)});
        self->changed_.notify_all();
    }
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

// The share's world of monitors, the machine-wide data folder in a
// temporary folder, and the agent folder made.
class NetworkWorld : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        std::error_code ec;
        std::filesystem::remove_all(agentFolder(), ec);
        std::filesystem::create_directories(agentFolder());
    }
    static std::string agentFolder() { return tw7::network::agentFolder().string(); }
    static std::string agentFile(char const* name) { return tw7::network::agentFile(name).string(); }
};

}  // namespace network_test
