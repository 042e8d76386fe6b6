// The colour science against published reference values.
#include "pigment/colour.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pigment {
namespace {

// Each white is taken to xy and back. The outward step is compared with four-digit table values,
// so half a unit in the last digit, 5e-5, is all that rounding allows. The way back starts from
// the unrounded xy and can therefore be held to 1e-9.
TEST(Chromaticity, OfPublishedWhites) {
  struct Case {
    XYZ xyz;
    double x, y;
  } const cases[] = {
      {{95.047, 100, 108.883}, 0.3127, 0.3290},  // D65
      {{96.42, 100, 82.49}, 0.3457, 0.3585},     // D50
      {{109.85, 100, 35.585}, 0.4476, 0.4074},   // A
  };
  for (auto const& c : cases) {
    auto const xy = toChromaticity(c.xyz);
    // An empty result has to end the test here, because the lines below dereference it.
    ASSERT_TRUE(xy);
    EXPECT_NEAR(xy->x, c.x, 5e-5);
    EXPECT_NEAR(xy->y, c.y, 5e-5);
    auto const back = fromChromaticity(*xy, c.xyz.Y);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->X, c.xyz.X, 1e-9);
    EXPECT_NEAR(back->Z, c.xyz.Z, 1e-9);
  }
}

TEST(Chromaticity, UndefinedCases) {
  EXPECT_FALSE(toChromaticity({0, 0, 0}));
  // The components are not zero but their sum is, and x and y are quotients by that sum.
  EXPECT_FALSE(toChromaticity({1, -1, 0}));
  EXPECT_FALSE(toChromaticity({NAN, 1, 1}));
  // X is x * Y / y, so a luminance of 10 at y = 0 has no finite answer. With Y = 0, as in the next
  // case, the result is defined without that division.
  EXPECT_FALSE(fromChromaticity({0.3, 0}, 10));
  auto const black = fromChromaticity({0, 0}, 0);  // no light is black whatever its chromaticity
  ASSERT_TRUE(black);
  EXPECT_EQ(black->X, 0);
  EXPECT_EQ(black->Z, 0);
}

TEST(Chromaticity, Uv1960RoundTrip) {
  // Worked through: the shared denominator is -2 * 0.3127 + 12 * 0.3290 + 3 = 6.3226, so u = 4x /
  // 6.3226 = 0.19783 and v = 6y / 6.3226 = 0.31221. The 1976 v' would be 1.5 times this v.
  UV const uv = toUv1960({0.3127, 0.3290});
  EXPECT_NEAR(uv.u, 0.19783, 1e-5);  // D65 in CIE 1960 UCS
  EXPECT_NEAR(uv.v, 0.31221, 1e-5);
  Chromaticity const back = fromUv1960(uv);
  EXPECT_NEAR(back.x, 0.3127, 1e-12);
  EXPECT_NEAR(back.y, 0.3290, 1e-12);
}

TEST(Lab, PublishedValues) {
  struct Case {
    XYZ xyz, white;
    Lab lab;
  } const cases[] = {
      {{95.047, 100, 108.883}, {95.047, 100, 108.883}, {100, 0, 0}},
      {{41.2456, 21.2673, 1.9334}, {95.047, 100, 108.883}, {53.2408, 80.0925, 67.2032}},  // sRGB red, D65
      {{18.0, 18.0, 18.0}, {100, 100, 100}, {49.4961, 0, 0}},
      {{0.5, 0.5, 0.5}, {100, 100, 100}, {4.5165, 0, 0}},  // linear segment: 903.3 Y
  };
  for (auto const& c : cases) {
    auto const lab = toLab(c.xyz, c.white);
    ASSERT_TRUE(lab);
    EXPECT_NEAR(lab->L, c.lab.L, 2e-4);
    EXPECT_NEAR(lab->a, c.lab.a, 5e-4);
    EXPECT_NEAR(lab->b, c.lab.b, 5e-4);
  }
}

TEST(Lab, RoundTripOnBothSidesOfTheBreak) {
  XYZ const whites[] = {{96.42, 100, 82.49}, {95.047, 100, 108.883}};
  // The branch is chosen for each component by its ratio to the white, with the break near
  // 0.008856. In the second colour Z = 0.8 is above it under the first white (0.8 / 82.49 =
  // 0.0097) and below it under the second (0.8 / 108.883 = 0.0073), so single colours mix both
  // branches.
  XYZ const colours[] = {{20, 30, 10}, {0.2, 0.3, 0.8}, {0.9, 0.1, 0.01}, {90, 95, 80}, {0, 0, 0}};
  for (auto const& w : whites)
    for (auto const& c : colours) {
      auto const back = fromLab(*toLab(c, w), w);
      ASSERT_TRUE(back);
      EXPECT_NEAR(back->X, c.X, 1e-9);
      EXPECT_NEAR(back->Y, c.Y, 1e-9);
      EXPECT_NEAR(back->Z, c.Z, 1e-9);
    }
  // L* 8 is exactly where the linear and cube-root segments meet, so a mismatch between the two
  // inverses would show here.
  EXPECT_NEAR(lightness(relativeLuminance(8.0)), 8.0, 1e-12);
  // ((50 + 16) / 116)^3 = 0.184187. The luminance is relative, with 1 for white.
  EXPECT_NEAR(relativeLuminance(50), 0.184187, 1e-6);
}

// Every component is divided by the white's on the way to Lab, so one that is zero or negative in
// any position makes the conversion undefined, in both directions.
TEST(Lab, NeedsAPositiveWhite) {
  EXPECT_FALSE(toLab({1, 1, 1}, {0, 100, 100}));
  EXPECT_FALSE(toLab({1, 1, 1}, {100, -1, 100}));
  EXPECT_FALSE(fromLab({50, 0, 0}, {100, 100, 0}));
}

// Sharma, Wu and Dalal (2005), Table 1: all 34 pairs.
struct Pair {
  Lab a, b;
  // Expected difference, given to four decimals, which sets the 5e-5 tolerance used below.
  double dE;
};
// Keep every digit and the order. Pairs 9 to 12 differ only in the last digit of one b, yet the
// result jumps from 7.1792 to 7.2195 as the hue difference passes 180 degrees and the mean hue
// flips to the opposite side. Pairs 13 to 15 do the same around the b axis.
Pair const kSharma[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

TEST(DeltaE2000, SharmaWuDalalPairsBothWays) {
  for (std::size_t i = 0; i < std::size(kSharma); ++i) {
    auto const& p = kSharma[i];
    EXPECT_NEAR(deltaE2000(p.a, p.b), p.dE, 5e-5) << "pair " << i + 1;
    // The formula works from the means of the two colours, so swapping them must not change the
    // result, even where the hue difference is close to 180 degrees.
    EXPECT_NEAR(deltaE2000(p.b, p.a), p.dE, 5e-5) << "pair " << i + 1 << " reversed";
  }
}

TEST(DeltaE2000, ParametricFactorsDivideTheirTerm) {
  // With no chroma in either colour the chroma and hue terms vanish, so the total is the lightness
  // term alone and a lightness factor of 2 halves it exactly.
  Lab const a{50, 0, 0}, b{60, 0, 0};  // lightness only
  EXPECT_NEAR(deltaE2000(a, b, 2, 1, 1), deltaE2000(a, b) / 2, 1e-12);
  EXPECT_EQ(deltaE2000(a, a), 0);
}

// A pair far apart in every term, with published results for the three formulas.
Lab const kFarA{100, 21.57210357, 272.2281935};
Lab const kFarB{100, 426.67945353, 72.39590835};

TEST(DeltaE76, TotalAndSignedParts) {
  EXPECT_NEAR(deltaE76(kFarA, kFarB).dE, 451.7133019, 1e-6);
  // The parts are signed as sample minus reference. From (30, 40) to (36, 48) the hue stays and
  // chroma goes from 50 to 60, so dC is 10. From (30, 40) to (40, 30) chroma stays at 50 and the
  // angle falls from 53.1 to 36.9 degrees, so the whole difference is a negative dH. The last row
  // makes sure a negative zero in b does not count as a turn.
  struct Case {
    Lab ref, sample;
    double dE, dL, dC, dH;
  } const cases[] = {
      {{50, 30, 40}, {55, 30, 40}, 5, 5, 0, 0},
      {{50, 30, 40}, {50, 36, 48}, 10, 0, 10, 0},
      {{50, 30, 40}, {50, 40, 30}, std::sqrt(200.0), 0, 0, -std::sqrt(200.0)},  // hue turned clockwise
      {{50, 40, 30}, {50, 30, 40}, std::sqrt(200.0), 0, 0, std::sqrt(200.0)},
      {{50, 1, 0}, {50, 1, -0.0}, 0, 0, 0, 0},
  };
  for (auto const& c : cases) {
    auto const d = deltaE76(c.ref, c.sample);
    EXPECT_NEAR(d.dE, c.dE, 1e-9);
    EXPECT_NEAR(d.dL, c.dL, 1e-9);
    EXPECT_NEAR(d.dC, c.dC, 1e-9);
    EXPECT_NEAR(d.dH, c.dH, 1e-9);
  }
  // The parts add up to the total across the hue wrap as well.
  auto const d = deltaE76({40, 20, -3}, {45, 25, 4});
  // The hue goes from about 351.5 to 9.1 degrees, a turn of some 17.6 degrees and not of 342. The
  // squares must sum to 25 + 25 + 49 = 99.
  EXPECT_NEAR(d.dE * d.dE, d.dL * d.dL + d.dC * d.dC + d.dH * d.dH, 1e-9);
}

// Unlike deltaE2000, this formula is not symmetric: its first argument is the reference. The
// second and fourth rows are the same pair swapped, and give 10 / 3.25 = 3.077 and 10 / 3.7 =
// 2.703. With a neutral reference the divisors are all 1, so the last row is the plain distance,
// sqrt(29).
TEST(DeltaE94, GraphicArtsWeightsOnTheReferenceChroma) {
  EXPECT_NEAR(deltaE94(kFarA, kFarB), 83.7792255, 1e-6);
  EXPECT_NEAR(deltaE94(kFarA, kFarB, 2, 1, 1, 0.048, 0.014), 88.3355530, 1e-6);  // textiles
  struct Case {
    Lab ref, sample;
    double dE;
  } const cases[] = {
      {{50, 30, 40}, {55, 30, 40}, 5},                              // SL = 1
      {{50, 30, 40}, {50, 36, 48}, 10 / 3.25},                      // SC = 1 + 0.045 * 50
      {{50, 30, 40}, {50, 40, 30}, std::sqrt(200.0) / 1.75},        // SH = 1 + 0.015 * 50
      {{50, 36, 48}, {50, 30, 40}, 10 / (1 + 0.045 * 60)},          // the reference's chroma, not the mean
      {{50, 0, 0}, {52, 3, 4}, std::sqrt(4.0 + 25.0)},              // a neutral reference weighs nothing
  };
  for (auto const& c : cases) EXPECT_NEAR(deltaE94(c.ref, c.sample), c.dE, 1e-9);
}

TEST(DeltaE2000, PublishedFarPair) { EXPECT_NEAR(deltaE2000(kFarA, kFarB), 94.0356490, 1e-6); }

// --- Colour temperature ---

TEST(Temperature, CctOfPublishedIlluminants) {
  struct Case {
    char const* name;
    Chromaticity xy;
    // The allowance in kelvin covers the rounding of xy to five digits. D65 sits at 6504 K because
    // a later value of c2 moved the scale: 6500 * 1.4388 / 1.438 = 6503.6.
    double kelvin, tolerance;
  } const cases[] = {
      // A is a Planckian radiator at 2848 K with c2 = 1.435e-2, i.e. 2855.54 K.
      {"A", {0.44757, 0.40745}, 2855.54, 0.5},
      {"D50", {0.34567, 0.35850}, 5003, 3},
      {"D55", {0.33242, 0.34743}, 5503, 3},
      {"D65", {0.31271, 0.32902}, 6504, 1},
      {"D75", {0.29902, 0.31485}, 7504, 3},
  };
  for (auto const& c : cases) {
    auto const cct = correlatedColourTemperature(c.xy);
    ASSERT_TRUE(cct) << c.name;
    EXPECT_NEAR(cct->kelvin, c.kelvin, c.tolerance) << c.name;
  }
  // Daylight lies above the Planckian locus, A on it.
  EXPECT_NEAR(correlatedColourTemperature({0.31271, 0.32902})->duv, 0.0032, 2e-4);
  // duv carries a sign, positive above the locus, so it tells a daylight from a Planckian radiator
  // of the same temperature.
  EXPECT_NEAR(correlatedColourTemperature({0.44757, 0.40745})->duv, 0, 1e-4);
}

TEST(Temperature, CctUndefinedFarFromTheLocus) {
  // The result must be empty rather than the nearest temperature, since a correlated temperature
  // means little far from the locus. NAN needs its own row because every ordered comparison with
  // it is false, so a check that only looks for values out of range lets it pass.
  Chromaticity const cases[] = {
      {0.64, 0.33},    // a red primary
      {0.30, 0.60},    // green
      {0.30, 0.50},    // Duv beyond 0.05
      {0.3, 0},        // y = 0
      {0.7, 0.4},      // x + y > 1
      {0.73, 0.26},    // below 1000 K along the locus
      {NAN, 0.3},
  };
  for (auto const& c : cases) EXPECT_FALSE(correlatedColourTemperature(c)) << c.x << ", " << c.y;
}

TEST(Temperature, LociAtPublishedPoints) {
  auto const a = planckianChromaticity(2855.54);
  ASSERT_TRUE(a);
  EXPECT_NEAR(a->x, 0.44757, 1e-4);
  EXPECT_NEAR(a->y, 0.40745, 1e-4);
  struct Case {
    double kelvin;
    Chromaticity xy;
  } const daylight[] = {
      {5003, {0.34567, 0.35850}},  // D50
      {6504, {0.31271, 0.32902}},  // D65
      {7504, {0.29902, 0.31485}},  // D75
  };
  for (auto const& c : daylight) {
    auto const xy = daylightChromaticity(c.kelvin);
    ASSERT_TRUE(xy);
    EXPECT_NEAR(xy->x, c.xy.x, 2e-4) << c.kelvin;
    EXPECT_NEAR(xy->y, c.xy.y, 2e-4) << c.kelvin;
  }
  // The daylight locus is defined from 4000 to 25000 K, and these are the first whole kelvins
  // outside it.
  EXPECT_FALSE(daylightChromaticity(3999));
  EXPECT_FALSE(daylightChromaticity(25001));
  EXPECT_FALSE(planckianChromaticity(0));
}

TEST(Temperature, WhiteOfTemperatureRoundTrips) {
  // 3999 and 4000 lie on either side of the lower limit of daylightChromaticity, so the white
  // below it has to come from another locus. 1000 is the lowest temperature accepted, both here
  // and by the way back.
  for (double t : {1000.0, 1900.0, 2700.0, 3999.0, 4000.0, 5000.0, 6500.0, 7500.0, 9300.0, 10000.0}) {
    auto const xy = whiteOfTemperature(t);
    ASSERT_TRUE(xy) << t;
    auto const cct = correlatedColourTemperature(*xy);
    ASSERT_TRUE(cct) << t;
    // The tolerance is relative: 1 K at 1000 K and 10 K at 10000 K.
    EXPECT_NEAR(cct->kelvin, t, t * 1e-3) << t;
  }
  EXPECT_FALSE(whiteOfTemperature(999));
  EXPECT_FALSE(whiteOfTemperature(25001));
  EXPECT_FALSE(whiteOfTemperature(NAN));
}

// --- Matrices ---

TEST(Matrix, SrgbIsThePublishedMatrix) {
  // IEC 61966-2-1, to the four digits published.
  Matrix3 const published = {{{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}}};
  // Rows are X, Y and Z, columns red, green and blue. The middle row holds the luminance weights,
  // which sum to 1: 0.2126 + 0.7152 + 0.0722.
  auto const m = rgbToXyzMatrix({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290});
  ASSERT_TRUE(m);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR((*m)[r][c], published[r][c], 1e-4) << r << "," << c;
}

TEST(Matrix, WhiteAtUnitLuminanceAndInverse) {
  auto const m = rgbToXyzMatrix({0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, {0.314, 0.351});
  ASSERT_TRUE(m);
  // Full signal on all three channels adds up the columns, which must give the white, scaled to Y
  // = 1.
  auto const w = apply(*m, 1, 1, 1);
  EXPECT_NEAR(w[1], 1, 1e-12);
  EXPECT_NEAR(w[0] / (w[0] + w[1] + w[2]), 0.314, 1e-12);
  EXPECT_NEAR(w[1] / (w[0] + w[1] + w[2]), 0.351, 1e-12);
  auto const inv = inverse(*m);
  ASSERT_TRUE(inv);
  auto const rgb = apply(*inv, 0.3, 0.4, 0.5);
  // Multiplying the inverse's result by the original matrix must return the starting XYZ, which
  // checks all rows of the inverse at once.
  auto const xyz = apply(*m, rgb[0], rgb[1], rgb[2]);
  EXPECT_NEAR(xyz[0], 0.3, 1e-12);
  EXPECT_NEAR(xyz[1], 0.4, 1e-12);
  EXPECT_NEAR(xyz[2], 0.5, 1e-12);
}

TEST(Matrix, DegeneratePrimariesHaveNone) {
  EXPECT_FALSE(rgbToXyzMatrix({0.64, 0.33}, {0.30, 0.60}, {0.15, 0}, {0.3127, 0.3290}));        // y = 0
  // Each point is the last one moved by (-0.2, 0.1), so the primaries span no area and their
  // matrix has no inverse. These decimals are not exact in binary, so the determinant can come out
  // tiny instead of exactly 0.
  EXPECT_FALSE(rgbToXyzMatrix({0.6, 0.3}, {0.4, 0.4}, {0.2, 0.5}, {0.3127, 0.3290}));           // collinear
  EXPECT_FALSE(rgbToXyzMatrix({0.64, 0.33}, {0.64, 0.33}, {0.15, 0.06}, {0.3127, 0.3290}));     // repeated
  EXPECT_FALSE(rgbToXyzMatrix({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0}));          // white y = 0
}

// --- Tone curves ---

TEST(ToneCurve, PublishedPoints) {
  EXPECT_NEAR(pqInverseEotf(100), 0.5081, 1e-4);  // ST 2084: 100 cd/m2
  EXPECT_NEAR(pqInverseEotf(1000), 0.7518, 1e-4);
  // PQ signals stand for absolute luminance in cd/m2, so full signal is 10000 and not 1.
  EXPECT_DOUBLE_EQ(pqEotf(1), 10000);
  EXPECT_EQ(pqEotf(0), 0);
  EXPECT_NEAR(pqEotf(pqInverseEotf(203)), 203, 1e-9);
  EXPECT_NEAR(hlgInverseOetf(0.5), 1.0 / 12, 1e-12);  // BT.2100: the break at 1/12
  // The tolerance is wider than at 0.5 because the logarithmic part uses constants published to a
  // limited number of digits, which do not land exactly on 1.
  EXPECT_NEAR(hlgInverseOetf(1), 1, 1e-7);
  EXPECT_NEAR(srgbDecode(0.5), 0.2140411, 1e-7);
  // 0.04045 is the top of the linear segment, where the value is about 0.0031308.
  EXPECT_NEAR(srgbDecode(0.04045), 0.04045 / 12.92, 1e-12);
  EXPECT_NEAR(bt709InverseOetf(0.08), 0.08 / 4.5, 1e-12);  // linear below 0.081
  EXPECT_NEAR(bt709InverseOetf(0.5), 0.2595894, 1e-7);
  EXPECT_NEAR(bt709InverseOetf(1), 1, 1e-12);
  EXPECT_NEAR(bt2020InverseOetf(1), 1, 1e-12);
}

TEST(ToneCurve, LstarBetweenBlackAndWhite) {
  std::vector<double> v(3);
  // The arguments after the table are the white and black luminances. Three entries stand for
  // signals 0, 0.5 and 1, and both ends must be exact.
  ASSERT_TRUE(lstarCurve(v, 100, 0));
  EXPECT_EQ(v[0], 0);
  EXPECT_NEAR(v[1], 0.184187, 1e-6);  // L* 50
  EXPECT_EQ(v[2], 1);

  std::vector<double> w(1024);
  ASSERT_TRUE(lstarCurve(w, 120, 0.2));
  EXPECT_EQ(w.front(), 0);
  EXPECT_EQ(w.back(), 1);
  // Each step must rise strictly, since two equal entries would leave the curve without a unique
  // inverse.
  for (std::size_t i = 1; i < w.size(); ++i) ASSERT_GT(w[i], w[i - 1]) << i;
  // L* runs evenly: step i's luminance has the L* of the even mix of black's and white's.
  double const lk = lightness(0.2 / 120);
  // Entries are scaled so that black is 0 and white is 1. This undoes the scaling to get back
  // cd/m2 before taking L*.
  double const y = 0.2 + w[512] * (120 - 0.2);
  // With black at 0.2 of 120, lk is about 1.51, so entry 512 of 1023 steps should have L* 1.51 +
  // 512 * 98.49 / 1023, about 50.80.
  EXPECT_NEAR(lightness(y / 120), lk + 512 * (100 - lk) / 1023, 1e-9);
}

TEST(ToneCurve, LstarRejectsBadLuminances) {
  std::vector<double> v(16);
  EXPECT_FALSE(lstarCurve(v, 0, 0));
  // Equal luminances leave a range of zero to scale by.
  EXPECT_FALSE(lstarCurve(v, 100, 100));
  EXPECT_FALSE(lstarCurve(v, 100, 120));
  EXPECT_FALSE(lstarCurve(v, 100, -1));
  // A single entry cannot hold both black and white, and its signal i / (n - 1) would divide by
  // zero.
  EXPECT_FALSE(lstarCurve(std::span<double>(v.data(), 1), 100, 0));
}

TEST(ToneCurve, PqRelativeToPeakAndClipped) {
  std::vector<double> v(1024);
  ASSERT_TRUE(pqCurve(v, 1000));
  EXPECT_EQ(v.front(), 0);
  EXPECT_EQ(v.back(), 1);
  // First entry whose signal reaches the peak: 0.7518 * 1023 is about 769.1, so 770. Entry 769
  // must still be below 1, and everything from 770 on is clipped to 1.
  std::size_t const knee = std::size_t(std::ceil(pqInverseEotf(1000) * 1023));
  EXPECT_LT(v[knee - 1], 1);
  for (std::size_t i = knee; i < v.size(); ++i) ASSERT_EQ(v[i], 1) << i;
  // Below the clip an entry is the absolute PQ luminance divided by the peak, here roughly 100 /
  // 1000.
  EXPECT_NEAR(v[520], pqEotf(520.0 / 1023) / 1000, 1e-15);
  EXPECT_FALSE(pqCurve(v, 0));
  EXPECT_FALSE(pqCurve(std::span<double>(v.data(), 1), 100));
}

// --- Standards ---

TEST(Standards, WhitesAndGamuts) {
  struct Case {
    std::int32_t code;
    Chromaticity red, green, blue, white;
  } const cases[] = {
      {0, {0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, {0.3127, 0.3290}},
      {1, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}},
      {2, {0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}},
      {3, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}},
      {4, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}},
      {5, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, {0.3127, 0.3290}},
      {6, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, {0.3127, 0.3290}},
      {7, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.314, 0.351}},
  };
  for (auto const& c : cases) {
    auto const g = standardGamut(c.code);
    ASSERT_TRUE(g) << c.code;
    // These are table constants with no arithmetic behind them, so they are compared exactly.
    EXPECT_EQ(g->red.x, c.red.x) << c.code;
    EXPECT_EQ(g->red.y, c.red.y) << c.code;
    EXPECT_EQ(g->green.x, c.green.x) << c.code;
    EXPECT_EQ(g->green.y, c.green.y) << c.code;
    EXPECT_EQ(g->blue.x, c.blue.x) << c.code;
    EXPECT_EQ(g->blue.y, c.blue.y) << c.code;
    EXPECT_EQ(standardWhite(c.code)->x, c.white.x) << c.code;
    EXPECT_EQ(standardWhite(c.code)->y, c.white.y) << c.code;
  }
  // Codes 8 and 9 have a white but no gamut, while 10 and 11 have neither and only name a tone
  // curve. A caller must therefore check each lookup separately.
  EXPECT_EQ(standardWhite(8)->x, 0.3457);
  EXPECT_EQ(standardWhite(9)->y, 0.3290);
  for (std::int32_t code : {8, 9, 10, 11, -1, 12}) EXPECT_FALSE(standardGamut(code)) << code;
  for (std::int32_t code : {10, 11, -1, 12}) EXPECT_FALSE(standardWhite(code)) << code;
}

TEST(Standards, ToneCurvesAtMidSignal) {
  struct Case {
    std::int32_t code;
    // The tolerance of 1e-7 is tight enough to tell code 5 from code 3, whose values differ by
    // only 1.3e-4.
    double mid;  // value at signal 0.5
  } const cases[] = {
      {0, 0.2177555},   // 0.5^(563/256)
      {1, 0.2140411},   // sRGB
      {2, 0.1435873},   // 0.5^2.8
      {3, 0.2595894},   // inverse BT.709 OETF
      {4, 0.1894646},   // 0.5^2.4
      {5, 0.2597194},   // inverse BT.2020 OETF
      {6, 0.2595894},   // SMPTE 170M = BT.709
      {7, 0.1649385},   // 0.5^2.6
      {10, 0.00922457}, // PQ: 92.2457 cd/m2 of 10000
      {11, 1.0 / 12},   // HLG
  };
  for (auto const& c : cases) {
    std::vector<double> v(3);
    ASSERT_TRUE(standardCurve(v, c.code)) << c.code;
    EXPECT_EQ(v[0], 0) << c.code;
    EXPECT_NEAR(v[1], c.mid, 1e-7) << c.code;
    // Full signal is not compared exactly because the HLG constants reach 1 only to about 1e-7.
    EXPECT_NEAR(v[2], 1, 1e-7) << c.code;
  }
  std::vector<double> v(256);
  // The table is long enough for any curve, so a refusal can only come from the code.
  for (std::int32_t code : {8, 9, 12, -1}) EXPECT_FALSE(standardCurve(v, code)) << code;
}

}  // namespace
}  // namespace pigment
