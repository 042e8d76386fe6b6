// The gamut correction step and the border rule that moves unreachable
// target primaries onto the measured gamut.
#include <gtest/gtest.h>

#include <cmath>

#include "gamut_point.h"
#include "logic.h"

namespace {

colour xyY(double x, double y, double Y) {
  colour c{};
  c.x = x;
  c.y = y;
  c.Y = Y;
  Colour_Yxy2XZ(&c, &c);
  return c;
}

PrimaryColours panel() {
  PrimaryColours p{};
  p.red = xyY(0.68, 0.32, 25);
  p.green = xyY(0.265, 0.69, 70);
  p.blue = xyY(0.15, 0.06, 5);
  p.white = xyY(0.3127, 0.329, 100);
  return p;
}

TEST(GamutCorrection, ColumnsStayNonNegativeAndWhiteIsKept) {
  MCCalibrationModeCalibrator cal("s", "p", nullptr, 0);
  cal.working = panel();
  tw7::Matrix S = tw7::Matrix::identity(3);
  colour reading = cal.working.green;
  colour target = xyY(0.30, 0.60, reading.Y);
  for (int round = 0; round < 5; ++round) {
    if (Logic::gamutCorrectionStep(cal, 1, target, reading, S)) break;
    for (int r = 0; r < 3; ++r) {
      double sum = S(r, 0) + S(r, 1) + S(r, 2);
      EXPECT_NEAR(sum, 1.0, 1e-12) << round;
      for (int col = 0; col < 3; ++col) EXPECT_GE(S(r, col), 0.0);
    }
  }
}

TEST(GamutBorderRule, InsideStaysBeyondAnEdgeProjectsBeyondAVertexSnaps) {
  MCGamut g{};
  g.red = xyY(0.68, 0.32, 1);
  g.green = xyY(0.265, 0.69, 1);
  g.blue = xyY(0.15, 0.06, 1);
  struct Case {
    double x, y, ex, ey;
  };
  // The green-blue edge runs from (0.265, 0.69) to (0.15, 0.06): the foot of
  // (0.1, 0.4) on it is computed by hand below.
  double dx = 0.15 - 0.265, dy = 0.06 - 0.69;
  double u = ((0.1 - 0.265) * dx + (0.4 - 0.69) * dy) / (dx * dx + dy * dy);
  Case const cases[] = {
      {0.3127, 0.329, 0.3127, 0.329},                       // inside
      {0.1, 0.4, 0.265 + u * dx, 0.69 + u * dy},            // beyond green-blue
      {0.75, 0.25, 0.68, 0.32},                             // beyond the red corner
      {0.10, 0.01, 0.15, 0.06},                             // beyond the blue corner
  };
  for (Case const& c : cases) {
    colour t = xyY(c.x, c.y, 50);
    colour m = recalcGamutTargetPoint(t, g);
    EXPECT_NEAR(m.x, c.ex, 1e-12) << c.x << "," << c.y;
    EXPECT_NEAR(m.y, c.ey, 1e-12) << c.x << "," << c.y;
    EXPECT_EQ(m.Y, 0.0);  // only the point is answered
  }
}

}  // namespace
