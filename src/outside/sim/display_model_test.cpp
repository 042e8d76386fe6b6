// The display model's white point, gamut and tone-curve stages, against the
// colour science they are built from.
#include "display_model.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "pigment/colour.hpp"
#include "twsim/twsim.h"
#include "world_file.hpp"

namespace {

// Needs some light: a black of zero would divide by zero, so it is called on colours that emit.
tws::Xy xyOf(tws::Xyz const& c) { return {c.X / (c.X + c.Y + c.Z), c.Y / (c.X + c.Y + c.Z)}; }

// With no black added, a measured chromaticity comes from the driven primaries alone and can be
// compared to 1e-12.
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
    // One channel must stay at full drive, otherwise the balance would waste luminance.
    EXPECT_DOUBLE_EQ(std::max({(*balance)[0], (*balance)[1], (*balance)[2]}), 1.0) << kelvin;
    tws::Drive d;
    d.whiteLuminance = 100;
    d.balance = *balance;
    // Sends full RGB through the whole of emit(), so the factors are checked by the white they
    // produce and not by their own values.
    tws::Xy got = xyOf(tws::emit(p, d, {1, 1, 1}));
    EXPECT_NEAR(got.x, white->x, 1e-12) << kelvin;
    EXPECT_NEAR(got.y, white->y, 1e-12) << kelvin;
  }
  EXPECT_FALSE(tws::whiteOfTemperature(0));  // the native white: no balance at all
  // This point lies beyond the panel's red, so it would take a negative amount of another channel.
  EXPECT_FALSE(tws::whiteBalance(p, {0.70, 0.29}));  // outside the panel: can't be reached
}

TEST(DisplayModel, GamutMatrixMapsTargetPrimariesAndKeepsTheWhite) {
  tws::Panel const p = blackless();
  auto srgb = tws::gamutOfCode(3);
  ASSERT_TRUE(srgb);
  auto G = tws::gamutMatrix(p, *srgb);
  ASSERT_TRUE(G);
  tws::Drive d;
  d.whiteLuminance = 1;
  d.gamut = *G;
  // Full red in sRGB has to land on sRGB's red, x 0.64, although the panel's own primaries are
  // different.
  EXPECT_NEAR(xyOf(tws::emit(p, d, {1, 0, 0})).x, 0.64, 1e-12);
  EXPECT_NEAR(xyOf(tws::emit(p, d, {0, 0, 1})).y, 0.06, 1e-12);
  // The matrix keeps the white, so full RGB still gives the whole luminance of 1.
  EXPECT_NEAR(tws::emit(p, d, {1, 1, 1}).Y, 1, 1e-12);
}

// The gamut codes are the monitor access layer's: each named gamut its own
// primaries, "Native" (1) and codes without a gamut the panel's.
TEST(DisplayModel, GamutCodesAreTheAccessLayersCodes) {
  struct Case {
    uint32_t code;
    double redX, greenY;  // 0: no remapping
  } const cases[] = {
      {0, 0, 0},       {1, 0, 0},        {2, 0.64, 0.71},  {3, 0.64, 0.60},  {4, 0.64, 0.60},
      {5, 0.64, 0.60}, {6, 0.64, 0.60}, {7, 0.63, 0.595}, {8, 0.68, 0.69},  {9, 0.708, 0.797}, {10, 0, 0}, {255, 0, 0},
  };
  for (auto const& c : cases) {
    auto g = tws::gamutOfCode(c.code);
    // A redX of 0 marks the codes that must give no gamut, as no real red primary has x = 0.
    if (c.redX == 0) {
      EXPECT_FALSE(g) << c.code;
      continue;
    }
    ASSERT_TRUE(g) << c.code;
    EXPECT_NEAR(g->red.x, c.redX, 1e-9) << c.code;
    EXPECT_NEAR(g->green.y, c.greenY, 1e-9) << c.code;
  }
}

TEST(DisplayModel, ToneCurvesOfGammaCodes) {
  // An odd size puts an entry exactly at half signal: 512 / 1024 = 0.5. With 1024 entries there
  // would be none to compare.
  std::vector<double> curve(1025);
  struct Case {
    uint32_t code;
    double atHalf;
  } const cases[] = {
      {9, std::pow(0.5, 2.2)}, {5, std::pow(0.5, 1.8)}, {1, std::pow(0.5, 1.4)},
      {240, pigment::relativeLuminance(50)}, {257, pigment::srgbDecode(0.5)}, {260, std::pow(0.5, 2.4)},
  };
  for (auto const& c : cases) {
    // The peak of 400 has no effect on these codes; it matters for 0x8000 alone.
    ASSERT_TRUE(tws::toneCurve(c.code, 400, curve)) << c.code;
    EXPECT_NEAR(curve[512], c.atHalf, 1e-9) << c.code;
    EXPECT_DOUBLE_EQ(curve.back(), 1.0) << c.code;
  }
  // These are 0, two gaps among the standards and the code just past 0x8000.
  for (uint32_t code : {0u, 263u, 265u, 0x8001u}) EXPECT_FALSE(tws::toneCurve(code, 400, curve)) << code;
}

// A panel of a world file whose channels follow curves of their own and whose
// black is tinted: each channel carries its own exponent, the black its own
// chromaticity.
TEST(DisplayModel, ChannelsOnTheirOwnCurvesAndATintedBlackFromAWorldFile) {
  pocketjson::Value v;
  // The text leaves out the primaries and the white, which keep the panel's defaults.
  ASSERT_TRUE(tws::parseJson(R"({"black": {"x": 0.285, "y": 0.29, "Y": 0.25}, "response": [1.08, 0.95, 1.03]})",
                             v, nullptr));
  tws::Panel p;
  std::string error;
  ASSERT_TRUE(tws::readPanel(v, "panel", p, &error)) << error;
  auto P = tws::primaryMatrix(p);
  ASSERT_TRUE(P);
  tws::Drive d;
  d.whiteLuminance = 100;
  // With no signal the drive is zero, so what is left is the black by itself, with its own
  // luminance and tint.
  tws::Xyz const k = tws::emit(p, d, {0, 0, 0});
  EXPECT_NEAR(k.Y, 0.25, 1e-12);
  EXPECT_NEAR(xyOf(k).x, 0.285, 1e-12);
  EXPECT_NEAR(xyOf(k).y, 0.29, 1e-12);
  double const exponents[] = {1.08, 0.95, 1.03};
  for (int c = 0; c < 3; ++c) {
    std::array<double, 3> rgb{0, 0, 0};
    rgb[c] = 0.5;
    tws::Xyz const got = tws::emit(p, d, rgb);
    // Row 1 of the matrix holds each primary's share of Y. Half signal on red gives 0.5 to the
    // power 1.08, about 0.473 of that share times 100, plus the black. Exponents given to the
    // wrong channels would show here.
    double const Y = (*P)[1][c] * 100 * std::pow(0.5, exponents[c]) + 0.25;
    EXPECT_NEAR(got.Y, Y, 1e-9) << c;
  }

  // Covers a missing channel, an exponent under the lower bound, a black y of 0, which XYZ
  // conversion would divide by, and a member that doesn't exist.
  struct Case {
    char const* json;
    char const* expected;
  } const bad[] = {
      {R"({"response": [1.08, 0.95]})", "panel.response: must be an array of 3 numbers"},
      {R"({"response": [1.08, 0.05, 1]})", "panel.response[1]: must lie in 0.1 .. 10"},
      {R"({"black": {"x": 0.3, "y": 0, "Y": 0.2}})", "panel.black.y: must lie in"},
      {R"({"black": {"u": 0.3}})", "panel.black.u: is not a member"},
  };
  for (auto const& c : bad) {
    ASSERT_TRUE(tws::parseJson(c.json, v, nullptr)) << c.json;
    tws::Panel q;
    EXPECT_FALSE(tws::readPanel(v, "panel", q, &error)) << c.json;
    // Looks for a part of the message, so the expected text can stop before the bounds or the
    // closing words.
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << " -> " << error;
  }
}

TEST(CallBook, SequenceKeepsTheOrderUntilCleared) {
  tws_load_default();
  // The World is shared by the whole process, so calls recorded by earlier tests have to go before
  // the sequence can be compared.
  tws_clear_faults();
  auto& w = tws::World::get();
  // Enters the calls directly, without a monitor behind them. The first name returns at the end to
  // show that repeats are kept in their place and not merged.
  w.enter("MmCtrlA", "[]");
  w.enter("MmCtrlB", "[]");
  w.enter("MmCtrlA", "[]");
  char buffer[256];
  ASSERT_EQ(tws_call_sequence(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, R"(["MmCtrlA","MmCtrlB","MmCtrlA"])");
  // Clearing the faults empties the recorded sequence too, and an empty one reads as an empty
  // array, not as an error.
  tws_clear_faults();
  ASSERT_EQ(tws_call_sequence(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "[]");
}

}  // namespace
