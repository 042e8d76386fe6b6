// Calibrating the monitor with the colorimeter, then checking the result as a
// user would: white and a grey ramp measured through the sensor bridge.
#include <gtest/gtest.h>

#include <cmath>

#include "journey.h"

namespace {

using journey::Answer;

constexpr char kTarget120[] = R"({"brightness":{"type":"value","value":120},
    "whitePoint":{"x":0.3127,"y":0.3290},"gamma":{"type":"value","value":2.2}})";
constexpr char kTargetSrgb[] = R"({"brightness":{"type":"value","value":80},
    "whitePoint":{"x":0.3127,"y":0.3290},"gamma":{"type":"value","value":2.2},
    "gamut":{"red":{"x":0.64,"y":0.33},"green":{"x":0.30,"y":0.60},"blue":{"x":0.15,"y":0.06}},"clipping":true})";

// Both calibrations share one test and the second replaces the first, so the checks of the 120
// cd/m2 result have to stand before the sRGB run.
TEST(Journey, CalibrateTo120D65Gamma22AndToSrgb) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  std::string const sensor = journey::openColorimeter(p);
  ASSERT_FALSE(sensor.empty());
  auto measure = [&](double r, double g, double b) { return journey::measurePatch(p, sensor, r, g, b); };

  Answer const run = journey::calibrate(p, sensor, kTarget120);
  ASSERT_EQ(run.status, 200) << run.text;
  // The calibration's own figure gets 6 cd/m2 of room, the sensor reading below only 3.6, which is
  // 3 percent of 120.
  EXPECT_NEAR(run.value()["xyz"]["white"]["Y"].toDouble(0), 120, 6) << run.text;

  // What the calibration promised is what the sensor now reads.
  journey::Xyz const white = measure(1, 1, 1);
  journey::Xyz const black = measure(0, 0, 0);
  EXPECT_NEAR(white.Y, 120, 120 * 0.03);
  EXPECT_NEAR(white.x(), 0.3127, 0.005);
  EXPECT_NEAR(white.y(), 0.3290, 0.005);
  for (double level : {0.25, 0.5, 0.75}) {
    journey::Xyz const grey = measure(level, level, level);
    // Black is taken off both sides, since light left at black would lift the dark greys and make
    // the gamma come out too low.
    double const relative = (grey.Y - black.Y) / (white.Y - black.Y);
    // Gamma is log luminance over log level: at level 0.5 a relative luminance of 0.2176 gives
    // -1.525 / -0.693 = 2.2. Level 1 cannot serve here, as its logarithm is 0.
    EXPECT_NEAR(std::log(relative) / std::log(level), 2.2, 0.1) << "grey " << level;
    EXPECT_NEAR(grey.x(), 0.3127, 0.01) << "grey " << level;
    EXPECT_NEAR(grey.y(), 0.3290, 0.01) << "grey " << level;
  }
  // The result stays on the monitor: its own read-out agrees.
  std::vector<double> const brightness = journey::setting("brightness");
  // An empty list means the read failed, so this also guards the index below.
  ASSERT_EQ(brightness.size(), 1u);
  EXPECT_LT(brightness[0], 904) << "120 cd/m2 lies below the factory white";

  Answer const srgb = journey::calibrate(p, sensor, kTargetSrgb);
  ASSERT_EQ(srgb.status, 200) << srgb.text;
  journey::Xyz const srgbWhite = measure(1, 1, 1);
  EXPECT_NEAR(srgbWhite.Y, 80, 80 * 0.03);
  EXPECT_NEAR(srgbWhite.x(), 0.3127, 0.005);
  // Each row holds the colour to show, then the chromaticity expected of it, the same corners that
  // kTargetSrgb asks for.
  struct Primary {
    double r, g, b, x, y;
  } const primaries[] = {{1, 0, 0, 0.64, 0.33}, {0, 1, 0, 0.30, 0.60}, {0, 0, 1, 0.15, 0.06}};
  for (Primary const& c : primaries) {
    journey::Xyz const seen = measure(c.r, c.g, c.b);
    EXPECT_NEAR(seen.x(), c.x, 0.01) << c.r << c.g << c.b;
    EXPECT_NEAR(seen.y(), c.y, 0.01) << c.r << c.g << c.b;
  }
}

}  // namespace
