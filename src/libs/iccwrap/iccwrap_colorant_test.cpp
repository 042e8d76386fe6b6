/*
 * Checks the white, colorant, tone-curve and adaptation tags by setting a value through the C
 * interface and reading it back, either from the same handle or from a second one parsed out of
 * the serialised bytes. The two routes can give different numbers, because a handle may still hold
 * what the caller passed while the bytes hold the rounded form. Comparisons against the tail of
 * the bytes need the tag under test to be the last data in the file. Error cases also pin which
 * check comes first, such as a bad value before a bad handle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "iccwrap_internal.h"
#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using Colorant = test::IccTest;

// Gives a second handle that holds what survives in the file format. EXPECT is used because ASSERT
// needs a function returning void, so a failed parse marks the test as failed and the caller
// carries on with the value in r.
int32_t reopen(int32_t h) {
  const auto bytes = test::IccTest::bytesOf(h);
  int32_t r = 0;
  EXPECT_EQ(IccProfCreateWithBytes(bytes.data(), uint32_t(bytes.size()), &r), IccProfSuccess);
  return r;
}

TEST_F(Colorant, WhitePointStoresExactFixedPoint) {
  int32_t h = create();
  ASSERT_EQ(IccProfSetWTPTtag(h, 0.9642, 1.0, 0.8249), IccProfSuccess);
  const auto bytes = bytesOf(h);
  // The tag takes 20 bytes: type signature, four reserved bytes, then three big-endian numbers
  // with 16 fraction bits. 0.9642 * 65536 = 63189.8 is stored as 63190, or 0xF6D6.
  const std::vector<uint8_t> expected = {'X', 'Y', 'Z', ' ', 0, 0, 0, 0, 0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 20, bytes.end()), expected);  // 63190, 65536, 54061
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(IccProfGetWTPTtag(reopen(h), &x, &y, &z), IccProfSuccess);
  // 63190 / 65536 has an exact binary form, so plain equality is enough here.
  EXPECT_EQ(x, 0.964202880859375);
  EXPECT_EQ(y, 1.0);
  EXPECT_EQ(z, 0.8249053955078125);
  ASSERT_EQ(IccProfSetWTPTtagD50(h), IccProfSuccess);
  // The D50 setter has to replace the tag rather than add one, and with the same rounding, or the
  // whole-file comparison fails.
  EXPECT_EQ(bytesOf(h), bytes);
}

TEST_F(Colorant, XYZSettersCheckRangesExceptLuminance) {
  int32_t h = create();
  ASSERT_EQ(IccProfSetRedXYZtag(h, 0.5, 0.25, 0.0), IccProfSuccess);
  // Both ends of a range are allowed: X runs from -1 to 2 and Y from 0 to 1. NaN is refused like a
  // number out of range.
  struct Case {
    double x, y, z;
    IccProfError result;
  } cases[] = {{2.0, 1.0, -1.0, IccProfSuccess},   {2.0000001, 0, 0, IccProfErrBadValue},
               {0, -0.0001, 0, IccProfErrBadValue}, {0, 1.0001, 0, IccProfErrBadValue},
               {-1.0001, 0, 0, IccProfErrBadValue}, {NAN, 0, 0, IccProfErrBadValue}};
  for (const auto& c : cases) EXPECT_EQ(IccProfSetGreenXYZtag(h, c.x, c.y, c.z), c.result) << c.x;
  EXPECT_EQ(IccProfSetRedXYZtag(h, 2.0000001, 0, 0), IccProfErrBadValue);
  double x = 0;
  // Null pointers leave out the components the caller does not want.
  IccProfGetRedXYZtag(h, &x, nullptr, nullptr);
  EXPECT_EQ(x, 0.5);  // the old tag stays
  EXPECT_EQ(IccProfSetRedXYZtag(99, 2.0000001, 0, 0), IccProfErrBadValue);  // value before handle
  EXPECT_EQ(IccProfSetRedXYZtag(99, 0, 0, 0), IccProfErrBadHandle);

  double y = 0;
  // 160 passes although the colorant setters refuse a Y above 1.
  ASSERT_EQ(IccProfSetLUMItag(h, 0, 160, 0), IccProfSuccess);
  ASSERT_EQ(IccProfGetLUMItag(h, nullptr, &y, nullptr), IccProfSuccess);
  EXPECT_EQ(y, 160.0);
  EXPECT_EQ(IccProfGetBKPTtag(h, &x, &y, nullptr), IccProfErrNotFound);
  // A tag that is there but holds another type is reported as not found, the same as a missing
  // one.
  IccProfV2SetDESCtag(h, "x");
  EXPECT_EQ(IccProfGetXYZtag(h, IccProfStrToSig("desc"), &x, &y, nullptr), IccProfErrNotFound);
  ASSERT_EQ(IccProfSetBKPTtag(h, 0.001, 0.002, 0.003), IccProfSuccess);
  ASSERT_EQ(IccProfGetBKPTtag(reopen(h), &x, nullptr, nullptr), IccProfSuccess);
  // 0.001 * 65536 = 65.536 is stored as 66, and the expected value repeats the division in float.
  EXPECT_EQ(x, double(float(66) / 65536.0f));
}

TEST_F(Colorant, ToneCurveKindsAndTheirInfo) {
  int32_t h = create();
  uint32_t count = 9, type = 0;
  ASSERT_EQ(IccProfSetRedTRCtagGamma(h, 2.2), IccProfSuccess);
  ASSERT_EQ(IccProfGetRedTRCtagInfo(h, &count, &type), IccProfSuccess);
  // A gamma is a 'curv' with a single entry.
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(type, IccProfStrToSig("curv"));
  const double params[7] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045, 0, 0};
  ASSERT_EQ(IccProfSetGreenTRCtagParam(h, 4, params), IccProfSuccess);
  ASSERT_EQ(IccProfGetGreenTRCtagInfo(h, &count, &type), IccProfSuccess);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(type, IccProfStrToSig("para"));
  // The count pointer may be null for a 'para' curve, while the 'curv' below refuses it.
  EXPECT_EQ(IccProfGetGreenTRCtagInfo(h, nullptr, &type), IccProfSuccess);
  ASSERT_EQ(IccProfSetBlueTRCtagIdentity(h), IccProfSuccess);
  ASSERT_EQ(IccProfGetBlueTRCtagInfo(h, &count, &type), IccProfSuccess);
  // The identity is a 'curv' without entries, so a count of 0 is a valid answer and not a sign of
  // a missing tag.
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(IccProfGetBlueTRCtagInfo(h, nullptr, &type), IccProfErrFailed);
  EXPECT_EQ(IccProfGetRedTRCtagInfo(h, &count, nullptr), IccProfErrFailed);
  IccProfDeleteTag(h, IccProfStrToSig("rTRC"));
  EXPECT_EQ(IccProfGetRedTRCtagInfo(h, &count, &type), IccProfErrNotFound);
  // XYZ data under a curve signature gives a failure here, where a deleted tag gives not found.
  IccProfSetXYZtag(h, IccProfStrToSig("rTRC"), 0, 0, 0);
  EXPECT_EQ(IccProfGetRedTRCtagInfo(h, &count, &type), IccProfErrFailed);
}

TEST_F(Colorant, GammaIsKeptInSteps256InTheFile) {
  int32_t h = create();
  ASSERT_EQ(IccProfSetRedTRCtagGamma(h, 2.2), IccProfSuccess);
  double g = 0;
  ASSERT_EQ(IccProfGetRedTRCtagGamma(h, &g), IccProfSuccess);
  // Before serialising, the handle still has 2.2 to about float precision; the rounding happens in
  // the bytes.
  EXPECT_NEAR(g, 2.2, 2.2 * 1e-6);
  const auto bytes = bytesOf(h);
  // 563 in the last entry, then two bytes of padding
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0x02, 0x33, 0, 0}));
  // The file holds gamma in 8.8 form: 2.2 * 256 = 563.2 becomes 563 (0x0233), and 563 / 256 =
  // 2.19921875.
  ASSERT_EQ(IccProfGetRedTRCtagGamma(reopen(h), &g), IccProfSuccess);
  EXPECT_NEAR(g, 2.19921875, 2.2 * 1e-6);
  double e = 0;
  // h itself was not reparsed, so entry 0 of its one-entry curve is still the unrounded gamma.
  ASSERT_EQ(IccProfGetRedTRCtagEntry(h, 0, &e), IccProfSuccess);
  EXPECT_NEAR(e, 2.2, 2.2 * 1e-6);
  EXPECT_EQ(IccProfGetRedTRCtagGamma(h, nullptr), IccProfErrFailed);
}

TEST_F(Colorant, TablesAndTheirErrors) {
  int32_t h = create();
  std::vector<double> table(256);
  for (size_t i = 0; i < table.size(); ++i) table[i] = std::pow(i / 255.0, 2.2);
  ASSERT_EQ(IccProfSetRedTRCtagEntries(h, 256, table.data()), IccProfSuccess);
  double g = 0, v = 0;
  // A real table has no gamma, and indexes on either side of 0 to 255 are not found rather than
  // bad values.
  EXPECT_EQ(IccProfGetRedTRCtagGamma(h, &g), IccProfErrNotFound);
  EXPECT_EQ(IccProfGetRedTRCtagEntry(h, 256, &v), IccProfErrNotFound);
  EXPECT_EQ(IccProfGetRedTRCtagEntry(h, -1, &v), IccProfErrNotFound);
  // The null output is noticed before the unknown handle.
  EXPECT_EQ(IccProfGetRedTRCtagEntry(99, 0, nullptr), IccProfErrFailed);
  int32_t r = reopen(h);
  std::vector<double> back(256);
  ASSERT_EQ(IccProfGetRedTRCtagEntries(r, back.data()), IccProfSuccess);
  // Entries are stored in 16 bits, so the error is at most half a step of 1 / 65535, plus a little
  // for float.
  for (size_t i = 0; i < 256; ++i) EXPECT_NEAR(back[i], table[i], 0.5 / 65535 + 1e-7) << i;
  EXPECT_EQ(back[255], 1.0);

  // The same 2.2 is legal as a lone entry, where it means gamma, and illegal in a table of two,
  // where it is an output above 1.
  const double gamma = 2.2, bad[2] = {0, 2.2};
  ASSERT_EQ(IccProfSetRedTRCtagEntries(h, 1, &gamma), IccProfSuccess);
  uint32_t count = 0, type = 0;
  IccProfGetRedTRCtagInfo(h, &count, &type);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(IccProfSetRedTRCtagEntries(h, 2, bad), IccProfErrBadValue);
  EXPECT_EQ(IccProfSetRedTRCtagEntries(h, -1, bad), IccProfErrBadValue);
  EXPECT_EQ(IccProfSetRedTRCtagEntries(h, 3, nullptr), IccProfErrFailed);
  // Null data is accepted when the count is 0 and produces the identity curve.
  ASSERT_EQ(IccProfSetRedTRCtagEntries(h, 0, nullptr), IccProfSuccess);
  IccProfGetRedTRCtagInfo(h, &count, &type);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(IccProfGetRedTRCtagEntries(h, back.data()), IccProfSuccess);
  // A parametric curve has no entries to read, unlike the empty 'curv' before it, which succeeds.
  IccProfSetRedTRCtagParam(h, 0, &gamma);
  EXPECT_EQ(IccProfGetRedTRCtagEntries(h, back.data()), IccProfErrNotFound);
}

TEST_F(Colorant, ParametricCurves) {
  int32_t h = create();
  // The last two values probe the number format: -0.5 / 65536 lies halfway between two steps, and
  // 40000 is beyond its range.
  const double p[7] = {2.4, 0.947867, 0.052133, 0.077399, 0.04045, -0.5 / 65536, 40000};
  EXPECT_EQ(IccProfSetGreenTRCtagParam(h, 5, p), IccProfErrBadValue);
  // The function type is checked before the handle.
  EXPECT_EQ(IccProfSetGreenTRCtagParam(99, 5, p), IccProfErrBadValue);
  EXPECT_EQ(IccProfSetGreenTRCtagParam(h, 4, nullptr), IccProfErrFailed);
  ASSERT_EQ(IccProfSetGreenTRCtagParam(h, 4, p), IccProfSuccess);
  int32_t r = reopen(h);
  uint16_t fn = 9;
  double q[7] = {};
  ASSERT_EQ(IccProfGetGreenTRCtagParams(r, &fn, q), IccProfSuccess);
  EXPECT_EQ(fn, 4);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(q[i], double(float(toS15Fixed16(p[i])) / 65536.0f)) << i;
  // The half step rounds away from zero to -1, and the oversized value is held at 32767.
  EXPECT_EQ(q[5], -1 / 65536.0);
  EXPECT_EQ(q[6], 32767.0);
  double one = 0;
  EXPECT_EQ(IccProfGetGreenTRCtagParam(r, 7, &fn, &one), IccProfErrBadElementIndex);
  EXPECT_EQ(IccProfGetGreenTRCtagParam(r, -1, &fn, &one), IccProfErrBadElementIndex);
  ASSERT_EQ(IccProfGetGreenTRCtagParam(r, 0, nullptr, &one), IccProfSuccess);
  EXPECT_NEAR(one, 2.4, 1e-5);
  // Both outputs may be null; the call then just confirms that the curve is parametric.
  EXPECT_EQ(IccProfGetGreenTRCtagParams(r, nullptr, nullptr), IccProfSuccess);
  EXPECT_EQ(IccProfGetRedTRCtagParams(r, &fn, q), IccProfErrNotFound);
  const double g = 1.8;
  ASSERT_EQ(IccProfSetBlueTRCtagParam(h, 0, &g), IccProfSuccess);
  const auto bytes = bytesOf(h);
  // Function 0 stores one parameter, so the tag ends after it: 1.8 * 65536 = 117964.8 becomes
  // 117965, or 0x0001CCCD.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 16, bytes.end()),
            (std::vector<uint8_t>{'p', 'a', 'r', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xCC, 0xCD}));
}

TEST_F(Colorant, AdaptationTag) {
  int32_t h = create();
  double m[9];
  // Null is reported before the missing tag is looked for.
  EXPECT_EQ(IccProfGetCHADtag(h, nullptr), IccProfErrFailed);
  EXPECT_EQ(IccProfGetCHADtag(h, m), IccProfErrNotFound);
  EXPECT_EQ(IccProfSetCHADtag(h, nullptr), IccProfErrFailed);
  const double in[9] = {1.0478, 0.0229, -0.0502, 0.0295, 0.9905, -0.0171, -0.0092, 0.0151, 0.7519};
  ASSERT_EQ(IccProfSetCHADtag(h, in), IccProfSuccess);
  ASSERT_EQ(IccProfGetCHADtag(reopen(h), m), IccProfSuccess);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], fromS15Fixed16(toS15Fixed16(in[i])));

  // A short 'chad' from elsewhere gives what it has and 6.
  test::RawProfile raw;
  // Eight data bytes make two numbers, 0x00010000 = 1.0 and 0x00008000 = 0.5, where nine are
  // wanted.
  auto chad = test::element(sig("sf32"), {0, 1, 0, 0, 0, 0, 0x80, 0});
  raw.entries = {{sig("chad"), 0, uint32_t(chad.size())}};
  raw.entries[0].offset = raw.dataStart();
  raw.data = chad;
  const auto bytes = raw.bytes();
  int32_t s = 0;
  ASSERT_EQ(IccProfCreateWithBytes(bytes.data(), uint32_t(bytes.size()), &s), IccProfSuccess);
  // The fill value shows which elements the failing call wrote: m[2] must still be 7.
  std::fill(std::begin(m), std::end(m), 7.0);
  EXPECT_EQ(IccProfGetCHADtag(s, m), IccProfErrBadElementIndex);
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[1], 0.5);
  EXPECT_EQ(m[2], 7.0);
}

TEST_F(Colorant, BradfordAdaptation) {
  double m[9];
  ASSERT_EQ(IccProfGetChromaticAdaptationTransformsByBradford(0.9642, 1.0, 0.8249, m), IccProfSuccess);
  // Adapting D50 to itself is the identity; i % 4 == 0 picks the diagonal of a row-major 3x3.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], i % 4 == 0 ? 1.0 : 0.0, 2e-6) << i;
  ASSERT_EQ(IccProfGetChromaticAdaptationTransformsByBradford(0.95047, 1.0, 1.08883, m), IccProfSuccess);
  // The reference has five decimals, hence the tolerance of half a unit in the fifth.
  const double d65[9] = {1.04784, 0.02290, -0.05018, 0.02955, 0.99049, -0.01707, -0.00925, 0.01506, 0.75184};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], d65[i], 0.5e-5) << i;
  // Scale does not matter: the white is normalised to Y = 1.
  double scaled[9];
  IccProfGetChromaticAdaptationTransformsByBradford(95.047, 100.0, 108.883, scaled);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(scaled[i], m[i], 1e-6);
  EXPECT_EQ(IccProfGetChromaticAdaptationTransformsByBradford(1, 1, 1, nullptr), IccProfErrFailed);

  double x = 0, y = 0, z = 0;
  ASSERT_EQ(IccProfMeasuredXYZToAdaptedXYZByBradford(190.1, 200, 217.8, 0, 0, 0, 190.1, 200, 217.8, &x, &y, &z),
            IccProfSuccess);
  // A sample equal to the measured white must land on D50, whatever its luminance.
  EXPECT_NEAR(x, 0.9642, 2e-6);
  EXPECT_NEAR(y, 1.0, 2e-6);
  EXPECT_NEAR(z, 0.8249, 2e-6);
  // The offset is taken off before scaling by the white's Y.
  ASSERT_EQ(IccProfMeasuredXYZToAdaptedXYZByBradford(190.1 + 2, 200 + 1, 217.8 + 3, 2, 1, 3, 190.1, 200, 217.8,
                                                    nullptr, &y, nullptr),
            IccProfSuccess);
  // Y is (201 - 1) / 200 = 1; with the offset left in it would be about 1.005.
  EXPECT_NEAR(y, 1.0, 2e-6);
}

TEST_F(Colorant, DefaultProfiles) {
  struct Case {
    IccProfError (*make)(int32_t*);
    double version;
    const char* descType;
  } cases[] = {{IccProfV2CreateMireloProfile, 2.2, "desc"}, {IccProfV4CreateMireloProfile, 4.2, "mluc"}};
  for (const auto& c : cases) {
    int32_t h = 0;
    ASSERT_EQ(c.make(&h), IccProfSuccess);
    int32_t r = reopen(h);
    double v = 0, y = 0, m[9];
    IccProfGetVersion(r, &v);
    // The version passes through float on its way back, so 2.2 does not compare equal as a plain
    // double.
    EXPECT_EQ(v, double(float(c.version)));
    uint32_t type = 0, cls = 0, maker = 0, pcs = 0, n = 0;
    IccProfGetTagTypeByTagSig(r, IccProfStrToSig("desc"), &type);
    EXPECT_EQ(type, IccProfStrToSig(c.descType));
    IccProfGetProfClass(r, &cls), IccProfGetManufacturer(r, &maker), IccProfGetPCS(r, &pcs);
    EXPECT_EQ(cls, IccProfStrToSig("mntr"));
    EXPECT_EQ(maker, IccProfStrToSig("Mrlo"));
    EXPECT_EQ(pcs, IccProfStrToSig("XYZ "));
    ASSERT_EQ(IccProfGetLUMItag(r, nullptr, &y, nullptr), IccProfSuccess);
    EXPECT_NEAR(y, 0.95, 1e-5);
    ASSERT_EQ(IccProfGetCHADtag(r, m), IccProfSuccess);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], i % 4 == 0 ? 1.0 : 0.0);
    IccProfGetNumTag(r, &n);
    EXPECT_EQ(n, 11u);
  }
  int32_t h = 0;
  IccProfV4CreateMireloProfile(&h);
  uint16_t lang = 0, ctry = 0;
  char text[96];
  // Record 0 is the English one, so this also pins the order in which the languages are added.
  ASSERT_EQ(IccProfV4GetDESCtagByIndex(h, 0, &lang, &ctry, text), IccProfSuccess);
  EXPECT_STREQ(text, "V4 Mrlo ICC Profile");
  EXPECT_EQ(lang, IccProfStrToUINT16("en"));
  EXPECT_EQ(ctry, IccProfStrToUINT16("US"));
  EXPECT_EQ(IccProfV2CreateMireloProfile(nullptr), IccProfErrFailed);
}

}  // namespace
}  // namespace iccwrap
