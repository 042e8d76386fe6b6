// The one worker thread of libsemolina's change handling: jobs run in the
// order they fall due (the delays of device and screen updates, time-scaled),
// never two at once. Started on first use; stop() drops what has not started,
// waits for a running job, and the next post starts it again.
#pragma once

#include <chrono>
#include <functional>

namespace brioche::notification {

// Runs `job` on the worker after `nominal` (times TINTWISE_TIME_SCALE).
void postDelayed(std::chrono::milliseconds nominal, std::function<void()> job);
void stopWorker();

}  // namespace brioche::notification
