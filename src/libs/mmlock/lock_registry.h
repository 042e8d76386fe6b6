// The process's lock registry: per monitor key and lock kind, the handles that
// this process's locks acquired and has not released yet, oldest first.
// Thread-safe: any thread may lock and unlock at once.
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
    bool release(Key const& key, Kind kind);

private:
    std::shared_ptr<CMutexControl> control(Key const& key, Kind kind, bool create);

    std::mutex mapsLock_;
    std::map<Key, std::shared_ptr<CMutexControl>> maps_[3];
};

// "Global\\MIRELO.<product>.<serial>.<Order|Short|Long>"
std::string mutexName(Key const& key, Kind kind);

}  // namespace mmlock
