// The display model's white point, gamut and tone-curve stages, against the
// colour science they are built from.
#include "display_model.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "pigment/colour.hpp"
#include "twsim/twsim.h"

namespace {

tws::Xy xyOf(tws::Xyz const& c) { return {c.X / (c.X + c.Y + c.Z), c.Y / (c.X + c.Y + c.Z)}; }

tws::Panel blackless() {
  tws::Panel p;
  p.blackY = 0;
  return p;
}

TEST(DisplayModel, WhiteBalanceReachesTheTargetByTurningChannelsDown) {
  tws::Panel const p = blackless();
  for (uint32_t kelvin : {5000u, 6500u, 9300u, 0xFFFEu}) {
    auto white = tws::whiteOfTemperature(kelvin);
    ASSERT_TRUE(white) << kelvin;
    auto balance = tws::whiteBalance(p, *white);
    ASSERT_TRUE(balance) << kelvin;
    EXPECT_DOUBLE_EQ(std::max({(*balance)[0], (*balance)[1], (*balance)[2]}), 1.0) << kelvin;
    tws::Drive d;
    d.whiteLuminance = 100;
    d.balance = *balance;
    tws::Xy got = xyOf(tws::emit(p, d, {1, 1, 1}));
    EXPECT_NEAR(got.x, white->x, 1e-12) << kelvin;
    EXPECT_NEAR(got.y, white->y, 1e-12) << kelvin;
  }
  EXPECT_FALSE(tws::whiteOfTemperature(0));  // the native white: no balance at all
  EXPECT_FALSE(tws::whiteBalance(p, {0.70, 0.29}));  // outside the panel: can't be reached
}

TEST(DisplayModel, GamutMatrixMapsTargetPrimariesAndKeepsTheWhite) {
  tws::Panel const p = blackless();
  auto srgb = tws::gamutOfCode(1);
  ASSERT_TRUE(srgb);
  auto G = tws::gamutMatrix(p, *srgb);
  ASSERT_TRUE(G);
  tws::Drive d;
  d.whiteLuminance = 1;
  d.gamut = *G;
  EXPECT_NEAR(xyOf(tws::emit(p, d, {1, 0, 0})).x, 0.64, 1e-12);
  EXPECT_NEAR(xyOf(tws::emit(p, d, {0, 0, 1})).y, 0.06, 1e-12);
  EXPECT_NEAR(tws::emit(p, d, {1, 1, 1}).Y, 1, 1e-12);
  EXPECT_FALSE(tws::gamutOfCode(0));
  EXPECT_FALSE(tws::gamutOfCode(7));
}

TEST(DisplayModel, ToneCurvesOfGammaCodes) {
  std::vector<double> curve(1025);
  struct Case {
    uint32_t code;
    double atHalf;
  } const cases[] = {
      {9, std::pow(0.5, 2.2)}, {5, std::pow(0.5, 1.8)}, {1, std::pow(0.5, 1.4)},
      {240, pigment::relativeLuminance(50)}, {257, pigment::srgbDecode(0.5)}, {260, std::pow(0.5, 2.4)},
  };
  for (auto const& c : cases) {
    ASSERT_TRUE(tws::toneCurve(c.code, 400, curve)) << c.code;
    EXPECT_NEAR(curve[512], c.atHalf, 1e-9) << c.code;
    EXPECT_DOUBLE_EQ(curve.back(), 1.0) << c.code;
  }
  for (uint32_t code : {0u, 263u, 265u, 0x8001u}) EXPECT_FALSE(tws::toneCurve(code, 400, curve)) << code;
}

TEST(CallBook, SequenceKeepsTheOrderUntilCleared) {
  tws_load_default();
  tws_clear_faults();
  auto& w = tws::World::get();
  w.enter("MmCtrlA", "[]");
  w.enter("MmCtrlB", "[]");
  w.enter("MmCtrlA", "[]");
  char buffer[256];
  ASSERT_EQ(tws_call_sequence(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, R"(["MmCtrlA","MmCtrlB","MmCtrlA"])");
  tws_clear_faults();
  ASSERT_EQ(tws_call_sequence(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "[]");
}

}  // namespace
