/*
 * Sleeps for a nominal time stretched or shrunk by a factor from the environment, in slices so
 * that a caller can cancel in between.
 */
#include "bridge/sleep.h"

#include <cmath>
#include <cstdlib>
#include <thread>

namespace brioche {

double timeScale() {
  char const* text = std::getenv("TINTWISE_TIME_SCALE");
  if (!text || !*text) return 1;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (*end != '\0' || !std::isfinite(v) || v < 0) return 1;
  return v;
}

bool scaledSleep(std::chrono::milliseconds nominal, std::function<bool()> const& cancelled,
                 std::chrono::milliseconds slice) {
  double const scale = timeScale();
  // Without this, left would never shrink and the loop would not end.
  if (slice <= std::chrono::milliseconds::zero()) slice = nominal;
  auto left = nominal;
  // The body runs before the test, so even a zero wait asks cancelled once.
  do {
    if (cancelled && cancelled()) return false;
    auto part = std::min(left, slice);
    if (scale > 0 && part > std::chrono::milliseconds::zero())
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(double(part.count()) * scale));
    left -= part;
  } while (left > std::chrono::milliseconds::zero());
  return true;
}

}  // namespace brioche
