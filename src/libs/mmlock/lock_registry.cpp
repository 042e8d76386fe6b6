#include "lock_registry.h"

namespace mmlock {

namespace {

char const* kindWord(Kind kind) {
    switch (kind) {
        case Kind::Order: return "Order";
        case Kind::Short: return "Short";
        case Kind::Long: return "Long";
    }
    return "";
}

// Held locks of registries that have gone. Their handles stay open: closing
// them would free locks that their threads still hold. Made once and never
// destroyed, so an unlock late in an exit still finds it.
struct CarriedOver {
    std::mutex lock;  // taken before any control's guard
    std::map<Key, std::shared_ptr<CMutexControl>> maps[3];
};

CarriedOver& carriedOver() {
    static auto* carried = new CarriedOver();
    return *carried;
}

// Acquisitions whose thread ended were freed by that thread's end.
void dropEnded(std::deque<std::unique_ptr<MutexHandle>>& held) {
    std::erase_if(held, [](auto const& handle) { return !handle->stillHeld(); });
}

// Through the oldest handle still held; the caller holds the guard.
bool releaseOldest(std::deque<std::unique_ptr<MutexHandle>>& held) {
    dropEnded(held);
    if (held.empty() || !held.front()->release()) return false;
    held.pop_front();
    return true;
}

// The caller holds the table's lock.
void carryOver(CarriedOver& carried, Key const& key, Kind kind, std::unique_ptr<MutexHandle> handle) {
    auto& slot = carried.maps[static_cast<int>(kind)][key];
    if (!slot) slot = std::make_shared<CMutexControl>();
    std::lock_guard<std::mutex> guard(slot->guard);
    dropEnded(slot->held);
    slot->held.push_back(std::move(handle));
}

}  // namespace

bool releaseCarriedOver(Key const& key, Kind kind) {
    CarriedOver& carried = carriedOver();
    std::lock_guard<std::mutex> guard(carried.lock);
    auto& map = carried.maps[static_cast<int>(kind)];
    auto it = map.find(key);
    if (it == map.end()) return false;
    bool freed, empty;
    {
        std::lock_guard<std::mutex> held(it->second->guard);
        freed = releaseOldest(it->second->held);
        empty = it->second->held.empty();
    }
    if (empty) map.erase(it);
    return freed;
}

std::string mutexName(Key const& key, Kind kind) {
    return std::string("Global\\MIRELO.") + key.first + "." + key.second + "." + kindWord(kind);
}

// Also at the exit's destruction of a registry never released: closing the
// handles would free locks that their threads still hold.
CLockControl::~CLockControl() { retire(); }

void CLockControl::retire() {
    std::lock_guard<std::mutex> maps(mapsLock_);
    retired_ = true;
    CarriedOver& carried = carriedOver();
    std::lock_guard<std::mutex> guard(carried.lock);
    for (int kind = 0; kind < 3; ++kind)
        for (auto& [key, control] : maps_[kind]) {
            std::lock_guard<std::mutex> held(control->guard);
            dropEnded(control->held);
            for (auto& handle : control->held) carryOver(carried, key, static_cast<Kind>(kind), std::move(handle));
            control->held.clear();
        }
}

std::shared_ptr<CMutexControl> CLockControl::control(Key const& key, Kind kind, bool create) {
    std::lock_guard<std::mutex> guard(mapsLock_);
    auto& map = maps_[static_cast<int>(kind)];
    auto it = map.find(key);
    if (it != map.end()) return it->second;
    if (!create) return nullptr;
    return map.emplace(key, std::make_shared<CMutexControl>()).first->second;
}

WaitResult CLockControl::acquire(Key const& key, Kind kind, bool wait) {
    auto ctl = control(key, kind, true);
    auto handle = openNamedMutex(mutexName(key, kind));
    if (!handle) return WaitResult::Failed;
    WaitResult result = handle->acquire(wait);
    if (result == WaitResult::Acquired) keep(ctl, key, kind, std::move(handle));
    return result;
}

void CLockControl::keep(std::shared_ptr<CMutexControl> const& ctl, Key const& key, Kind kind,
                        std::unique_ptr<MutexHandle> handle) {
    std::lock_guard<std::mutex> maps(mapsLock_);
    if (retired_) {
        // A call that waited through MMLRelease: no later unlock looks here.
        CarriedOver& carried = carriedOver();
        std::lock_guard<std::mutex> guard(carried.lock);
        carryOver(carried, key, kind, std::move(handle));
        return;
    }
    std::lock_guard<std::mutex> guard(ctl->guard);
    dropEnded(ctl->held);
    ctl->held.push_back(std::move(handle));
}

bool CLockControl::release(Key const& key, Kind kind) {
    if (auto ctl = control(key, kind, false)) {
        std::lock_guard<std::mutex> guard(ctl->guard);
        if (releaseOldest(ctl->held)) return true;
    }
    return releaseCarriedOver(key, kind);
}

}  // namespace mmlock
