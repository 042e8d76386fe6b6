/*
 * Checks the pool's numbering with records whose message is their own number, so plain lists of
 * integers show what was kept, lost or repeated. fill stores a run of them, numbers reads them
 * back from a take or snapshot, and range gives the expected run. The last test stores from
 * several threads instead and uses the messages to check order and wholeness.
 */
#include "log_record_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The runs must follow on from 0 in a fresh pool for a message to equal the pool's number of the
// record.
void fill(LogRecordPool& pool, int from, int to) {
    for (int i = from; i < to; ++i) {
        LogRecord r;
        r.level = 3;
        r.module = "m";
        r.message = std::to_string(i);
        pool.store(r);
    }
}

std::vector<int> numbers(const std::vector<LogRecord>& records) {
    std::vector<int> out;
    for (const LogRecord& r : records) out.push_back(std::stoi(r.message));
    return out;
}

std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
}

TEST(RecordPool, ReaderTakesEachRecordOnceAndLosesOnlyOverwrittenOnes) {
    struct Case {
        const char* what;
        int before;  // records logged and taken before
        int logged;  // records logged between the two takes
        std::vector<int> taken;
        uint64_t lost;
    } cases[] = {
        {"fewer than the ring", 0, 7, range(0, 7), 0},
        {"exactly one ring", 3, 10, range(3, 13), 0},
        {"wrapped range in one take", 7, 6, range(7, 13), 0},
        {"overflow keeps the newest ring", 0, 25, range(15, 25), 15},
        {"nothing new", 4, 0, {}, 0},
    };
    for (const Case& c : cases) {
        LogRecordPool pool(10);
        std::vector<LogRecord> out;
        uint64_t position = 0;
        fill(pool, 0, c.before);
        pool.take(position, out);
        fill(pool, c.before, c.before + c.logged);
        EXPECT_EQ(pool.take(position, out), c.lost) << c.what;
        EXPECT_EQ(numbers(out), c.taken) << c.what;
        EXPECT_EQ(position, pool.counter()) << c.what;
        // The take before left position at the counter, so a repeated one must find nothing and
        // clear what out still held.
        pool.take(position, out);
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(RecordPool, SnapshotIsOldestFirstAndMovesNoReader) {
    LogRecordPool pool(15000);
    std::vector<LogRecord> out;
    fill(pool, 0, 3);
    pool.snapshot(out);
    EXPECT_EQ(numbers(out), range(0, 3));

    fill(pool, 3, 15005);
    pool.snapshot(out);
    // 15005 records in 15000 slots overwrite numbers 0 to 4.
    ASSERT_EQ(out.size(), 15000u);
    EXPECT_EQ(out.front().message, "5");
    EXPECT_EQ(out.back().message, "15004");
    EXPECT_EQ(pool.counter(), 15005u);
}

TEST(RecordPool, ResizeKeepsNewestRecordsAtTheirNumbers) {
    struct Case {
        uint32_t newSize;
        std::vector<int> taken;  // reader had taken 0..5 of 0..9 on a ring of 8
    } cases[] = {
        {4, range(6, 10)},   // shrunk: the four newest survive
        {16, range(6, 10)},  // enlarged: nothing repeated, nothing skipped
        {0, range(6, 10)},   // ignored
    };
    for (const Case& c : cases) {
        LogRecordPool pool(8);
        std::vector<LogRecord> out;
        uint64_t position = 0;
        fill(pool, 0, 6);
        pool.take(position, out);
        fill(pool, 6, 10);
        // Ten records are stored and the reader stands at 6; the ring of 8 holds 2 to 9, so
        // shrinking to 4 drops only numbers already taken.
        pool.resize(c.newSize);
        pool.take(position, out);
        EXPECT_EQ(numbers(out), c.taken) << c.newSize;
        // Storing after the resize shows that new records go on with the same count in the new
        // ring.
        fill(pool, 10, 12);
        pool.take(position, out);
        EXPECT_EQ(numbers(out), range(10, 12)) << c.newSize;
    }
    LogRecordPool grown(4);
    std::vector<LogRecord> out;
    fill(grown, 0, 6);  // 2..5 held
    grown.resize(10);
    grown.snapshot(out);
    EXPECT_EQ(numbers(out), range(2, 6));  // vacant slots are not copied
}

TEST(RecordPool, ConcurrentStoresKeepEveryRecordWhole) {
    LogRecordPool pool(100000);
    constexpr int kThreads = 8, kEach = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pool, t] {
            // Reused after each store, which swaps the slot's former content into it; hence the
            // three fields are set anew every round.
            LogRecord r;
            for (int i = 0; i < kEach; ++i) {
                r.level = t;
                r.module = "thread" + std::to_string(t);
                r.message = std::to_string(t) + ":" + std::to_string(i);
                pool.store(r);
            }
        });
    for (auto& th : threads) th.join();
    std::vector<LogRecord> out;
    pool.snapshot(out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kThreads * kEach));
    // The next number expected from each thread. Threads may interleave, but one thread's records
    // keep their order, since a store gets its number under the lock.
    std::vector<int> next(kThreads, 0);
    for (const LogRecord& r : out) {
        ASSERT_EQ(r.module, "thread" + std::to_string(r.level));
        ASSERT_EQ(r.message, std::to_string(r.level) + ":" + std::to_string(next[r.level]++));
    }
}

}  // namespace
