#include "response_store.h"

#include <algorithm>
#include <cstring>

namespace bridgehelper {

uint32_t IdCounter::next() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return ++last_;  // unsigned: 4294967295 + 1 is 0
}

void ResponseStore::set(uint32_t id, int32_t status, char const* text) {
    // Copy before locking: the text may be large, the lock is shared.
    Answer answer{status, text ? std::string(text) : std::string()};
    std::lock_guard<std::recursive_mutex> guard(lock_);
    answers_.insert_or_assign(id, std::move(answer));
}

int32_t ResponseStore::get(uint32_t id, char* buffer, size_t* length) {
    if (!length)
        return kNoAnswer;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = answers_.find(id);
    if (it == answers_.end())
        return kNoAnswer;
    int32_t const status = it->second.status;
    std::string const& text = it->second.text;
    if (!buffer) {
        *length = text.size() + 1;
        return status;
    }
    if (*length != 0) {
        size_t const n = std::min(text.size() + 1, *length);
        std::memcpy(buffer, text.data(), n - 1);
        buffer[n - 1] = '\0';
    }
    answers_.erase(it);
    return status;
}

size_t ResponseStore::size() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return answers_.size();
}

}  // namespace bridgehelper
