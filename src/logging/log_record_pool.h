// LogRecordPool: the fixed ring of records between a logger's callers and
// its file writer. Records are numbered by a counter that never resets; a
// reader keeps the number of the next record it wants, so nothing is taken
// twice and records are lost only when the ring was overwritten first.
// Thread-safe: every operation takes the pool lock briefly.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "log_record.h"

class LogRecordPool {
public:
    explicit LogRecordPool(uint32_t size = 15000);
    ~LogRecordPool();
    LogRecordPool(const LogRecordPool&) = delete;
    LogRecordPool& operator=(const LogRecordPool&) = delete;

    // Stores `record` in the next slot by swapping, so the slot's text storage
    // comes back in `record` for the caller to reuse.
    void store(LogRecord& record);
    // Stores a record of these fields, the texts copied into the slot's own
    // storage, so a steady stream of records allocates nothing and a caller
    // needs no record of its own.
    void store(const char* dateTime, int32_t level, uint32_t threadId, const char* module, const char* message);

    // Copies the records numbered from `position` up to the newest into `out`
    // (oldest first, reusing its storage) and advances `position` past them.
    // Returns how many records since `position` had been overwritten.
    uint64_t take(uint64_t& position, std::vector<LogRecord>& out);

    // Copies every record still held, oldest first; changes no position.
    void snapshot(std::vector<LogRecord>& out);

    // Resizes the ring (0 is ignored), keeping the newest records at their
    // numbers so readers neither repeat nor skip any.
    void resize(uint32_t size);

    uint64_t counter();
    uint32_t size();

private:
    // Records [first, counter) that the ring still holds, given a reader at `from`.
    uint64_t firstHeld(uint64_t from) const;
    void copyRange(uint64_t first, std::vector<LogRecord>& out) const;

    uint64_t counter_ = 0;
    std::vector<LogRecord> ring_;
    // Held for a swap or a copy only. A plain futex lock: callers on many
    // threads contend on it, and it is never taken recursively.
    std::mutex lock_;
};
