/*
 * Checks the display-level calls of the wrapper: white, primaries, black levels and tone curves
 * are written to a profile and read back, first singly and then as whole records. Tests that need
 * a profile get a handle from create(), fill tags through the plain or the IccProfExt setters, and
 * compare the reads with values derived in the test itself. Sample supplies colours that agree
 * with one another, so the round trips have a known answer. State lives in the profile behind the
 * handle, so the order of writes and deletions within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "iccwrap_internal.h"
#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using Display = test::IccTest;

// The fields other than X, Y and Z are zeroed, so a colour built here never carries stray values
// into a call.
colour xyz(double X, double Y, double Z) {
  colour c{};
  c.X = X, c.Y = Y, c.Z = Z;
  return c;
}

// The tolerance is absolute and shared by the three components, so it has to suit the scale in
// use: about 0.01 for cd/m2, 1e-4 for relative units.
void expectXYZ(const colour& c, double X, double Y, double Z, double tol) {
  EXPECT_NEAR(c.X, X, tol);
  EXPECT_NEAR(c.Y, Y, tol);
  EXPECT_NEAR(c.Z, Z, tol);
}

// sRGB-like primaries as a display shows them, adding up to the white and
// twice the black, a D65-ish white, cd/m2.
struct Sample {
  colour white = xyz(95.05, 100, 108.9), black = xyz(0.19, 0.2, 0.2178);
  colour red = xyz(41.3, 21.4, 2.1), green = xyz(35.9, 71.6, 12.0);
  // Blue is what remains of the white plus twice the black after red and green: its Y is 100.4 -
  // 21.4 - 71.6 = 7.4. If another colour here changes, these figures must follow, or the round
  // trips lose their known answer.
  colour blue = xyz(95.05 + 0.38 - 41.3 - 35.9, 100.4 - 21.4 - 71.6, 108.9 + 0.4356 - 2.1 - 12.0);
};

// The white goes in as D50 together with a 'chad' tag and a luminance; the read undoes the
// adaptation and scales by that luminance, which is how 95.05 comes back rather than 0.9505.
TEST_F(Display, WhiteOfAVersion4ProfileIsUnadaptedByChad) {
  const int32_t h = create();
  const colour white = xyz(95.05, 100, 108.9);
  ASSERT_EQ(IccProfExtSetWhite(h, &white, 100), IccProfSuccess);
  double wt[3];
  IccProfGetWTPTtag(h, &wt[0], &wt[1], &wt[2]);
  EXPECT_NEAR(wt[2], 0.8249, 1e-4);  // stored as D50
  colour got{};
  got.cyan = 7;  // fields the read does not produce stay
  double luminance = 0;
  ASSERT_EQ(IccProfExtGetWhite(h, &got, &luminance), IccProfSuccess);
  EXPECT_EQ(luminance, 100);
  expectXYZ(got, 95.05, 100, 108.9, 0.01);
  // The read fills in the chromaticity as well: 95.05 / 303.95 is about 0.3127.
  EXPECT_NEAR(got.x, 95.05 / (95.05 + 100 + 108.9), 1e-4);
  EXPECT_EQ(got.cyan, 7);

  // A second profile is needed because a luminance of 0 writes no 'lumi' tag but also leaves an
  // existing one in place, and h already has one.
  const int32_t noLumi = create();
  ASSERT_EQ(IccProfExtSetWhite(noLumi, &white, 0), IccProfSuccess);
  EXPECT_EQ(IccProfGetLUMItag(noLumi, nullptr, nullptr, nullptr), IccProfErrNotFound);
  ASSERT_EQ(IccProfExtGetWhite(noLumi, &got, &luminance), IccProfSuccess);
  // The variable still held 100 from the first read, so this shows that a missing 'lumi' is
  // reported as 0 and not skipped.
  EXPECT_EQ(luminance, 0);
  expectXYZ(got, 0.9505, 1, 1.089, 1e-4);  // relative units
}

TEST_F(Display, PrimariesAreUnadaptedByChadOrTheWhitePoint) {
  // No 'chad': the Bradford matrix from 'wtpt', which is taken as stored.
  const int32_t h = create();
  IccProfSetWTPTtag(h, 0.9505, 1.0, 1.089);
  // sRGB colorants adapted to D50. Their X adds up to 0.4361 + 0.3851 + 0.1431 = 0.9643, which the
  // matrix has to bring back to the 0.9505 of 'wtpt'.
  IccProfSetRedXYZtag(h, 0.4361, 0.2225, 0.0139);
  IccProfSetGreenXYZtag(h, 0.3851, 0.7169, 0.0971);
  IccProfSetBlueXYZtag(h, 0.1431, 0.0606, 0.7141);
  colour r, g, b, w;
  double lum = -1;
  ASSERT_EQ(IccProfExtGetRGB(h, 0, 0, 0, &r, &g, &b), IccProfSuccess);
  expectXYZ(r, 0.4124, 0.2126, 0.0193, 2e-3);  // the D65 sRGB red
  expectXYZ(b, 0.1805, 0.0722, 0.9505, 2e-3);
  EXPECT_NEAR(r.X + g.X + b.X, 0.9505, 2e-3);
  ASSERT_EQ(IccProfExtGetWhite(h, &w, &lum), IccProfSuccess);
  expectXYZ(w, 0.9505, 1.0, 1.089, 1e-4);
  EXPECT_EQ(lum, 0);

  // Neither 'chad' nor 'wtpt': identity; the white cannot be read.
  IccProfDeleteTag(h, sig("wtpt"));
  ASSERT_EQ(IccProfExtGetRGB(h, 0.01, 0.02, 0.03, &r, &g, &b), IccProfSuccess);
  // A primary is read with its own channel full on and the other two at their black output. Red
  // therefore gains 0.02 of green and 0.03 of blue: X is 0.4361 + 0.0077 + 0.0043 = 0.4481, and
  // the 0.01 given for red itself plays no part.
  expectXYZ(r, 0.4361 + 0.02 * 0.3851 + 0.03 * 0.1431, 0.2225 + 0.02 * 0.7169 + 0.03 * 0.0606,
            0.0139 + 0.02 * 0.0971 + 0.03 * 0.7141, 1e-4);
  EXPECT_EQ(IccProfExtGetWhite(h, &w, &lum), IccProfErrNotFound);
  // One missing colorant fails the whole call. The read just before succeeded without 'wtpt', so
  // 'gXYZ' is the only possible cause.
  IccProfDeleteTag(h, sig("gXYZ"));
  EXPECT_EQ(IccProfExtGetRGB(h, 0, 0, 0, &r, &g, &b), IccProfErrNotFound);
  EXPECT_EQ(IccProfExtGetRGB(h + 1, 0, 0, 0, &r, &g, &b), IccProfErrBadHandle);
}

// Written with the black reflected and read back with each channel's black
// output k, the primaries come back as the display showed them.
TEST_F(Display, PrimariesRoundTripWithAndWithoutBlack) {
  const Sample s;
  // The black output as a share of the white: 0.2 / 100 = 0.002.
  const double k = s.black.Y / s.white.Y;
  for (int reflect : {0, 1}) {
    SCOPED_TRACE(reflect);
    const int32_t h = create();
    ASSERT_EQ(IccProfExtSetWhite(h, &s.white, s.white.Y), IccProfSuccess);
    ASSERT_EQ(IccProfExtSetRGB(h, &s.red, &s.green, &s.blue, &s.white, &s.black, reflect), IccProfSuccess);
    double sum[3] = {};
    // The three getters have the same signature, so one loop over function pointers can sum the
    // colorants component by component.
    for (auto* get : {IccProfGetRedXYZtag, IccProfGetGreenXYZtag, IccProfGetBlueXYZtag}) {
      double v[3];
      get(h, &v[0], &v[1], &v[2]);
      for (int i = 0; i < 3; ++i) sum[i] += v[i];
    }
    // The colorants add up to D50 either way.
    EXPECT_NEAR(sum[0], 0.9642, 1e-4);
    EXPECT_NEAR(sum[1], 1.0, 1e-4);
    EXPECT_NEAR(sum[2], 0.8249, 1e-4);
    const double o = reflect ? k : 0;
    colour r, g, b;
    ASSERT_EQ(IccProfExtGetRGB(h, o, o, o, &r, &g, &b), IccProfSuccess);
    // The primaries scaled to add up to (1 + 2o) times the white: as shown
    // with the black reflected, without it short of the black.
    const double f = (1 + 2 * o) / (1 + 2 * k);
    // With the black reflected o equals k and f is 1. Without it f is 1 / 1.004 = 0.996, so red's
    // X comes back as about 41.14 instead of 41.3, a gap well beyond the tolerance.
    expectXYZ(r, s.red.X * f, s.red.Y * f, s.red.Z * f, 0.005);
    expectXYZ(b, s.blue.X * f, s.blue.Y * f, s.blue.Z * f, 0.005);
  }
}

TEST_F(Display, BadWhitesAndPrimariesAreRefused) {
  const int32_t h = create();
  const Sample s;
  // One colour has no luminance to divide by; the other has a Y of 150 against a white of 100, so
  // 1.5 relative to it.
  const colour dark = xyz(0, 0, 0), tooBright = xyz(90, 150, 10);
  EXPECT_EQ(IccProfExtSetWhite(h, &dark, 100), IccProfErrBadValue);
  EXPECT_EQ(IccProfExtSetRGB(h, &s.red, &s.green, &s.blue, &dark, &s.black, 1), IccProfErrBadValue);
  // A primary whose adapted Y exceeds 1 is refused by the colorant writer.
  EXPECT_EQ(IccProfExtSetRGB(h, &tooBright, &s.green, &s.blue, &s.white, &s.black, 0), IccProfErrBadValue);
  EXPECT_EQ(IccProfExtSetWhite(h + 1, &s.white, 100), IccProfErrBadHandle);
}

// With unit primaries and a unit white the matrix to invert is the identity, so each channel's
// level is simply the matching component of k.
TEST_F(Display, BlackLevels) {
  const colour r = xyz(1, 0, 0), g = xyz(0, 1, 0), b = xyz(0, 0, 1), w = xyz(1, 1, 1), k = xyz(0.01, 0.02, 0.03);
  double lr = -1, lg = -1, lb = -1, lk = -1;
  IccProfExtCalcBlackLevel(&r, &g, &b, &w, &k, &lr, &lg, &lb, &lk);
  EXPECT_DOUBLE_EQ(lr, 0.01);
  EXPECT_DOUBLE_EQ(lg, 0.02);
  EXPECT_DOUBLE_EQ(lb, 0.03);
  EXPECT_DOUBLE_EQ(lk, 0.02);
  IccProfExtCalcBlackLevel(&r, &g, &b, &w, &k, nullptr, nullptr, nullptr, nullptr);  // nothing to write
  // Row sums of the inverse all below 0: the divisor is 0.
  const colour nr = xyz(-1, -4, -2), ng = xyz(-2, -1, -4), nb = xyz(-4, -2, -1);
  IccProfExtCalcBlackLevel(&nr, &ng, &nb, &w, &k, &lr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(std::isfinite(lr));
}

// ---- tone curves ----

void setTable(int32_t h, uint32_t s, std::vector<double> t) {
  ASSERT_EQ(IccProfSetCurveEntries(h, s, int32_t(t.size()), t.data()), IccProfSuccess);
}

// Samples x^g at n evenly spaced points, with the first entry 0 and the last 1. n must be at least
// 2, since the step is 1 / (n - 1).
std::vector<double> powerTable(size_t n, double g) {
  std::vector<double> t(n);
  for (size_t i = 0; i < n; ++i) t[i] = std::pow(double(i) / double(n - 1), g);
  return t;
}

TEST_F(Display, TablesAreResampledTo256Or1024Entries) {
  const int32_t h = create();
  // One table shorter than both output sizes, one longer than both, and one that already fits the
  // 10-bit record, so stretching, thinning and plain copying are covered.
  const auto t128 = powerTable(128, 2.2), t4096 = powerTable(4096, 2.2), t1024 = powerTable(1024, 2.2);
  setTable(h, sig("rTRC"), t128);
  setTable(h, sig("gTRC"), t4096);
  setTable(h, sig("bTRC"), t1024);
  IccProfExtTRC r, g, b;
  ASSERT_EQ(IccProfExtGetTRC(h, &r, &g, &b), IccProfSuccess);
  ASSERT_EQ(r.kind, IccProfExtTRCTable);
  // Expectations use the entries as the profile returns them, so rounding on storage cannot blur
  // the exact comparisons.
  double stored128[128], stored4096[4096], stored1024[1024];
  IccProfGetCurveEntries(h, sig("rTRC"), stored128);
  IccProfGetCurveEntries(h, sig("gTRC"), stored4096);
  IccProfGetCurveEntries(h, sig("bTRC"), stored1024);
  EXPECT_EQ(r.body.table[0], stored128[0]);
  EXPECT_EQ(r.body.table[255], stored128[127]);
  // Source step 1 covers outputs u = 2 .. v - 1 = 3 (u, v rounded positions).
  EXPECT_DOUBLE_EQ(r.body.table[3], stored128[1] + (stored128[2] - stored128[1]) / 2);
  // A longer table is thinned by taking the nearest entry, without averaging: output 100 falls at
  // 1605.88 and takes entry 1606.
  for (int k : {0, 1, 100, 255}) EXPECT_EQ(g.body.table[k], stored4096[size_t(k / 255.0 * 4095 + 0.5)]) << k;
  IccProfExtTRC10bit r10, g10, b10;
  // Replaces the 128-entry table. A one-entry 'curv' keeps its gamma as u8Fixed8, so 2.2 becomes
  // 563 / 256 = 2.1992, which is why the check allows 1e-2.
  IccProfSetRedTRCtagGamma(h, 2.2);
  ASSERT_EQ(IccProfExtGetTRC10bit(h, &r10, &g10, &b10), IccProfSuccess);
  EXPECT_EQ(r10.kind, IccProfExtTRCGamma);
  EXPECT_NEAR(r10.body.gamma, 2.2, 1e-2);
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(b10.body.table[k], stored1024[k]) << k;
}

TEST_F(Display, UnusableCurvesAreRefused) {
  auto dip = powerTable(256, 2.2);
  dip[10] = -0.0;
  dip[0] = 0.001;  // dips below its first entry
  auto endsLow = powerTable(256, 2.2);
  // The curve peaks at entry 200 and finishes at 0.99, so its last entry is not its maximum.
  endsLow[200] = 1.0, endsLow[255] = 0.99;
  struct Case {
    const char* name;
    std::vector<double> table;  // empty: an identity curve
    IccProfError result;
  } cases[] = {{"1000 entries", powerTable(1000, 2.2), IccProfErrFailed},
               {"32 entries", powerTable(32, 2.2), IccProfErrFailed},
               {"dips below its first entry", dip, IccProfErrFailed},
               {"ends below its maximum", endsLow, IccProfErrFailed},
               {"all zero", std::vector<double>(256, 0.0), IccProfErrFailed},
               {"identity", {}, IccProfErrNotFound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t h = create();
    // Red and green get a valid gamma, which leaves blue as the only reason for a refusal. The
    // temporary vector lives until the call returns.
    for (uint32_t s : {sig("rTRC"), sig("gTRC")}) IccProfSetCurveEntries(h, s, 1, std::vector<double>{2.2}.data());
    ASSERT_EQ(IccProfSetCurveEntries(h, sig("bTRC"), int32_t(c.table.size()), c.table.data()), IccProfSuccess);
    IccProfExtTRC r{}, g{}, b{};
    EXPECT_EQ(IccProfExtGetTRC(h, &r, &g, &b), c.result);
  }
  const int32_t h = create();
  IccProfSetRedTRCtagGamma(h, 2.2), IccProfSetGreenTRCtagGamma(h, 2.2);
  IccProfV2SetDESCtag(h, "x");
  IccProfExtTRC r{}, g{}, b{};
  EXPECT_EQ(IccProfExtGetTRC(h, &r, &g, &b), IccProfErrNotFound);  // no bTRC
  // Red and green were readable, yet r keeps its zero kind: outputs are filled only once all three
  // curves are known to be good.
  EXPECT_EQ(r.kind, 0);                                            // nothing written
  IccProfSetParaParams(h, sig("bTRC"), 0, std::vector<double>{2.2}.data());
  EXPECT_EQ(IccProfExtGetTRC(h + 1, &r, &g, &b), IccProfErrBadHandle);
}

TEST_F(Display, CurvesAreLiftedByTheBlackOffset) {
  const int32_t h = create();
  IccProfExtTRC table{}, gamma{}, para{};
  table.kind = IccProfExtTRCTable;
  for (int k = 0; k < 256; ++k) table.body.table[k] = std::pow(k / 255.0, 2.2);
  gamma.kind = IccProfExtTRCGamma, gamma.body.gamma = 2.2;
  para.kind = IccProfExtTRCParametric, para.body.parametric.functionType = 3;
  // The sRGB curve in the order g, a, b, c, d, e, f. Function type 3 has no e and f, so those two
  // are 0.
  const double srgb[7] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045, 0, 0};
  std::memcpy(para.body.parametric.params, srgb, sizeof srgb);
  ASSERT_EQ(IccProfExtSetTRC(h, table, gamma, para, 0.02, 0.02, 0.01), IccProfSuccess);
  double v = 0;
  IccProfGetCurveEntry(h, sig("rTRC"), 128, &v);
  // The lift maps v to (1 - o) * v + o, which keeps 1 at 1 and raises 0 to o. Here about 0.2195
  // becomes about 0.2351.
  EXPECT_NEAR(v, 0.98 * std::pow(128 / 255.0, 2.2) + 0.02, 1e-7);
  uint32_t count = 0;
  IccProfGetCurveNumEntries(h, sig("gTRC"), &count);
  EXPECT_EQ(count, 1u);  // a gamma stays a gamma
  double p[7] = {};
  uint16_t fn = 0;
  ASSERT_EQ(IccProfGetParaParams(h, sig("bTRC"), p, &fn), IccProfSuccess);
  // A lifted type 3 needs the constant terms e and f, which only type 4 has.
  EXPECT_EQ(fn, 4);
  // The factor 0.99 has to move inside the power, so a and b are multiplied by its 1/2.4th power,
  // about 0.9958. The linear part takes 0.99 directly, and both parts add 0.01.
  const double scale = std::pow(0.99, 1 / 2.4);
  const double want[7] = {2.4, srgb[1] * scale, srgb[2] * scale, srgb[3] * 0.99, srgb[4], 0.01, 0.01};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(p[i], want[i], 1.0 / 65536) << i;

  // Read back: the black output comes from the lifted curves, the gamma gives 0.
  IccProfExtTRC r, g, b;
  ASSERT_EQ(IccProfExtGetTRC(h, &r, &g, &b), IccProfSuccess);
  EXPECT_NEAR(r.body.table[0], 0.02, 1e-4);
  EXPECT_EQ(b.kind, IccProfExtTRCParametric);
  // Parameter f is the curve's value at input 0, and so its black output.
  EXPECT_NEAR(b.body.parametric.params[6], 0.01, 1e-4);

  IccProfExtTRC four = para;
  four.body.parametric.functionType = 4;
  const double f4[7] = {2.4, 0.9, 0.1, 0.07, 0.04, 0.001, 0.002};
  std::memcpy(four.body.parametric.params, f4, sizeof f4);
  // With zero offsets the lift changes nothing, so the seven parameters must return to within one
  // s15Fixed16 step, 1/65536.
  ASSERT_EQ(IccProfExtSetTRC(h, four, four, four, 0, 0, 0), IccProfSuccess);
  IccProfGetParaParams(h, sig("rTRC"), p, &fn);
  EXPECT_EQ(fn, 4);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(p[i], f4[i], 1.0 / 65536) << i;

  IccProfExtTRC bad = para;
  bad.body.parametric.functionType = 5;
  EXPECT_EQ(IccProfExtSetTRC(h, table, gamma, bad, 0, 0, 0), IccProfErrBadValue);
  bad.kind = 9;
  EXPECT_EQ(IccProfExtSetTRC(h, table, bad, gamma, 0, 0, 0), IccProfErrBadValue);
  // An offset of 1.5 turns the first entry, 0, into 1.5.
  EXPECT_EQ(IccProfExtSetTRC(h, table, gamma, gamma, 1.5, 0, 0), IccProfErrBadValue);  // entries above 1
}

TEST_F(Display, WholeRecordsRoundTrip) {
  const Sample s;
  IccProfExtDisplayData data{};
  data.luminance = 100;
  data.white = s.white, data.black = s.black, data.red = s.red, data.green = s.green, data.blue = s.blue;
  for (IccProfExtTRC* c : {&data.redCurve, &data.greenCurve, &data.blueCurve}) {
    c->kind = IccProfExtTRCTable;
    for (int k = 0; k < 256; ++k) c->body.table[k] = std::pow(k / 255.0, 2.2);
  }
  const int32_t h = create();
  ASSERT_EQ(IccProfExtSetDisplayData(h, data, 1, 1), IccProfSuccess);
  IccProfExtDisplayData back, again;
  // The fill pattern would show up in the comparisons below if the read left any byte of the
  // record unwritten.
  std::memset(&back, 0x55, sizeof back);
  ASSERT_EQ(IccProfExtGetDisplayData(h, &back), IccProfSuccess);
  EXPECT_EQ(back.luminance, 100);
  expectXYZ(back.white, s.white.X, s.white.Y, s.white.Z, 0.01);
  // The black does not come back from the profile; the record reports exact zeros, hence the
  // tolerance of 0.
  expectXYZ(back.black, 0, 0, 0, 0);
  // Without the black in the result green's Y would be 71.6 / 1.004 = 71.31, so the tight
  // tolerance also proves that curves and primaries agree on it.
  expectXYZ(back.green, s.green.X, s.green.Y, s.green.Z, 0.005);
  // Unlike the single white read, which keeps fields it does not produce, the record read zeroes
  // them.
  EXPECT_EQ(back.red.cyan, 0.0);
  // Equal curves read as byte-equal records; so do two reads.
  EXPECT_EQ(std::memcmp(&back.redCurve, &back.blueCurve, sizeof back.redCurve), 0);
  ASSERT_EQ(IccProfExtGetDisplayData(h, &again), IccProfSuccess);
  EXPECT_EQ(std::memcmp(&back, &again, sizeof back), 0);

  IccProfExtDisplayData10bit back10;
  ASSERT_EQ(IccProfExtGetDisplayData10bit(h, &back10), IccProfSuccess);
  EXPECT_EQ(back10.redCurve.kind, IccProfExtTRCTable);

  // A read that fails at the white leaves the caller's record as it was.
  IccProfDeleteTag(h, sig("wtpt"));
  IccProfExtDisplayData untouched;
  std::memset(&untouched, 0x5A, sizeof untouched);
  const IccProfExtDisplayData copy = untouched;
  EXPECT_EQ(IccProfExtGetDisplayData(h, &untouched), IccProfErrNotFound);
  EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof copy), 0);

  IccProfExtDisplayData10bit data10{};
  // Luminance and black stay 0 from the initialiser. The zero luminance is what leaves the 'lumi'
  // tag of the first write alone.
  data10.white = s.white, data10.red = s.red, data10.green = s.green, data10.blue = s.blue;
  for (IccProfExtTRC10bit* c : {&data10.redCurve, &data10.greenCurve, &data10.blueCurve})
    c->kind = IccProfExtTRCGamma, c->body.gamma = 2.4;
  ASSERT_EQ(IccProfExtSetDisplayData10bit(h, data10, 0, 0), IccProfSuccess);
  EXPECT_EQ(IccProfGetLUMItag(h, nullptr, nullptr, nullptr), IccProfSuccess);  // the earlier one stays
}

}  // namespace
}  // namespace iccwrap
