// The identifier counter and the answer table behind the BridgeHelper exports.
// Thread-safe: each holds its own recursive lock only for one counter step or
// one table operation. The exports use one process-wide instance of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace bridgehelper {

class IdCounter {
public:
    // `last` is the value before the first identifier handed out.
    explicit IdCounter(uint32_t last = 0) : last_(last) {}
    uint32_t next();  // wraps after 4294967295 to 0

private:
    std::recursive_mutex lock_;
    uint32_t last_;
};

class ResponseStore {
public:
    static constexpr int32_t kNoAnswer = 500;

    // Stores (or replaces) the answer; a null text is stored as the empty text.
    void set(uint32_t id, int32_t status, char const* text);
    // The two-phase read of the header bridge_helper.h.
    int32_t get(uint32_t id, char* buffer, size_t* length);
    size_t size();

private:
    struct Answer {
        int32_t status;
        std::string text;
    };
    std::recursive_mutex lock_;
    std::map<uint32_t, Answer> answers_;
};

}  // namespace bridgehelper
