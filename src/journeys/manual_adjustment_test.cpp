// After a gamma 2.2 calibration the user asks for an L* tone curve: the
// manual adjustment corrects the front LUT by measurement, and the greys then
// sit on the L* curve.
#include <gtest/gtest.h>

#include <cmath>

#include "journey.h"

namespace {

using journey::Answer;

constexpr char kTarget[] = R"({"brightness":{"type":"value","value":120},
    "whitePoint":{"x":0.3127,"y":0.3290},"gamma":{"type":"value","value":2.2}})";

// CIE lightness of a luminance relative to the white's.
double lightness(double relative) {
  return relative > 216.0 / 24389 ? 116 * std::cbrt(relative) - 16 : 24389.0 / 27 * relative;
}

TEST(Journey, ManualAdjustmentToLStar) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  std::string const sensor = journey::openColorimeter(p);
  ASSERT_FALSE(sensor.empty());
  ASSERT_EQ(journey::calibrate(p, sensor, kTarget).status, 200);
  std::vector<double> const calibrated = journey::setting("frontLUT");
  std::vector<double> const hue = journey::setting("sixColorsHue2");

  Answer const run = p.monitor("libtw7ManualAdjustment_x64.so", "Monitor_ManualAdjustment", "PUT",
                               R"({"sensorID":")" + sensor + R"(","correctionType":"NoCorrection",)" +
                                   R"("adjustmentColorDepth":8,"gamma":{"type":"LStar"},"calibrationPolicy":"Standard"})");
  ASSERT_EQ(run.status, 200) << run.text;
  EXPECT_EQ(run.value()["type"].toString(), "Calibration") << run.text;
  EXPECT_FALSE(run.value()["measurementData"].size() == 0) << run.text;

  // The corrected LUT stays on the monitor; the six colours are as they were.
  EXPECT_NE(journey::setting("frontLUT"), calibrated);
  EXPECT_EQ(journey::setting("sixColorsHue2"), hue);

  journey::Xyz const white = journey::measurePatch(p, sensor, 1, 1, 1);
  journey::Xyz const black = journey::measurePatch(p, sensor, 0, 0, 0);
  double const blackL = lightness(black.Y / white.Y);
  for (double level : {0.25, 0.5, 0.75}) {
    journey::Xyz const grey = journey::measurePatch(p, sensor, level, level, level);
    double const goal = blackL + (100 - blackL) * level;
    EXPECT_NEAR(lightness(grey.Y / white.Y), goal, 1.5) << "grey " << level;
  }
  EXPECT_NEAR(white.Y, 120, 120 * 0.03) << "the white is the calibration's";
}

}  // namespace
