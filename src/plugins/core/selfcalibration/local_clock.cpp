/*
 * Gives the local time from a replacement function when one is set, else from the system clock.
 * The replacement is shared by the whole process and guarded by one mutex.
 */
#include "selfcalibration/local_clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace tw7 {
namespace {

std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

std::function<DateTimeRecord()>& override() {
    static std::function<DateTimeRecord()> clock;
    return clock;
}

DateTimeRecord systemNow() {
    auto const now = std::chrono::system_clock::now();
    std::time_t const seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // The C library counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            local.tm_sec, static_cast<int32_t>(ms)};
}

}  // namespace

DateTimeRecord localNow() {
    // Copied under the lock but called after its release, so a replacement may itself set the
    // clock without deadlock.
    std::function<DateTimeRecord()> clock;
    {
        std::lock_guard lock(clockMutex());
        clock = override();
    }
    return clock ? clock() : systemNow();
}

void setLocalClockForTesting(std::function<DateTimeRecord()> clock) {
    std::lock_guard lock(clockMutex());
    override() = std::move(clock);
}

}  // namespace tw7
