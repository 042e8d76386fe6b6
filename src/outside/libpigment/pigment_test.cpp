// The flat interface: record handling, result codes, matrix handles, buffers.
#include "pigment/pigment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// These tests call the C functions on small records with known answers and check both the numbers
// and what was left alone. Members that must survive are first set to marker values, and buffers
// have a guard after the last slot. Colours for the difference tests start as L*a*b* and are
// turned into X, Y, Z by the library itself, so those tests also rely on Colour_Lab2XYZ. Matrix
// tests share a fixture that holds the sRGB primaries and releases its handle after each test.
colour xyz(double X, double Y, double Z) {
  colour c{};
  c.X = X, c.Y = Y, c.Z = Z;
  return c;
}
// X and Z stay 0 until a conversion fills them in.
colour Yxy(double Y, double x, double y) {
  colour c{};
  c.Y = Y, c.x = x, c.y = y;
  return c;
}
// The white is at Y = 100, so tristimulus values measured against it must use the same scale.
colour const kD50White = xyz(96.42, 100, 82.49);

// Four doubles put R at 32, three more X at 56, three more x at 80, and two more T at 96. T and
// reserved share 8 bytes, so L lands at 104, h at 136, and the record ends at 144.
TEST(ColourRecord, LayoutOfTheOutsideLibraries) {
  EXPECT_EQ(sizeof(colour), 144u);
  EXPECT_EQ(offsetof(colour, R), 32u);
  EXPECT_EQ(offsetof(colour, X), 56u);
  EXPECT_EQ(offsetof(colour, x), 80u);
  EXPECT_EQ(offsetof(colour, T), 96u);
  EXPECT_EQ(offsetof(colour, L), 104u);
  EXPECT_EQ(offsetof(colour, h), 136u);
}

TEST(Chromaticity, XYZ2xyFillsOnlyXYZAndxy) {
  colour in = xyz(95.047, 100, 108.883);
  colour out{};
  // Markers in members outside X, Y, Z, x and y; the checks below expect them back.
  out.R = 7, out.L = 8, out.T = 9;
  ASSERT_EQ(Colour_XYZ2xy(&out, &in), COLOUR_OK);
  // The sum is 303.93, so x = 95.047 / 303.93 = 0.31273 and y = 100 / 303.93 = 0.32902.
  EXPECT_NEAR(out.x, 0.3127, 5e-5);
  EXPECT_NEAR(out.y, 0.3290, 5e-5);
  EXPECT_EQ(out.X, 95.047);
  EXPECT_EQ(out.Z, 108.883);
  EXPECT_EQ(out.R, 7);
  EXPECT_EQ(out.L, 8);
  EXPECT_EQ(out.T, 9u);

  colour same = in;  // in place
  ASSERT_EQ(Colour_XYZ2Yxy_UsingOneStruct(&same), COLOUR_OK);
  // Exact equality is fair because the in-place form runs the same function on the same numbers.
  EXPECT_EQ(same.x, out.x);
  EXPECT_EQ(same.y, out.y);
}

TEST(Chromaticity, ZeroLightStoresZeroAndSaysSo) {
  colour black{};
  // Starting from non-zero values shows that zeros are really stored, not merely left there.
  black.x = 0.3, black.y = 0.3;
  EXPECT_EQ(Colour_XYZ2Yxy_UsingOneStruct(&black), COLOUR_E_INVALIDARG);
  EXPECT_EQ(black.x, 0);
  EXPECT_EQ(black.y, 0);
}

TEST(Chromaticity, YxyToXYZ) {
  colour c = Yxy(100, 0.3127, 0.3290);
  ASSERT_EQ(Colour_Yxy2XYZ_UsingOneStruct(&c), COLOUR_OK);
  // X = 0.3127 x 100 / 0.3290 = 95.046 and Z = 0.3583 x 100 / 0.3290 = 108.906. Z differs slightly
  // from the 108.883 used above because x and y are rounded to four digits.
  EXPECT_NEAR(c.X, 95.046, 1e-3);
  EXPECT_EQ(c.Y, 100);
  EXPECT_NEAR(c.Z, 108.906, 1e-3);

  colour in = Yxy(50, 0.64, 0.33), out{};
  ASSERT_EQ(Colour_Yxy2XZ(&out, &in), COLOUR_OK);
  EXPECT_NEAR(out.X, 0.64 * 50 / 0.33, 1e-12);
  // 0.03 is 1 - 0.64 - 0.33. The tolerance covers the rounding of that subtraction.
  EXPECT_NEAR(out.Z, 0.03 * 50 / 0.33, 1e-12);
  EXPECT_EQ(out.Y, 50);

  double X = 0, Z = 0;
  ASSERT_EQ(COLOUR_Yxy2XZ(&X, &Z, 50, 0.64, 0.33), COLOUR_OK);
  EXPECT_EQ(X, out.X);
  EXPECT_EQ(Z, out.Z);

  colour black = Yxy(0, 0, 0);  // a zero record stays black
  // y = 0 is accepted here only because Y = 0 means black whatever the chromaticity; the case with
  // Y = 10 below fails.
  ASSERT_EQ(Colour_Yxy2XYZ_UsingOneStruct(&black), COLOUR_OK);
  EXPECT_EQ(black.X, 0);
  EXPECT_EQ(black.Z, 0);

  colour bad = Yxy(10, 0.3, 0);
  bad.X = 5;
  EXPECT_EQ(Colour_Yxy2XYZ_UsingOneStruct(&bad), COLOUR_E_INVALIDARG);
  EXPECT_EQ(bad.X, 5);  // left as it was
}

TEST(Lab, RecordRoundTripWithChromaAndHue) {
  colour in = xyz(20, 30, 10), lab{};
  ASSERT_EQ(Colour_XYZ2Lab(&lab, &in, &kD50White), COLOUR_OK);
  // Y / Yn is 0.3, its cube root 0.669433, and 116 x 0.669433 - 16 = 61.6542.
  EXPECT_NEAR(lab.L, 61.6542, 1e-4);
  EXPECT_NEAR(lab.C, std::hypot(lab.a, lab.b), 1e-12);
  // atan2 runs from -180 to 180 and h from 0 to 360, so the two match directly only while b is
  // positive. Here h is about 138 degrees; a colour with negative b would need 360 added.
  EXPECT_NEAR(lab.h, std::atan2(lab.b, lab.a) * 180 / M_PI, 1e-9);
  EXPECT_EQ(lab.X, 0);  // only the L*a*b* members are written

  colour back{};
  // lab's own X, Y, Z are still 0, so the values that come back can only stem from L, a and b.
  ASSERT_EQ(Colour_Lab2XYZ(&back, &lab, &kD50White), COLOUR_OK);
  EXPECT_NEAR(back.X, 20, 1e-9);
  EXPECT_NEAR(back.Y, 30, 1e-9);
  EXPECT_NEAR(back.Z, 10, 1e-9);
  EXPECT_EQ(back.L, lab.L);

  // The L* of the D50 white at any luminance against itself is 100.
  colour w = xyz(0.9642 * 250, 250, 0.8249 * 250), out{};
  // All three ratios are 1, so the 250 cancels and L* is 116 - 16.
  ASSERT_EQ(Colour_XYZ2Lab(&out, &w, &w), COLOUR_OK);
  EXPECT_NEAR(out.L, 100, 1e-12);
}

// Differences come from X, Y, Z against the white: build the records from L*a*b*.
colour fromLab(double L, double a, double b, colour const& white) {
  colour lab{};
  lab.L = L, lab.a = a, lab.b = b;
  colour out{};
  // EXPECT rather than ASSERT, because a fatal googletest assertion can only be used in a function
  // returning void.
  EXPECT_EQ(Colour_Lab2XYZ(&out, &lab, &white), COLOUR_OK);
  out.L = out.a = out.b = 0;  // the library must not rely on them
  return out;
}

TEST(Difference, FromTristimulusAgainstTheWhite) {
  struct Case {
    double l1, a1, b1, l2, a2, b2, dE2000;
  } const cases[] = {
      // Sharma, Wu and Dalal (2005) pairs 1, 17, 25 and 34.
      {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
      {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
      {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
      {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
  };
  for (auto const& c : cases) {
    colour const r = fromLab(c.l1, c.a1, c.b1, kD50White), s = fromLab(c.l2, c.a2, c.b2, kD50White);
    double dE = -1;
    ASSERT_EQ(Colour_cieDeltaE2000(&dE, &r, &s, &kD50White), COLOUR_OK);
    // The expected values have four decimals, so the tolerance is half a unit of the last one.
    EXPECT_NEAR(dE, c.dE2000, 5e-5);

    double e76 = 0, dL = 0, dC = 0, dH = 0;
    ASSERT_EQ(Colour_cieDeltaE(&e76, &dL, &dC, &dH, &r, &s, &kD50White), COLOUR_OK);
    // The expected distance uses the table's L*a*b*, so it also covers the trip to X, Y, Z and
    // back.
    EXPECT_NEAR(e76, std::sqrt(std::pow(c.l2 - c.l1, 2) + std::pow(c.a2 - c.a1, 2) + std::pow(c.b2 - c.b1, 2)),
                1e-9);
    EXPECT_NEAR(dL, c.l2 - c.l1, 1e-9);
    EXPECT_NEAR(dC, std::hypot(c.a2, c.b2) - std::hypot(c.a1, c.b1), 1e-9);
    // For the second case dL^2 = 529, dC^2 = 801.22 and dH^2 = 29.03, which add up to dE^2 =
    // 1359.25.
    EXPECT_NEAR(e76 * e76, dL * dL + dC * dC + dH * dH, 1e-8);
  }
}

TEST(Difference, Cie94WithWeights) {
  // Both colours lie on one hue with chroma 50 and 60, so only the chroma term counts: dC = 10 and
  // SC = 1 + 0.045 x 50 = 3.25.
  colour const r = fromLab(50, 30, 40, kD50White), s = fromLab(50, 36, 48, kD50White);
  double dE = 0;
  ASSERT_EQ(Colour_cieDeltaE94(&dE, &r, &s, &kD50White, 1, 1, 1), COLOUR_OK);
  EXPECT_NEAR(dE, 10 / 3.25, 1e-9);
  // Doubling kC halves the chroma term, and with it the whole difference.
  ASSERT_EQ(Colour_cieDeltaE94(&dE, &r, &s, &kD50White, 1, 2, 1), COLOUR_OK);
  EXPECT_NEAR(dE, 5 / 3.25, 1e-9);
  EXPECT_EQ(Colour_cieDeltaE94(&dE, &r, &s, &kD50White, 0, 1, 1), COLOUR_E_INVALIDARG);
}

TEST(Difference, PartsMayBeNullAndByValueCallsWork) {
  colour const r = fromLab(50, 10, 10, kD50White), s = fromLab(52, 12, 8, kD50White);
  double dE = 0;
  EXPECT_EQ(Colour_cieDeltaE(&dE, nullptr, nullptr, nullptr, &r, &s, &kD50White), COLOUR_OK);
  EXPECT_GT(dE, 0);
  // C++ callers hand over copies.
  double byValue = 0, second = 0, dC = 0, dH = 0;
  // Passing records instead of pointers selects the inline overloads, which forward the addresses;
  // hence the exact match with dE below.
  EXPECT_EQ(Colour_cieDeltaE(&byValue, &second, &dC, &dH, r, s, kD50White), COLOUR_OK);
  EXPECT_EQ(byValue, dE);
  double e00 = 0;
  EXPECT_EQ(Colour_cieDeltaE2000(&e00, r, s, kD50White), COLOUR_OK);
  EXPECT_GT(e00, 0);
}

TEST(Errors, BadArgumentsAreRefused) {
  // zeroWhite has X = 0, and a white needs all three components positive.
  colour c = xyz(1, 1, 1), zeroWhite = xyz(0, 100, 82.49);
  double d = 0;
  ColourMatrix* m = nullptr;
  // The calls run in order while the array is being filled. They share c, d and m, so a new row
  // must not depend on values a previous row might change.
  int32_t const results[] = {
      Colour_XYZ2xy(nullptr, &c),
      Colour_XYZ2xy(&c, nullptr),
      Colour_XYZ2Yxy_UsingOneStruct(nullptr),
      Colour_Yxy2XYZ_UsingOneStruct(nullptr),
      Colour_Yxy2XZ(nullptr, &c),
      COLOUR_Yxy2XZ(nullptr, &d, 1, 0.3, 0.3),
      Colour_XYZ2Lab(&c, &c, nullptr),
      Colour_XYZ2Lab(&c, &c, &zeroWhite),
      Colour_Lab2XYZ(&c, nullptr, &kD50White),
      Colour_cieDeltaE(nullptr, &d, &d, &d, &c, &c, &kD50White),
      Colour_cieDeltaE(&d, &d, &d, &d, &c, &c, &zeroWhite),
      Colour_cieDeltaE94(&d, &c, nullptr, &kD50White, 1, 1, 1),
      Colour_cieDeltaE2000(&d, &c, &c, nullptr),
      Colour_tmp2xy(nullptr, &c),
      COLOUR_tmp2xy(&d, nullptr, 6500),
      Colour_xy2tmp(&c, nullptr),
      Colour_GetMatrix(nullptr, 0, &c, &c, &c, &c),
      Colour_GetMatrix(&m, 0, &c, nullptr, &c, &c),
      Colour_GetMatrixValue(&d, nullptr, 0, 0),
      Colour_ConvUsingMatrix(&d, &d, &d, nullptr, 1, 1, 1),
      Colour_ReleaseMatrix(nullptr),
      Colour_getPQCurve(nullptr, 16, 100),
      Colour_getLSTARLut(nullptr, 16, 100, 0),
      Colour_getLSTARLutValue(nullptr, 100, 0),
      Colour_getStandardLut(nullptr, 16, 1),
      Colour_getStandardWhitePointValue(nullptr, 1),
      Colour_getStandardRGBWgamutValue(&c, nullptr, &c, &c, 1),
  };
  // The printed index counts from 0 in the order of the list, which is how to find the failing
  // call.
  for (std::size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], COLOUR_E_INVALIDARG) << "call " << i;
  EXPECT_EQ(m, nullptr);
}

TEST(Temperature, BothDirections) {
  struct Case {
    uint32_t kelvin;
    double x, y;
  } const cases[] = {
      {2856, 0.44757, 0.40745},  // Planckian: illuminant A
      {5003, 0.34567, 0.35850},  // daylight: D50
      {6504, 0.31271, 0.32902},  // daylight: D65
  };
  for (auto const& c : cases) {
    colour in{}, out{};
    in.T = c.kelvin;
    ASSERT_EQ(Colour_tmp2xy(&out, &in), COLOUR_OK);
    EXPECT_NEAR(out.x, c.x, 2e-4) << c.kelvin;
    EXPECT_NEAR(out.y, c.y, 2e-4) << c.kelvin;
    EXPECT_EQ(out.T, 0u);  // only x and y are written
    double x = 0, y = 0;
    ASSERT_EQ(COLOUR_tmp2xy(&x, &y, c.kelvin), COLOUR_OK);
    // Record form and double form share one conversion, so they must agree to the last bit.
    EXPECT_EQ(x, out.x);
    EXPECT_EQ(y, out.y);
  }
  colour d65 = Yxy(100, 0.31271, 0.32902), t{};
  ASSERT_EQ(Colour_xy2tmp(&t, &d65), COLOUR_OK);
  // The result is rounded to a whole kelvin, so an exact comparison works.
  EXPECT_EQ(t.T, 6504u);
  EXPECT_EQ(t.x, 0);  // only T is written
}

TEST(Temperature, OutOfRangeIsRefusedAndLeavesTheOutput) {
  // 999 and 25001 lie one kelvin outside the accepted range; 0 and the largest uint32_t are the
  // extremes of the member's type.
  for (uint32_t k : {0u, 999u, 25001u, 0xFFFFFFFFu}) {
    colour in{}, out = Yxy(1, 0.25, 0.25);
    in.T = k;
    EXPECT_EQ(Colour_tmp2xy(&out, &in), COLOUR_E_INVALIDARG) << k;
    EXPECT_EQ(out.x, 0.25) << k;
  }
  // This saturated red has no correlated temperature that the function accepts, so T must keep its
  // 77.
  colour red = Yxy(1, 0.64, 0.33), out{};
  out.T = 77;
  EXPECT_EQ(Colour_xy2tmp(&out, &red), COLOUR_E_INVALIDARG);
  EXPECT_EQ(out.T, 77u);
}

// The primaries and white of sRGB, the white given with an absolute luminance.
struct SrgbPrimaries : ::testing::Test {
  // The primaries' Y of 0 does no harm, since a matrix is built from x and y alone.
  colour red = Yxy(0, 0.64, 0.33), green = Yxy(0, 0.30, 0.60), blue = Yxy(0, 0.15, 0.06),
         white = Yxy(250, 0.3127, 0.3290);
  ColourMatrix* m = nullptr;
  // Runs after a failed ASSERT too, so the matrix is freed either way. A test that made none
  // leaves m null, which the release accepts.
  void TearDown() override { Colour_ReleaseMatrix(&m); }
  double at(int row, int column) {
    // If the read fails, NAN makes any tolerance check on the result fail too.
    double v = NAN;
    EXPECT_EQ(Colour_GetMatrixValue(&v, m, row, column), COLOUR_OK);
    return v;
  }
};

TEST_F(SrgbPrimaries, MatrixIsNormalisedToWhiteAtUnitY) {
  ASSERT_EQ(Colour_GetMatrix(&m, COLOUR_MATRIX_RGB_TO_XYZ, &red, &green, &blue, &white), COLOUR_OK);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(at(0, 0), 0.4124, 1e-4);
  EXPECT_NEAR(at(1, 1), 0.7152, 1e-4);
  EXPECT_NEAR(at(2, 2), 0.9505, 1e-4);
  // Row 1 is Y, so its three entries are the luminance shares of red, green and blue: about 0.2126
  // + 0.7152 + 0.0722 = 1.
  EXPECT_NEAR(at(1, 0) + at(1, 1) + at(1, 2), 1, 1e-12);  // the white's 250 does not enter

  double X = 0, Y = 0, Z = 0;
  ASSERT_EQ(Colour_ConvUsingMatrix(&X, &Y, &Z, m, 1, 1, 1), COLOUR_OK);
  EXPECT_NEAR(Y, 1, 1e-12);
  EXPECT_NEAR(X / (X + Y + Z), 0.3127, 1e-12);
  double X2 = 0, Y2 = 0, Z2 = 0;
  ASSERT_EQ(COLOUR_ConvUsingMatrix(&X2, &Y2, &Z2, m, 0.2, 0.5, 0.9), COLOUR_OK);
  // Y is row 1 times (r, g, b): 0.0425 + 0.3576 + 0.0650, about 0.465.
  EXPECT_NEAR(Y2, 0.2 * at(1, 0) + 0.5 * at(1, 1) + 0.9 * at(1, 2), 1e-15);

  double v = 0;
  EXPECT_EQ(Colour_GetMatrixValue(&v, m, 3, 0), COLOUR_E_INVALIDARG);
  EXPECT_EQ(Colour_GetMatrixValue(&v, m, 0, -1), COLOUR_E_INVALIDARG);
}

TEST_F(SrgbPrimaries, PrimaryLuminancesAddUpToTheWhite) {
  // How callers complete a chromaticity record: white Y = 1, primaries' Y from
  // the matrix's Y row, then X, Y, Z of each from Yxy.
  ASSERT_EQ(Colour_GetMatrix(&m, 0, red, green, blue, white), COLOUR_OK);  // by-value form
  white.Y = 1;
  // These values must be in place before the conversion below, which scales each record's X and Z
  // by its Y.
  red.Y = at(1, 0), green.Y = at(1, 1), blue.Y = at(1, 2);
  for (colour* c : {&white, &red, &green, &blue}) Colour_Yxy2XYZ_UsingOneStruct(c);
  // Each matrix column is the X, Y, Z of one primary, so the three primaries add up to the white
  // on every axis.
  EXPECT_NEAR(red.X + green.X + blue.X, white.X, 1e-12);
  EXPECT_NEAR(red.Y + green.Y + blue.Y, white.Y, 1e-12);
  EXPECT_NEAR(red.Z + green.Z + blue.Z, white.Z, 1e-12);
}

TEST_F(SrgbPrimaries, InverseKindAndDoubleForm) {
  // The fixture releases only m, so this second handle is released by the test itself.
  ColourMatrix* inv = nullptr;
  ASSERT_EQ(COLOUR_Get_hMatrix(&inv, COLOUR_MATRIX_XYZ_TO_RGB, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290),
            COLOUR_OK);
  ASSERT_EQ(COLOUR_Get_hMatrix(&m, COLOUR_MATRIX_RGB_TO_XYZ, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290),
            COLOUR_OK);
  double X = 0, Y = 0, Z = 0, r = 0, g = 0, b = 0;
  // Three different inputs are used so that swapped rows or columns could not cancel out unseen.
  Colour_ConvUsingMatrix(&X, &Y, &Z, m, 0.25, 0.5, 0.75);
  Colour_ConvUsingMatrix(&r, &g, &b, inv, X, Y, Z);
  EXPECT_NEAR(r, 0.25, 1e-12);
  EXPECT_NEAR(g, 0.5, 1e-12);
  EXPECT_NEAR(b, 0.75, 1e-12);
  EXPECT_EQ(Colour_ReleaseMatrix(&inv), COLOUR_OK);
  EXPECT_EQ(inv, nullptr);
  EXPECT_EQ(Colour_ReleaseMatrix(&inv), COLOUR_OK);  // a second release does nothing
}

TEST_F(SrgbPrimaries, NoMatrixForDegenerateInput) {
  // The pointer is not a matrix at all. Were it still there at the end, TearDown would delete the
  // fixture through it.
  m = reinterpret_cast<ColourMatrix*>(this);  // overwritten with null on failure
  EXPECT_EQ(Colour_GetMatrix(&m, 2, &red, &green, &blue, &white), COLOUR_E_INVALIDARG);
  EXPECT_EQ(m, nullptr);
  // The midpoint: (0.64 + 0.30) / 2 = 0.47 and (0.33 + 0.60) / 2 = 0.465. The triangle has no
  // area, so the matrix cannot be solved.
  colour collinear = Yxy(0, 0.47, 0.465);  // on the line from red to green
  EXPECT_EQ(Colour_GetMatrix(&m, 0, &red, &green, &collinear, &white), COLOUR_E_INVALIDARG);
  EXPECT_EQ(m, nullptr);
  colour zero{};
  EXPECT_EQ(Colour_GetMatrix(&m, 0, &zero, &zero, &zero, &zero), COLOUR_E_INVALIDARG);
  EXPECT_EQ(m, nullptr);
}

// Buffers are written exactly count long: the guard after them stays.
struct Lut : ::testing::Test {
  // Lies outside 0 .. 1, so no curve value can be mistaken for it.
  static constexpr double kGuard = -12345;
  // Room for the longest curve requested, 1024 values, plus one guard slot.
  std::vector<double> buf = std::vector<double>(1025, kGuard);
};

TEST_F(Lut, LstarFillsTheRequestedCount) {
  ASSERT_EQ(Colour_getLSTARLut(buf.data(), 1024, 350, 0.3), COLOUR_OK);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1023], 1);
  EXPECT_EQ(buf[1024], kGuard);
  // After the longer curve this slot holds a curve value, not kGuard, so its current content
  // serves as the guard for the 256-value call.
  double const beyond = buf[256];
  ASSERT_EQ(Colour_getLSTARLutValue(buf.data(), 350, 0.3), COLOUR_OK);
  EXPECT_EQ(buf[255], 1);
  EXPECT_EQ(buf[256], beyond);  // 256 values, no more
  // White and black are swapped, so black is above white.
  EXPECT_EQ(Colour_getLSTARLut(buf.data(), 1024, 0.3, 350), COLOUR_E_INVALIDARG);
  // One value leaves no interval: i / (count - 1) would divide by zero.
  EXPECT_EQ(Colour_getLSTARLut(buf.data(), 1, 350, 0.3), COLOUR_E_INVALIDARG);
}

TEST_F(Lut, PqAndStandardCurves) {
  ASSERT_EQ(Colour_getPQCurve(buf.data(), 1024, 500), COLOUR_OK);
  EXPECT_EQ(buf[0], 0);
  // Signal 1 stands for 10000 cd/m2, 20 times this peak, so the last value is 1 through the limit.
  EXPECT_EQ(buf[1023], 1);
  EXPECT_EQ(buf[1024], kGuard);
  EXPECT_EQ(Colour_getPQCurve(buf.data(), 1024, -1), COLOUR_E_INVALIDARG);

  double const beyond = buf[256];
  ASSERT_EQ(Colour_getStandardLut(buf.data(), 256, 1), COLOUR_OK);
  EXPECT_NEAR(buf[128], 0.2158605, 1e-7);  // sRGB at 128/255
  EXPECT_EQ(buf[256], beyond);
  // 8 and 9 have a white but no curve; 12 and -1 lie just past either end of the codes.
  for (int32_t code : {8, 9, 12, -1}) EXPECT_EQ(Colour_getStandardLut(buf.data(), 256, code), COLOUR_E_INVALIDARG);
}

TEST(Standards, WriteOnlyChromaticity) {
  // Y = 80 is the member that has to survive the call.
  colour w = Yxy(80, 0, 0);
  ASSERT_EQ(Colour_getStandardWhitePointValue(&w, 7), COLOUR_OK);  // DCI
  EXPECT_EQ(w.x, 0.314);
  EXPECT_EQ(w.y, 0.351);
  EXPECT_EQ(w.Y, 80);
  EXPECT_EQ(Colour_getStandardWhitePointValue(&w, 10), COLOUR_E_INVALIDARG);

  colour r{}, g{}, b{}, white{};
  ASSERT_EQ(Colour_getStandardRGBWgamutValue(&r, &g, &b, &white, 5), COLOUR_OK);  // REC2020
  EXPECT_EQ(r.x, 0.708);
  EXPECT_EQ(g.y, 0.797);
  EXPECT_EQ(b.y, 0.046);
  EXPECT_EQ(white.x, 0.3127);
  // The records are reused, so from here on they hold the Adobe RGB primaries in place of REC2020.
  EXPECT_EQ(Colour_getStandardRGBWgamutValue(&r, &g, &b, nullptr, 0), COLOUR_OK);
  EXPECT_EQ(g.x, 0.21);  // Adobe RGB green
  // D65 is a white without primaries, so it has no gamut to return.
  EXPECT_EQ(Colour_getStandardRGBWgamutValue(&r, &g, &b, &white, 9), COLOUR_E_INVALIDARG);
}

}  // namespace
