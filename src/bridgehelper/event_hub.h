// The list of event callbacks behind the BridgeHelper exports: one entry per
// user pointer, in registration order. Thread-safe under one recursive lock,
// held for the whole of a dispatch so dispatches never interleave.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace bridgehelper {

using EventCallback = void (*)(char const* type, char const* data, void* user);

class EventHub {
public:
    void add(EventCallback callback, void* user);
    void remove(void* user);
    void removeAll();
    // Null texts are passed on as empty texts. Callbacks may change the list:
    // the dispatch walks a snapshot and skips entries removed meanwhile; entries
    // added meanwhile wait for the next dispatch.
    void dispatch(char const* type, char const* data);
    size_t size();

private:
    struct Entry {
        EventCallback callback;
        void* user;
        bool removed = false;
    };
    std::recursive_mutex lock_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace bridgehelper
