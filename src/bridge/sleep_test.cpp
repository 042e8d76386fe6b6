/*
 * Checks the environment's time factor and the sliced, cancellable sleep that uses it. Most of
 * these tests set the factor to 0, which skips the real waiting but keeps the slicing, so counting
 * the calls to the cancel check shows how many slices ran.
 */
#include "bridge/sleep.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using std::chrono::milliseconds;

// Sets TINTWISE_TIME_SCALE for one test and puts the old value back.
class TimeScale {
 public:
  explicit TimeScale(char const* value) {
    // Stays empty when the variable was unset, which the destructor must tell apart from one set
    // to "".
    if (char const* old = std::getenv("TINTWISE_TIME_SCALE")) m_old = old;
    if (value)
      setenv("TINTWISE_TIME_SCALE", value, 1);
    else
      unsetenv("TINTWISE_TIME_SCALE");
  }
  ~TimeScale() {
    if (m_old)
      setenv("TINTWISE_TIME_SCALE", m_old->c_str(), 1);
    else
      unsetenv("TINTWISE_TIME_SCALE");
  }

 private:
  std::optional<std::string> m_old;
};

TEST(ScaledSleep, ScaleComesFromTheEnvironmentAndFallsBackToOne) {
  struct Case {
    char const* value;
    double scale;
  } const cases[] = {
      {nullptr, 1}, {"", 1}, {"0", 0}, {"0.25", 0.25}, {"3", 3},
      {"fast", 1}, {"0.5x", 1}, {"-1", 1}, {"nan", 1}, {"inf", 1},
  };
  for (auto const& c : cases) {
    // Built anew for each case, so the old value is back before the next one is set.
    TimeScale scale(c.value);
    EXPECT_EQ(brioche::timeScale(), c.scale) << (c.value ? c.value : "(unset)");
  }
}

TEST(ScaledSleep, CancelIsCheckedEverySliceEvenWhenWaitsAreSkipped) {
  TimeScale scale("0");
  int checks = 0;
  EXPECT_TRUE(brioche::scaledSleep(milliseconds(1000), [&] { return ++checks > 100; }));
  EXPECT_EQ(checks, 10);

  checks = 0;
  // Six slices are due, but the third check cancels.
  EXPECT_FALSE(brioche::scaledSleep(milliseconds(6000), [&] { return ++checks == 3; }, milliseconds(1000)));
  EXPECT_EQ(checks, 3);

  checks = 0;
  EXPECT_TRUE(brioche::scaledSleep(milliseconds(250), [&] { return ++checks > 100; }));
  EXPECT_EQ(checks, 3);  // 100 + 100 + 50
}

TEST(ScaledSleep, ZeroWaitStillAsksOnceAndNoCheckIsFine) {
  TimeScale scale("0");
  int checks = 0;
  EXPECT_FALSE(brioche::scaledSleep(milliseconds(0), [&] { return ++checks > 0; }));
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(brioche::scaledSleep(milliseconds(500)));
  // A zero slice must turn into one whole wait.
  EXPECT_TRUE(brioche::scaledSleep(milliseconds(500), {}, milliseconds(0)));
}

}  // namespace
