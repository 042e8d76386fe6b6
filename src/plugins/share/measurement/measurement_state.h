// The flag word of a measuring run: bit 0 "running", bit 1 "canceling",
// each access under the word's own lock. The run's thread reads it between
// steps and during its waits; a cancel request sets bit 1 from another
// thread. No other work is ever done under the lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace tw7 {

// Device status codes the measuring runs test for.
inline constexpr int32_t kMmFailed = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kMmInvalidArgument = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t kMmUnknown = static_cast<int32_t>(0x80000006u);
inline constexpr int32_t kMmUnsupported = static_cast<int32_t>(0x80000007u);
inline constexpr int32_t kMmCanceled = static_cast<int32_t>(0x8000000Cu);
inline constexpr int32_t kMmPrecondition = static_cast<int32_t>(0x80000015u);
inline constexpr int32_t kMmLowLuminance = static_cast<int32_t>(0x80000020u);
inline constexpr int32_t kMmSensorPosition = static_cast<int32_t>(0x80010004u);

// A device call's result as the runs read it: "Unknown." counts as success.
inline bool mmSucceeded(int32_t code) { return code >= 0 || code == kMmUnknown; }

class MeasurementState {
public:
    static constexpr uint32_t kRunning = 1;
    static constexpr uint32_t kCanceling = 2;

    uint32_t flags() const;
    bool canceling() const { return (flags() & kCanceling) != 0; }
    bool running() const { return (flags() & kRunning) != 0; }
    void setRunning();
    void clearRunning();
    void cancel();
    void clearCanceling();

private:
    mutable std::mutex m_lock;
    uint32_t m_flags = 0;
};

// 100 sleeps of 100 ms, the bit read after each and once more at the end:
// 0x8000000C as soon as a cancel is seen, else 0 (about 10 s).
int32_t waitUnlessCanceled(MeasurementState const& state);
// The same over another nominal time, in 100 ms steps.
int32_t waitUnlessCanceled(MeasurementState const& state, std::chrono::milliseconds total);

}  // namespace tw7
