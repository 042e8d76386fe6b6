// The sync plug-in's requests on one monitor run one at a time in this
// process: a PUT's slot writes never interleave with another PUT's, and a GET
// never reads a document half-way through a write.
#pragma once

#include <string>
#include <utility>

namespace tw7::sync_adjust_info {

// Holds the monitor's request mutex from construction to destruction.
class MonitorRequestLock {
public:
    MonitorRequestLock(std::string const& product, std::string const& serial);
    ~MonitorRequestLock();
    MonitorRequestLock(MonitorRequestLock const&) = delete;
    MonitorRequestLock& operator=(MonitorRequestLock const&) = delete;

private:
    std::pair<std::string, std::string> key_;  // product, serial
};

}  // namespace tw7::sync_adjust_info
