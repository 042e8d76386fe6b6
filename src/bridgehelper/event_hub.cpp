/*
 * Keeps the callback list and calls its entries in order, all under one lock that a callback can
 * take again on the same thread. Removing an entry both marks it and erases it, because a running
 * dispatch still holds it in its own copy of the list.
 */
#include "event_hub.h"

#include <algorithm>

namespace bridgehelper {

void EventHub::add(EventCallback callback, void* user) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& entry : entries_) {
        if (entry->user == user) {
            entry->callback = callback;  // keeps its place in the order
            return;
        }
    }
    entries_.push_back(std::make_shared<Entry>(Entry{callback, user}));
}

void EventHub::remove(void* user) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [user](auto const& entry) { return entry->user == user; });
    if (it == entries_.end())
        return;
    (*it)->removed = true;  // a dispatch in progress must not call it any more
    entries_.erase(it);
}

void EventHub::removeAll() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& entry : entries_)
        entry->removed = true;
    entries_.clear();
}

void EventHub::dispatch(char const* type, char const* data) {
    if (!type)
        type = "";
    if (!data)
        data = "";
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Copies the pointers, not the entries: a removal or a replaced callback still shows here,
    // while additions and erasures in entries_ can't upset the loop.
    auto const snapshot = entries_;
    for (auto const& entry : snapshot) {
        if (!entry->removed && entry->callback)
            entry->callback(type, data, entry->user);
    }
}

size_t EventHub::size() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return entries_.size();
}

}  // namespace bridgehelper
