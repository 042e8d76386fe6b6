/*
 * Keeps the newest records in a ring where the record numbered seq lives in slot seq % size. The
 * counter is the number that the next record will get, and a reader's own position is compared
 * with it to find what is new and what was lost. The private firstHeld and copyRange take no lock
 * and rely on their callers holding it.
 */
#include "log_record_pool.h"

#include <algorithm>
#include <cstring>
#include <utility>

using PoolLock = std::lock_guard<std::mutex>;

// At least one slot, since slots are found by a remainder and a size of zero would divide by zero.
LogRecordPool::LogRecordPool(uint32_t size) : ring_(std::max<uint32_t>(size, 1)) {}

LogRecordPool::~LogRecordPool() = default;

void LogRecordPool::store(LogRecord& record) {
    record.vacant = 0;
    PoolLock l(lock_);
    LogRecord& slot = ring_[counter_ % ring_.size()];
    ++counter_;
    std::swap(slot, record);
}

void LogRecordPool::store(const char* dateTime, int32_t level, uint32_t threadId, const char* module,
                          const char* message) {
    PoolLock l(lock_);
    LogRecord& slot = ring_[counter_ % ring_.size()];
    ++counter_;
    slot.vacant = 0;
    std::strncpy(slot.dateTime, dateTime, sizeof slot.dateTime - 1);
    slot.dateTime[sizeof slot.dateTime - 1] = '\0';
    slot.level = level;
    slot.threadId = threadId;
    slot.module.assign(module);
    slot.message.assign(message);
}

uint64_t LogRecordPool::firstHeld(uint64_t from) const {
    const uint64_t n = ring_.size();
    // With 25 records stored in a ring of 10, numbers 15 to 24 are left.
    const uint64_t oldest = counter_ > n ? counter_ - n : 0;
    return std::max(from, oldest);
}

void LogRecordPool::copyRange(uint64_t first, std::vector<LogRecord>& out) const {
    const uint64_t n = ring_.size();
    std::size_t used = 0;
    // Sized for the whole range first; elements already in out keep their text storage for the
    // copies.
    out.resize(static_cast<std::size_t>(counter_ - first));
    for (uint64_t seq = first; seq < counter_; ++seq) {
        const LogRecord& r = ring_[seq % n];
        if (r.vacant) continue;  // left empty by an enlarged ring
        out[used++] = r;
    }
    out.resize(used);
}

uint64_t LogRecordPool::take(uint64_t& position, std::vector<LogRecord>& out) {
    PoolLock l(lock_);
    if (position > counter_) position = counter_;
    const uint64_t first = firstHeld(position);
    const uint64_t lost = first - position;
    copyRange(first, out);
    position = counter_;
    return lost;
}

void LogRecordPool::snapshot(std::vector<LogRecord>& out) {
    PoolLock l(lock_);
    copyRange(firstHeld(0), out);
}

void LogRecordPool::resize(uint32_t size) {
    if (size == 0) return;
    PoolLock l(lock_);
    if (size == ring_.size()) return;
    const uint64_t oldSize = ring_.size();
    const uint64_t keep = std::min<uint64_t>({counter_, oldSize, size});
    std::vector<LogRecord> ring(size);
    // Each record moves to the slot its number has in the new ring: going from 8 to 4 with a
    // counter of 10, numbers 6 to 9 land in slots 2, 3, 0 and 1.
    for (uint64_t seq = counter_ - keep; seq < counter_; ++seq)
        ring[seq % size] = std::move(ring_[seq % oldSize]);
    ring_.swap(ring);
}

uint64_t LogRecordPool::counter() {
    PoolLock l(lock_);
    return counter_;
}

uint32_t LogRecordPool::size() {
    PoolLock l(lock_);
    return static_cast<uint32_t>(ring_.size());
}
