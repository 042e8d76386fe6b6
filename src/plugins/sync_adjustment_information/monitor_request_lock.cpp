#include "monitor_request_lock.h"

#include <map>
#include <mutex>

namespace tw7::sync_adjust_info {

namespace {

struct Entry {
    std::mutex mutex;
    int users = 0;  // holders and waiters, counted under the table's mutex
};

// An entry lives while someone holds or waits for it, so serials named once
// leave nothing behind. Map nodes keep their address while others come and go.
struct Table {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Entry> entries;
};

Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

MonitorRequestLock::MonitorRequestLock(std::string const& product, std::string const& serial)
    : key_(product, serial) {
    Table& t = table();
    Entry* entry = nullptr;
    {
        std::lock_guard<std::mutex> hold(t.mutex);
        entry = &t.entries[key_];
        ++entry->users;
    }
    entry->mutex.lock();
}

MonitorRequestLock::~MonitorRequestLock() {
    Table& t = table();
    std::lock_guard<std::mutex> hold(t.mutex);
    auto const it = t.entries.find(key_);
    it->second.mutex.unlock();
    if (--it->second.users == 0) t.entries.erase(it);
}

}  // namespace tw7::sync_adjust_info
