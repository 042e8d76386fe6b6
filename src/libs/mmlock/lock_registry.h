// The process's lock registry: per monitor key and lock kind, the handles that
// this process's locks acquired and has not released yet, oldest first.
// Thread-safe: any thread may lock and unlock at once. Handles whose owner
// thread ended are dropped as they are met.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "named_mutex.h"

namespace mmlock {

enum class Kind { Order, Short, Long };

using Key = std::pair<std::string, std::string>;  // product, serial

struct CMutexControl {
    virtual ~CMutexControl() = default;
    std::mutex guard;  // orders an unlock's removal before a later lock's append
    std::deque<std::unique_ptr<MutexHandle>> held;
};

class CLockControl {
public:
    virtual ~CLockControl();

    // Acquires the mutex of key and kind with a handle of its own.
    WaitResult acquire(Key const& key, Kind kind, bool wait);
    // Releases one acquisition through the oldest held handle; false when
    // nothing is held here or the calling thread does not own the mutex.
    // Also frees locks carried over from an earlier registry.
    bool release(Key const& key, Kind kind);
    // The process forgot this registry (MMLRelease): the locks held here, and
    // those that calls still running on it take later, are carried over.
    void retire();

private:
    std::shared_ptr<CMutexControl> control(Key const& key, Kind kind, bool create);
    void keep(std::shared_ptr<CMutexControl> const& ctl, Key const& key, Kind kind,
              std::unique_ptr<MutexHandle> handle);

    std::mutex mapsLock_;  // taken before the carried-over table and any guard
    bool retired_ = false;
    std::map<Key, std::shared_ptr<CMutexControl>> maps_[3];
};

// A registry that the process forgets while locks are still held (another
// user of the process called MMLRelease) hands them over, so that their
// holders' unlocks still free them, with a later registry or with none. This
// releases one of those; false when the calling thread holds none of key and
// kind.
bool releaseCarriedOver(Key const& key, Kind kind);

// "Global\\MIRELO.<product>.<serial>.<Order|Short|Long>"
std::string mutexName(Key const& key, Kind kind);

}  // namespace mmlock
