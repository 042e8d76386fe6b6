// What libpepper's picture settings do to the light: each change written
// through the shell is measured on the default world's monitor with its
// colorimeter, against the panel's own primaries (red 0.68/0.32, green
// 0.265/0.69, blue 0.15/0.06, white 0.3127/0.329; 35..420 cd/m2 over the
// brightness range; black 0.25 cd/m2).
#include <gtest/gtest.h>

#include <cmath>

#include "libgaugedevice.h"
#include "picture_test.h"
#include "pigment/colour.hpp"

namespace {

using namespace pepper_test;

constexpr double kBlack = 0.25;

struct Light {
  double X = 0, Y = 0, Z = 0;
  double x() const { return X / (X + Y + Z); }
  double y() const { return Y / (X + Y + Z); }
  Light operator-(Light const& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
};

class PictureWorldTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    GDDeviceID id = 0;
    uintptr_t individual = 0;
    ASSERT_EQ(GDEnumConnectedDevices(0, &id, &individual), 0);
    ASSERT_EQ(GDOpenWithIndividualID(individual, &sensor), 0);
  }
  void TearDown() override {
    if (sensor) GDClose(&sensor);
  }

  Light measure(double r, double g, double b) {
    EXPECT_EQ(tws_show_patch(kSerial, kProduct, r, g, b), 0);
    colour c{};
    EXPECT_EQ(GDMeasureXYZ(sensor, &c), 0);
    return {c.X, c.Y, c.Z};
  }
  // The white's light above the black: what the monitor reports as candela.
  Light whiteAboveBlack() { return measure(1, 1, 1) - measure(0, 0, 0); }
  double candela() { return value(get("Candela"))["candela"].toDouble(-1); }

  static pigment::Matrix3 panel() {
    return *pigment::rgbToXyzMatrix({0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}, {0.3127, 0.329});
  }
  static double luminanceOfStep(double step) { return 35 + 385 * step / 4095; }

  GDHandle sensor = nullptr;
};

TEST_F(PictureWorldTest, BrightnessMovesTheWhitesLuminanceOnly) {
  Light before = measure(1, 1, 1);
  ASSERT_EQ(put("Brightness", "2048").text, kNullAnswer);
  Light after = measure(1, 1, 1);
  EXPECT_NEAR(after.Y, luminanceOfStep(2048) + kBlack, 1e-9);
  EXPECT_GT(after.Y, before.Y);
  EXPECT_NEAR(after.x(), 0.3127, 1e-9);
  EXPECT_NEAR(after.y(), 0.3290, 1e-9);
  EXPECT_NEAR(candela(), whiteAboveBlack().Y, 1e-9);

  ASSERT_EQ(put("Brightness", R"({"percentage":0})").text, kNullAnswer);
  EXPECT_NEAR(measure(1, 1, 1).Y, 35 + kBlack, 1e-9);
  ASSERT_EQ(put("Contrast", "50").text, kNullAnswer);  // half of the contrast range halves the white
  EXPECT_NEAR(whiteAboveBlack().Y, 35 * 0.5, 1e-9);
  EXPECT_NEAR(candela(), whiteAboveBlack().Y, 1e-9);
  ASSERT_EQ(put("Contrast", "100").text, kNullAnswer);

  // Candela is a view of the same step: setting it moves what is measured.
  ASSERT_EQ(put("Candela", "200").text, kNullAnswer);
  EXPECT_NEAR(whiteAboveBlack().Y, 200, 385.0 / 4095 / 2);
  EXPECT_NEAR(candela(), whiteAboveBlack().Y, 1e-9);
}

TEST_F(PictureWorldTest, GainsShiftTheWhiteAsThePrimariesSay) {
  double const lw = luminanceOfStep(904);
  ASSERT_EQ(put("Gain", R"({"blue":500,"green":800})").text, kNullAnswer);
  auto const expected = pigment::apply(panel(), 1.0, 0.8, 0.5);
  Light white = whiteAboveBlack();
  EXPECT_NEAR(white.X, lw * expected[0], 1e-9);
  EXPECT_NEAR(white.Y, lw * expected[1], 1e-9);
  EXPECT_NEAR(white.Z, lw * expected[2], 1e-9);
  // Less blue and green: the white turns yellow-red and darker.
  EXPECT_GT(white.x(), 0.3127);
  EXPECT_LT(white.Y, lw);
  EXPECT_NEAR(candela(), white.Y, 1e-9);

  // The candela range follows what is left of the white.
  pocketjson::Value range = value(get("Candela", R"({"range":1})"));
  EXPECT_NEAR(range["max"].toDouble(0), 420 * expected[1], 1e-9);
}

TEST_F(PictureWorldTest, GammaCodeSetsTheToneCurve) {
  double const lw = luminanceOfStep(904);
  struct Case {
    char const* code;
    double gamma;
  } const cases[] = {{"5", 1.8}, {"11", 2.4}, {"9", 2.2}};
  for (auto const& c : cases) {
    ASSERT_EQ(put("Gamma", c.code).text, kNullAnswer) << c.code;
    Light grey = measure(0.5, 0.5, 0.5);
    EXPECT_NEAR((grey.Y - kBlack) / lw, std::pow(0.5, c.gamma), 1e-5) << c.code;
    EXPECT_NEAR(measure(1, 1, 1).Y, lw + kBlack, 1e-9) << c.code;  // white stays
  }
}

TEST_F(PictureWorldTest, ColorTemperatureMovesTheWhitePoint) {
  ASSERT_EQ(put("ColorTemperature", "5000").text, kNullAnswer);
  auto const target = *pigment::whiteOfTemperature(5000);
  Light white = whiteAboveBlack();
  EXPECT_NEAR(white.x(), target.x, 1e-9);
  EXPECT_NEAR(white.y(), target.y, 1e-9);
  EXPECT_LT(white.Y, luminanceOfStep(904));  // channels are only ever turned down
  EXPECT_NEAR(candela(), white.Y, 1e-9);

  ASSERT_EQ(put("ColorTemperature", "268435456").text, kNullAnswer);  // the native white again
  white = whiteAboveBlack();
  EXPECT_NEAR(white.x(), 0.3127, 1e-9);
  EXPECT_NEAR(white.Y, luminanceOfStep(904), 1e-9);
}

TEST_F(PictureWorldTest, GamutCodeNarrowsThePrimaries) {
  ASSERT_EQ(put("Gamut", "3").text, kNullAnswer);  // sRGB
  struct Case {
    double r, g, b, x, y;
  } const cases[] = {{1, 0, 0, 0.64, 0.33}, {0, 1, 0, 0.30, 0.60}, {0, 0, 1, 0.15, 0.06}, {1, 1, 1, 0.3127, 0.329}};
  Light const black = measure(0, 0, 0);
  for (auto const& c : cases) {
    Light p = measure(c.r, c.g, c.b) - black;
    EXPECT_NEAR(p.x(), c.x, 1e-9) << c.r << c.g << c.b;
    EXPECT_NEAR(p.y(), c.y, 1e-9) << c.r << c.g << c.b;
  }
}

}  // namespace
