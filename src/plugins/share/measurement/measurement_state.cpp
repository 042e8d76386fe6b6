/*
 * Guards a measuring run's flag word with one mutex and builds the cancellable waits on it. Each
 * setter changes its own bit and leaves the other as it was; the waits poll the canceling bit
 * between short sleeps.
 */
#include "measurement/measurement_state.h"

#include "bridge/sleep.h"

namespace tw7 {

uint32_t MeasurementState::flags() const {
    std::lock_guard guard(m_lock);
    return m_flags;
}

void MeasurementState::setRunning() {
    std::lock_guard guard(m_lock);
    m_flags |= kRunning;
}

void MeasurementState::clearRunning() {
    std::lock_guard guard(m_lock);
    m_flags &= ~kRunning;
}

void MeasurementState::cancel() {
    std::lock_guard guard(m_lock);
    m_flags |= kCanceling;
}

void MeasurementState::clearCanceling() {
    std::lock_guard guard(m_lock);
    m_flags &= ~kCanceling;
}

int32_t waitUnlessCanceled(MeasurementState const& state, std::chrono::milliseconds total) {
    using std::chrono::milliseconds;
    milliseconds const step(100);
    int64_t const steps = total.count() / step.count();
    for (int64_t i = 0; i < steps; ++i) {
        brioche::scaledSleep(step);
        if (state.canceling()) return kMmCanceled;
    }
    // The remainder: 250 ms gives two full steps above and 50 ms here, while an exact multiple
    // leaves 0.
    brioche::scaledSleep(total - step * steps);
    return state.canceling() ? kMmCanceled : 0;
}

int32_t waitUnlessCanceled(MeasurementState const& state) {
    return waitUnlessCanceled(state, std::chrono::milliseconds(10000));
}

}  // namespace tw7
