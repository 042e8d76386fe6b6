#include "lock_registry.h"

#include <vector>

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
}  // namespace

std::string mutexName(Key const& key, Kind kind) {
    return std::string("Global\\MIRELO.") + key.first + "." + key.second + "." + kindWord(kind);
}

CLockControl::~CLockControl() {
    // Held locks stay held by their threads: their handles are kept for the
    // life of the process instead of being closed, which would free them.
    static std::mutex orphansLock;
    static auto* orphans = new std::vector<std::unique_ptr<MutexHandle>>();
    std::lock_guard<std::mutex> guard(orphansLock);
    for (auto& map : maps_)
        for (auto& [key, control] : map) {
            std::lock_guard<std::mutex> held(control->guard);
            for (auto& handle : control->held) orphans->push_back(std::move(handle));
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
    if (result == WaitResult::Acquired) {
        std::lock_guard<std::mutex> guard(ctl->guard);
        ctl->held.push_back(std::move(handle));
    }
    return result;
}

bool CLockControl::release(Key const& key, Kind kind) {
    auto ctl = control(key, kind, false);
    if (!ctl) return false;
    std::lock_guard<std::mutex> guard(ctl->guard);
    if (ctl->held.empty() || !ctl->held.front()->release()) return false;
    ctl->held.pop_front();
    return true;
}

}  // namespace mmlock
