// The one timed wait of device flows (calibration steps, settling, retries):
// the nominal time scaled by TINTWISE_TIME_SCALE (default 1; 0 skips the
// waits), so a test runs a whole calibration in seconds. Any thread.
#pragma once

#include <chrono>
#include <functional>

namespace brioche {

// The scale as the environment gives it now: a finite number of at least 0;
// anything else (unset, empty, not a number, negative) gives 1.
double timeScale();

// Waits nominal x timeScale(). A cancel check is asked before each slice of
// nominal time, so a long wait checks as often at every scale, 0 included;
// answers false as soon as it says cancel, true once the whole wait is done.
bool scaledSleep(std::chrono::milliseconds nominal, std::function<bool()> const& cancelled = {},
                 std::chrono::milliseconds slice = std::chrono::milliseconds(100));

}  // namespace brioche
