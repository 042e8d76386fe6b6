// The black controllers and the reachable black.
#include <gtest/gtest.h>

#include <cmath>

#include "logic.h"

namespace {

// X and Z are filled in as well, because the code under test computes with XYZ and not just with
// xyY.
colour xyY(double x, double y, double Y) {
  colour c{};
  c.x = x;
  c.y = y;
  c.Y = Y;
  Colour_Yxy2XZ(&c, &c);
  return c;
}

TEST(BlackLevelController, DoneAtTargetCeilingOrFloor) {
  struct Case {
    char const* name;
    double target, Y, offset;
    bool done;
    // In the cases that are done this equals the starting offset, which checks that the controller
    // leaves it alone.
    double next;  // offset afterwards
  };
  double const q = 0.045 / 256;
  Case const cases[] = {
      {"within 0.05", 0.5, 0.46, 0.01, true, 0.01},
      {"too bright at the lowest offset", 0.2, 0.25, 0, true, 0},
      {"too dark at the ceiling", 5.0, 1.0, 0.045, true, 0.045},
      // (0.5 - 0.25) / (100 q) = 14.2 -> 14 x 0.7 = 9.8 units -> 9
      {"too dark from zero", 0.5, 0.25, 0, false, 9 * q},
  };
  for (Case const& c : cases) {
    MCCalibrationModeCalibrator cal("s", "p", nullptr, 0);
    double o = c.offset;
    EXPECT_EQ(Logic::blackLevelController(cal, c.target, c.Y, 100.0, 256, o), c.done) << c.name;
    // The tolerance is far below one unit of about 1.8e-4, so being off by a single unit fails.
    EXPECT_NEAR(o, c.next, 1e-15) << c.name;
  }
}

PrimaryColours panel() {
  PrimaryColours p{};
  p.red = xyY(0.68, 0.32, 25);
  p.green = xyY(0.265, 0.69, 70);
  p.blue = xyY(0.15, 0.06, 5);
  p.white = xyY(0.3127, 0.329, 100);
  p.black = xyY(0.26, 0.26, 0.2);  // a bluish native black
  return p;
}

TEST(BlackBalance, UnreachableChromaticityRaisesTheTargetLuminance) {
  PrimaryColours p = panel();
  // The zero luminance is a placeholder: reachableBlack overwrites Y and uses just the
  // chromaticity of this colour.
  colour asked = xyY(0.3127, 0.329, 0);
  colour reached = Logic::reachableBlack(asked, 0.21, p);
  EXPECT_GT(reached.Y, 0.21);  // D65 needs red and green light added to that black
  // Raising the luminance must not shift the requested chromaticity.
  EXPECT_DOUBLE_EQ(reached.x, 0.3127);
  // A brighter request than the lowest reachable one is kept.
  EXPECT_DOUBLE_EQ(Logic::reachableBlack(asked, 2.0, p).Y, 2.0);
}

TEST(BlackBalance, FixedGammaPolicyQuantisesTheOffsets) {
  struct Case {
    int policy;
    bool quantised;
  };
  // Policy 2 takes the unrounded branch, so for it the loop below checks no more than the lower
  // bound.
  for (Case c : {Case{0, true}, Case{2, false}}) {
    MCCalibrationModeCalibrator cal("s", "p", nullptr, 0);
    cal.target.policy = c.policy;
    cal.working = panel();
    // At 0.8 against a black of 0.2 the target is far enough away that the controller has to
    // correct instead of reporting done.
    colour target = xyY(0.3127, 0.329, 0.8);
    double o[3] = {0, 0, 0};
    EXPECT_FALSE(Logic::blackBalanceController(cal, target, cal.working.black, 256, o));
    double const q = 0.045 / 256;
    for (double v : o) {
      EXPECT_GE(v, 0.0);
      if (c.quantised) {
        EXPECT_LE(v, 0.045);
        // A snapped offset divided by the unit must be a whole number, up to rounding error.
        EXPECT_NEAR(v / q, std::round(v / q), 1e-9);
      }
    }
  }
}

}  // namespace
