// Whether a job's run is still to start, running or has returned, and whether
// a cancel came. A cancel before the start keeps the run from starting; one
// after it returned has nothing left to stop. The caller's stop runs under the
// gate's lock, so the run can neither start nor end while it is being stopped.
#pragma once

#include <mutex>

namespace brioche {

class RunGate {
 public:
  enum class Phase { Registered, Running, Returned };

  // Marks the cancel and calls stop(phase) unless the run has returned;
  // answers whether it had not.
  template <class Stop>
  bool cancel(Stop&& stop) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (phase_ == Phase::Returned) return false;
    cancelled_ = true;
    stop(phase_);
    return true;
  }
  // False, and the run counts as returned, when a cancel came first.
  bool begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    phase_ = cancelled_ ? Phase::Returned : Phase::Running;
    return phase_ == Phase::Running;
  }
  void end() {
    std::lock_guard<std::mutex> lock(mutex_);
    phase_ = Phase::Returned;
  }
  bool cancelled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
  }

 private:
  mutable std::mutex mutex_;
  Phase phase_ = Phase::Registered;
  bool cancelled_ = false;
};

}  // namespace brioche
