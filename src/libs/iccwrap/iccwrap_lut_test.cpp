/*
 * Drives the LUT tag exports through integer handles and checks result codes, stored CLUT and
 * curve values, and the written file form. Macro lists from the internal header generate the
 * tables for the first two tests, so a tag added to those lists is covered without new test code.
 * The later tests pick tags and types by hand: create a profile, build a tag with a Basic call,
 * change it with setters, then read it back. Basic has to come first, since the setters and
 * getters refuse a tag that is absent. Where the file form matters, the profile is serialised and
 * parsed into a second handle.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "iccwrap_internal.h"
#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using Lut = test::IccTest;
// Type signatures are four characters, so the shorter names carry a trailing space that belongs to
// the value.
constexpr uint32_t kMft1 = sig("mft1"), kMft2 = sig("mft2"), kMAB = sig("mAB "), kMBA = sig("mBA ");
constexpr uint32_t kA2B0 = sig("A2B0");

// Serialises the profile behind h and parses the bytes into a second profile, leaving h open so
// the two can be compared. The check is an EXPECT because gtest's ASSERT macros need a function
// that returns void; on failure the caller still gets whatever handle was registered.
int32_t reopen(int32_t h) {
  const auto bytes = test::IccTest::bytesOf(h);
  int32_t r = 0;
  EXPECT_EQ(IccProfCreateWithBytes(bytes.data(), uint32_t(bytes.size()), &r), IccProfSuccess);
  return r;
}

// Calls an export with harmless arguments: zero numbers and pointers into a
// zeroed scratch area large enough for any out array.
template <class... Args>
IccProfError callWithDefaults(IccProfError (*f)(int32_t, Args...), int32_t handle) {
  // Holds 32768 bytes, and every pointer argument of a call points at its start, so out parameters
  // may overlap. That is fine here because the tests look at the result code alone. The refill
  // keeps what one call wrote from becoming input to the next.
  static std::array<double, 4096> scratch;
  scratch.fill(0);
  // The tag object carries the parameter type without needing a value of it. The constexpr branch
  // matters: the cast would not compile for integer or double parameters.
  auto arg = []<class A>(std::type_identity<A>) -> A {
    if constexpr (std::is_pointer_v<A>) return reinterpret_cast<A>(scratch.data());
    else return A{};
  };
  // Expands to one argument for each parameter after the handle, so a single template fits exports
  // of differing signatures.
  return f(handle, arg(std::type_identity<Args>{})...);
}

// An export reduced to a call that takes a handle, since the real signatures differ and could not
// share one vector. The name serves the failure trace and the choice of the expected result.
struct Export {
  std::string name;
  std::function<IccProfError(int32_t)> call;
};

// Builds the list by nested macro expansion: the tag list applies the tag macro to a tag, which
// expands that tag's own exports and then its curve exports once for each curve set.
std::vector<Export> allExports() {
  std::vector<Export> all;
// The parameter list and call text that the lists pass in are dropped; callWithDefaults deduces
// the parameters from the function pointer. The name is used twice, as text and as the function.
#define ICCWRAP_TEST_EXPORT(name, params, call) all.push_back({#name, [](int32_t h) { return callWithDefaults(name, h); }});
#define ICCWRAP_TEST_CURVES(T, S) ICCPROF_LUT_CURVE_EXPORTS(ICCWRAP_TEST_EXPORT, T, S)
#define ICCWRAP_TEST_TAG(T) ICCPROF_LUT_TAG_EXPORTS(ICCWRAP_TEST_EXPORT, T) ICCPROF_LUT_CURVE_SETS(ICCWRAP_TEST_CURVES, T)
  ICCPROF_LUT_TAGS(ICCWRAP_TEST_TAG)
#undef ICCWRAP_TEST_TAG
#undef ICCWRAP_TEST_CURVES
#undef ICCWRAP_TEST_EXPORT
  return all;
}

TEST_F(Lut, EveryExportAnswersForAMissingTagAndAnUnknownHandle) {
  const auto all = allExports();
  // Pins the size of the export surface. An empty or shortened macro list would otherwise let the
  // loop below pass without testing much; adding or removing an export means changing this number.
  ASSERT_EQ(all.size(), 364u);
  // One profile serves the whole loop. That works because the Basic calls are refused and add no
  // tag, so the exports called after them still find none.
  const int32_t h = create();
  for (const auto& e : all) {
    SCOPED_TRACE(e.name);
    const bool basic = e.name.ends_with("TagBasic");
    // Basic builds the tag; with a zero tag type it refuses with 1.
    EXPECT_EQ(e.call(h), basic ? IccProfErrFailed : IccProfErrNotFound);
    // Handles count up and this test opens one profile, so h + 1 has not been given out.
    EXPECT_EQ(e.call(h + 1), IccProfErrBadHandle);
  }
}

// Each tag's exports reach that tag only, and its CLUT getters report the
// PCS (AToB tags) or the data colour space (the others).
TEST_F(Lut, ExportsReachTheirOwnTag) {
  // One row of entry points for a tag, which lets the same checks run over the whole tag list.
  // pcsSide says which colour space the CLUT getter should report.
  struct Tag {
    const char* name;
    IccProfError (*basic)(int32_t, int32_t, const int32_t*, int32_t, uint32_t, int32_t);
    IccProfError (*info)(int32_t, int32_t*, int32_t*, int32_t*, int32_t*, uint32_t*);
    IccProfError (*clut)(int32_t, int32_t, uint32_t*, double*);
    IccProfError (*setGammaM)(int32_t, int32_t, double);
    IccProfError (*gammaM)(int32_t, int32_t, double*);
    IccProfError (*gammaB)(int32_t, int32_t, double*);
    bool pcsSide;
  };
// Pastes the tag name into the export names and takes pcsSide from its prefix: AToB0 gives true,
// while BToA0 or Gamut gives false. The trailing comma lets the rows follow one another in the
// array.
#define ICCWRAP_TEST_ROW(T)                                                                                 \
  Tag{#T, IccProfSet##T##TagBasic, IccProfGet##T##TagInfo, IccProfGet##T##TagCLUTEntryInLutAtoBType,      \
      IccProfSet##T##TagMCurveGammaInLutAtoBType, IccProfGet##T##TagMCurveGammaInLutAtoBType,             \
      IccProfGet##T##TagBCurveGammaInLutAtoBType, std::string_view(#T).starts_with("AToB")},
  const Tag tags[] = {ICCPROF_LUT_TAGS(ICCWRAP_TEST_ROW)};
#undef ICCWRAP_TEST_ROW
  for (const Tag& t : tags) {
    SCOPED_TRACE(t.name);
    // A fresh profile for each row, so tags built in earlier rounds cannot answer the NotFound
    // checks below.
    const int32_t h = create();
    // The two spaces must differ, or the check on the reported space could not tell one from the
    // other.
    IccProfSetPCS(h, sig("XYZ ")), IccProfSetColorSpace(h, sig("RGB "));
    // Unequal sizes give 2 * 3 * 4 = 24 points, so 23 is the last valid CLUT index used below.
    const int32_t grid[3] = {2, 3, 4};
    ASSERT_EQ(t.basic(h, 3, grid, 2, kMAB, 2), IccProfSuccess);
    for (const Tag& other : tags) {
      int32_t in = 0, g[3] = {}, total = 0, out = 0;
      uint32_t type = 0;
      // Identity is decided by address, as both loops walk the same array. The tag just built must
      // answer and the remaining ones must not.
      EXPECT_EQ(other.info(h, &in, g, &total, &out, &type), &other == &t ? IccProfSuccess : IccProfErrNotFound)
          << other.name;
    }
    uint32_t space = 0;
    double v[2];
    ASSERT_EQ(t.clut(h, 23, &space, v), IccProfSuccess);
    EXPECT_EQ(space, t.pcsSide ? sig("XYZ ") : sig("RGB "));
    ASSERT_EQ(t.setGammaM(h, 0, 1.8), IccProfSuccess);
    double gamma = 0;
    // The comma expression runs the getter before gamma is read. The tolerance is far below a step
    // of 1/256, so the value in memory is not rounded to the 8.8 fixed-point form of a file: that
    // would turn 1.8 into 461 / 256 = 1.80078.
    EXPECT_NEAR((t.gammaM(h, 0, &gamma), gamma), 1.8, 1e-6);
    EXPECT_EQ(t.gammaB(h, 0, &gamma), IccProfErrWrongType);  // set B was not made
  }
}

TEST_F(Lut, BasicBuildsTheLegacyTypes) {
  const int32_t h = create();
  // With XYZ as the PCS a stored zero reads back as zero, which the CLUT check below relies on.
  // With Lab, a stored zero in the second or third channel would decode to -128.
  IccProfSetPCS(h, sig("XYZ "));
  // For the lut8 and lut16 types one grid size holds for all the inputs, so an array of one
  // element is enough: 9 with three inputs gives 9 * 9 * 9 = 729 points.
  const int32_t grid9[1] = {9};
  ASSERT_EQ(IccProfSetAToB0TagBasic(h, 3, grid9, 3, kMft2, 0), IccProfSuccess);
  int32_t in = 0, grid[3] = {}, total = 0, out = 0;
  uint32_t type = 0;
  ASSERT_EQ(IccProfGetAToB0TagInfo(h, &in, grid, &total, &out, &type), IccProfSuccess);
  EXPECT_EQ(std::vector<int32_t>({in, grid[0], grid[1], grid[2], total, out}), std::vector<int32_t>({3, 9, 9, 9, 729, 3}));
  EXPECT_EQ(type, kMft2);
  int32_t count = 0;
  double table[256], matrix[9];
  ASSERT_EQ(IccProfGetAToB0TagNumInputChannelEntriesInLutType(h, 2, &count), IccProfSuccess);
  ASSERT_EQ(IccProfGetAToB0TagOutputChannelEntriesInLutType(h, 2, table), IccProfSuccess);
  // A new lut16 table is the shortest identity, two entries running from 0 to 1.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(table[0], 0.0);
  EXPECT_EQ(table[1], 1.0);
  ASSERT_EQ(IccProfGetAToB0TagMatrixInLutType(h, matrix), IccProfSuccess);
  EXPECT_EQ(std::vector<double>(matrix, matrix + 9), std::vector<double>({1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // Prefilled with -1, so the comparison with zeros also proves that the getter wrote all 2187
  // values.
  std::vector<double> clut(729 * 3, -1);
  uint32_t space = 0;
  ASSERT_EQ(IccProfGetAToB0TagCLUTEntriesInLutType(h, &space, clut.data()), IccProfSuccess);
  EXPECT_EQ(clut, std::vector<double>(729 * 3, 0.0));

  const int32_t grid3[1] = {3};
  ASSERT_EQ(IccProfSetBToA1TagBasic(h, 4, grid3, 1, kMft1, 0), IccProfSuccess);
  double e = 0;
  ASSERT_EQ(IccProfGetBToA1TagInputChannelEntryInLutType(h, 3, 128, &e), IccProfSuccess);
  // Entries are held as float, so the expected 128 / 255 has to be rounded to float too before an
  // exact comparison can hold.
  EXPECT_EQ(e, float(128 / 255.0));
  ASSERT_EQ(IccProfGetBToA1TagInputChannelEntryInLutType(h, 3, 255, &e), IccProfSuccess);
  EXPECT_EQ(e, 1.0);
  EXPECT_EQ(IccProfGetBToA1TagInputChannelEntryInLutType(h, 3, 256, &e), IccProfErrBadElementIndex);
  // Has 257 elements so that the call passing a count of 257 names memory that exists. A lut8
  // table takes exactly 256 entries, hence the refusals on both sides of that count.
  std::vector<double> entries(257, 0.5);
  EXPECT_EQ(IccProfSetBToA1TagInputChannelInLutType(h, 0, 255, entries.data()), IccProfErrBadValue);
  EXPECT_EQ(IccProfSetBToA1TagInputChannelInLutType(h, 0, 257, entries.data()), IccProfErrBadValue);
  // The tag was built with four inputs, so channel 4 is one past the end.
  EXPECT_EQ(IccProfSetBToA1TagInputChannelInLutType(h, 4, 256, entries.data()), IccProfErrBadElementIndex);
  EXPECT_EQ(IccProfSetBToA1TagOutputChannelInLutType(h, 0, 256, entries.data()), IccProfSuccess);
}

TEST_F(Lut, BasicPicksTheClassBySignatureAndKeepsTheOldTagOnRefusal) {
  const int32_t h = create();
  const int32_t grid[3] = {5, 5, 5};
  uint32_t type = 0;
  // The direction of the tag decides between the two newer types, not the type asked for: gamut is
  // asked for as mAB and becomes mBA, and A2B1 below is asked for as mBA and becomes mAB.
  ASSERT_EQ(IccProfSetGamutTagBasic(h, 3, grid, 1, kMAB, 1), IccProfSuccess);
  IccProfGetTagTypeByTagSig(h, sig("gamt"), &type);
  EXPECT_EQ(type, kMBA);
  ASSERT_EQ(IccProfSetAToB1TagBasic(h, 3, grid, 3, kMBA, 2), IccProfSuccess);
  IccProfGetTagTypeByTagSig(h, sig("A2B1"), &type);
  EXPECT_EQ(type, kMAB);

  // Grid sizes from 2 to 255 are the accepted range probed here; 256 would not fit the one byte a
  // size has in the file, and a single point leaves nothing to interpolate between.
  const int32_t bad[3] = {5, 256, 5};
  const int32_t one[3] = {1, 5, 5};
  // A row spoils one argument of an otherwise acceptable call, so the result can be put down to
  // that argument. An unknown type or a missing legacy grid answers Failed, while numbers out of
  // range answer BadValue.
  struct Case {
    const char* name;
    int32_t inputs;
    const int32_t* grid;
    int32_t outputs;
    uint32_t type;
    int32_t precision;
    IccProfError result;
  } cases[] = {{"unknown type", 3, grid, 3, sig("mft3"), 2, IccProfErrFailed},
               {"precision 3", 3, grid, 3, kMAB, 3, IccProfErrBadValue},
               {"legacy without grid", 3, nullptr, 3, kMft2, 2, IccProfErrFailed},
               {"grid of 256", 3, bad, 3, kMAB, 2, IccProfErrBadValue},
               {"grid of 1", 3, one, 3, kMft2, 2, IccProfErrBadValue},
               {"16 inputs", 16, grid, 3, kMAB, 2, IccProfErrBadValue},
               {"0 outputs", 3, grid, 0, kMft1, 2, IccProfErrBadValue}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IccProfSetAToB1TagBasic(h, c.inputs, c.grid, c.outputs, c.type, c.precision), c.result);
    // The tag built above must still be found after the refusal; the getter runs first in the
    // comma expression, then its output is compared.
    EXPECT_EQ((IccProfGetTagTypeByTagSig(h, sig("A2B1"), &type), type), kMAB);
  }
  // A lutAtoB tag without CLUT: no curve set either.
  ASSERT_EQ(IccProfSetAToB2TagBasic(h, 3, nullptr, 3, kMAB, 2), IccProfSuccess);
  // The -1 values show that the getter writes zeros for a missing CLUT instead of leaving the
  // outputs alone. The null pointers in the call are outputs the caller may leave out.
  int32_t total = -1, g[3] = {-1, -1, -1};
  ASSERT_EQ(IccProfGetAToB2TagInfo(h, nullptr, g, &total, nullptr, &type), IccProfSuccess);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(g[2], 0);
  int32_t count = 0;
  // The three getters share one signature, which lets a plain initialiser list of function
  // pointers work. An absent curve set answers WrongType, whereas an absent CLUT answers NotFound
  // below.
  for (auto* info : {IccProfGetAToB2TagACurveInfoInLutAtoBType, IccProfGetAToB2TagMCurveInfoInLutAtoBType,
                     IccProfGetAToB2TagBCurveInfoInLutAtoBType})
    EXPECT_EQ(info(h, 0, &count, &type), IccProfErrWrongType);
  double v[3];
  uint32_t space = 0;
  EXPECT_EQ(IccProfGetAToB2TagCLUTEntryInLutAtoBType(h, 0, &space, v), IccProfErrNotFound);
  EXPECT_EQ(IccProfSetAToB2TagCLUTEntriesInLutAtoBType(h, space, v), IccProfErrNotFound);
}

TEST_F(Lut, CurveSetsHoldGammasTablesAndParametricCurves) {
  const int32_t h = create();
  const int32_t grid[3] = {2, 2, 2};
  ASSERT_EQ(IccProfSetAToB0TagBasic(h, 3, grid, 3, kMAB, 2), IccProfSuccess);
  ASSERT_EQ(IccProfSetAToB0TagACurveGammaInLutAtoBType(h, 0, 2.2), IccProfSuccess);
  double gamma = 0, value = 0;
  int32_t count = 0;
  uint32_t type = 0;
  ASSERT_EQ(IccProfGetAToB0TagACurveGammaInLutAtoBType(h, 0, &gamma), IccProfSuccess);
  // A gamma is kept as its 8.8 code on the 0 to 1 scale of curve entries: 2.2 * 256 / 65535 is
  // about 0.0086. The expected value takes the same path through float, because decoding does not
  // give back exactly 2.2.
  EXPECT_DOUBLE_EQ(gamma, CIccTagCurve::gammaOf(float(2.2 * 256 / 65535)));
  ASSERT_EQ(IccProfGetAToB0TagACurveInfoInLutAtoBType(h, 0, &count, &type), IccProfSuccess);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(type, sig("curv"));
  ASSERT_EQ(IccProfGetAToB0TagACurveEntryInLutAtoBType(h, 0, 0, &value), IccProfSuccess);
  // For a curve of one entry the entry getter returns the decoded gamma, not the small stored
  // number.
  EXPECT_EQ(value, gamma);

  // The bad table fails on its last element, 1.2, while its middle one is acceptable and differs
  // from the good table. A setter that wrote while checking would leave 0.5 where 0.25 is expected
  // below.
  const double bad[3] = {0, 0.5, 1.2}, good[3] = {0, 0.25, 1};
  ASSERT_EQ(IccProfSetAToB0TagACurveEntriesInLutAtoBType(h, 1, 3, good), IccProfSuccess);
  EXPECT_EQ(IccProfSetAToB0TagACurveEntriesInLutAtoBType(h, 1, 3, bad), IccProfErrBadValue);
  ASSERT_EQ(IccProfGetAToB0TagACurveEntryInLutAtoBType(h, 1, 1, &value), IccProfSuccess);
  EXPECT_EQ(value, 0.25);  // unchanged
  EXPECT_EQ(IccProfGetAToB0TagACurveEntryInLutAtoBType(h, 1, 3, &value), IccProfErrBadElementIndex);
  // Channels run from 0 to 2, so 3 is a bad index; channel 2 exists but holds no curve, which is a
  // different error.
  EXPECT_EQ(IccProfGetAToB0TagACurveEntryInLutAtoBType(h, 3, 0, &value), IccProfErrBadElementIndex);
  EXPECT_EQ(IccProfGetAToB0TagACurveEntryInLutAtoBType(h, 2, 0, &value), IccProfErrWrongType);  // empty slot

  // Function type 3 takes five parameters. The two nines are surplus and must not be stored, which
  // the check that params[5] is zero confirms.
  const double srgb[7] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045, 9, 9};
  ASSERT_EQ(IccProfSetAToB0TagBCurveParamInLutAtoBType(h, 2, 3, srgb), IccProfSuccess);
  // Function types run from 0 to 4, so 5 is refused and the curve set just before stays as it was.
  EXPECT_EQ(IccProfSetAToB0TagBCurveParamInLutAtoBType(h, 2, 5, srgb), IccProfErrBadValue);
  double params[7] = {};
  uint16_t fn = 0;
  ASSERT_EQ(IccProfGetAToB0TagBCurveInfoInLutAtoBType(h, 2, &count, &type), IccProfSuccess);
  EXPECT_EQ(count, 5);
  ASSERT_EQ(IccProfGetAToB0TagBCurveParamsInLutAtoBType(h, 2, &fn, params), IccProfSuccess);
  EXPECT_EQ(fn, 3);
  // Parameters are rounded to 16.16 fixed point as soon as they are set, without a save: 2.4
  // becomes 157286 / 65536, about 2.399994.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(params[i], fromS15Fixed16(toS15Fixed16(srgb[i])));
  EXPECT_EQ(params[5], 0.0);
  EXPECT_EQ(IccProfGetAToB0TagBCurveParamInLutAtoBType(h, 2, 5, &fn, &value), IccProfErrBadElementIndex);
  // Asking a parametric curve for a table entry, or a table curve for a parameter, answers
  // NotFound. WrongType is kept for a slot or set that holds no curve.
  EXPECT_EQ(IccProfGetAToB0TagBCurveEntryInLutAtoBType(h, 2, 0, &value), IccProfErrNotFound);
  EXPECT_EQ(IccProfGetAToB0TagACurveParamInLutAtoBType(h, 0, 0, &fn, &value), IccProfErrNotFound);

  // lut16: A and B are the output and input tables; there is no M set.
  const int32_t grid2[1] = {2};
  ASSERT_EQ(IccProfSetBToA0TagBasic(h, 3, grid2, 3, kMft2, 0), IccProfSuccess);
  EXPECT_EQ(IccProfGetBToA0TagMCurveInfoInLutAtoBType(h, 0, &count, &type), IccProfErrWrongType);
  // The setter does not create an M set here as it does for the newer types, since lut16 has no
  // place for one.
  EXPECT_EQ(IccProfSetBToA0TagMCurveGammaInLutAtoBType(h, 0, 1.0), IccProfErrWrongType);
  ASSERT_EQ(IccProfGetBToA0TagBCurveInfoInLutAtoBType(h, 0, &count, &type), IccProfSuccess);
  EXPECT_EQ(count, 2);

  double m12[12];
  // The matrix of a newer tag is absent until it is set, unlike the legacy matrix, which starts as
  // the identity.
  EXPECT_EQ(IccProfGetAToB0TagMatrixInLutAtoBType(h, m12), IccProfErrWrongType);
  const double set12[12] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.01, 0.02, 0.03};
  ASSERT_EQ(IccProfSetAToB0TagMatrixInLutAtoBType(h, set12), IccProfSuccess);
  ASSERT_EQ(IccProfGetAToB0TagMatrixInLutAtoBType(h, m12), IccProfSuccess);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m12[i], double(float(set12[i])));

  // 40000 lies beyond what 16.16 fixed point can hold. The setter accepts it and the file form
  // clamps it to 32767.0, which is why the value is read from a reopened copy; -1.5 is exact and
  // passes unchanged.
  double m9[9] = {40000, 0, 0, 0, 1, 0, 0, 0, -1.5};
  ASSERT_EQ(IccProfSetBToA0TagMatrixInLutType(h, m9), IccProfSuccess);
  ASSERT_EQ(IccProfGetBToA0TagMatrixInLutType(reopen(h), m9), IccProfSuccess);
  EXPECT_EQ(m9[0], 32767.0);
  EXPECT_EQ(m9[8], -1.5);
  EXPECT_EQ(IccProfGetAToB0TagMatrixInLutType(h, m9), IccProfErrNotFound);  // not a lut8/lut16 tag
}

// Writes one CLUT point in PCS units and checks it three ways: the normalised floats in memory,
// the decoded values, and the decoded values after a trip through the file form.
TEST_F(Lut, CLUTEntriesUseEachTypesPCSEncoding) {
  // In the lut16 Lab row, L* 100 is stored as 65280 / 65535 and a* 0 as 128 * 256 / 65535, about
  // 0.500008. The lutAtoB row stores the same a* as 128 / 255, about 0.50196. XYZ 1.0 becomes
  // 32768 / 65535 in 16-bit types. Rows marked as passing are stored without conversion.
  struct Case {
    const char* name;
    uint32_t type, pcs;
    int outputs;
    std::vector<double> written;
    std::vector<float> stored;  // normalised 0..1
    std::vector<double> read;
  } cases[] = {
      {"lut16 Lab", kMft2, sig("Lab "), 3, {100, 0, 0},
       {65280.f / 65535, float(128. / 255 * 65280 / 65535), float(128. / 255 * 65280 / 65535)}, {100, 0, 0}},
      {"lutAtoB Lab", kMAB, sig("Lab "), 3, {50, 0, 0}, {0.5f, float(128. / 255), float(128. / 255)}, {50, 0, 0}},
      {"lutAtoB XYZ", kMAB, sig("XYZ "), 3, {0.9642, 1.0, 0.8249},
       {float(0.9642 * 32768 / 65535), float(32768. / 65535), float(0.8249 * 32768 / 65535)}, {0.9642, 1.0, 0.8249}},
      {"lut16 XYZ", kMft2, sig("XYZ "), 3, {0.5, 1.0, 0}, {float(0.5 * 32768 / 65535), float(32768. / 65535), 0},
       {0.5, 1.0, 0}},
      {"lut8 XYZ passes", kMft1, sig("XYZ "), 3, {0.2, 0.4, 0.6}, {0.2f, 0.4f, 0.6f}, {0.2, 0.4, 0.6}},
      {"lut16 Lab with four outputs passes", kMft2, sig("Lab "), 4, {0.1, 0.2, 0.3, 0.4}, {0.1f, 0.2f, 0.3f, 0.4f},
       {0.1, 0.2, 0.3, 0.4}},
      {"lut8 Lab with four outputs passes", kMft1, sig("Lab "), 4, {0.1, 0.2, 0.3, 0.4}, {0.1f, 0.2f, 0.3f, 0.4f},
       {0.1, 0.2, 0.3, 0.4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t h = create();
    IccProfSetPCS(h, c.pcs);
    // Gives 27 points for both families, as the legacy types use just the first size. Index 26 is
    // the last point and 27 is refused at the end.
    const int32_t grid[3] = {3, 3, 3};
    ASSERT_EQ(IccProfSetAToB0TagBasic(h, 3, grid, c.outputs, c.type, 2), IccProfSuccess);
    // The CLUT exports of either name family work on either kind of tag, so this setter also
    // serves the lutAtoB rows and the getter below also serves the legacy rows.
    ASSERT_EQ(IccProfSetAToB0TagCLUTEntryInLutType(h, c.pcs, 26, c.written.data()), IccProfSuccess);
    // Stored values, read raw through another colour space, and decoded.
    double raw[4], decoded[4];
    uint32_t space = 0;
    auto* lut = dynamic_cast<CIccMBB*>(findProfile(h)->findTag(kA2B0));
    // Values are interleaved by output channel, so with three outputs point 26 starts at 26 * 3 =
    // 78.
    for (int i = 0; i < c.outputs; ++i) EXPECT_FLOAT_EQ(lut->clut()->values()[size_t(26 * c.outputs + i)], c.stored[size_t(i)]);
    ASSERT_EQ(IccProfGetAToB0TagCLUTEntryInLutAtoBType(h, 26, &space, decoded), IccProfSuccess);
    EXPECT_EQ(space, c.pcs);
    for (int i = 0; i < c.outputs; ++i) EXPECT_NEAR(decoded[i], c.read[size_t(i)], 2e-5) << i;
    // The file form keeps the value codes of the precision.
    const int32_t again = reopen(h);
    ASSERT_EQ(IccProfGetAToB0TagCLUTEntryInLutType(again, 26, &space, raw), IccProfSuccess);
    // The tolerance covers half a code step after rounding: 1 / 510, about 0.00196, for 8-bit
    // values and 255 / 65535 / 2, about 0.00195, for 16-bit a* and b*.
    for (int i = 0; i < c.outputs; ++i) EXPECT_NEAR(raw[i], c.read[size_t(i)], 2e-3) << i;
    EXPECT_EQ(IccProfGetAToB0TagCLUTEntryInLutType(h, 27, &space, raw), IccProfErrBadElementIndex);
  }
}

TEST_F(Lut, Lut16LabDecodesTheLegacyEncoding) {
  const int32_t h = create();
  const int32_t grid[1] = {2};
  ASSERT_EQ(IccProfSetAToB0TagBasic(h, 3, grid, 3, kMft2, 0), IccProfSuccess);
  // Written with a colour space that is not the PCS, so the numbers are stored as they are; the
  // getter then decodes them as Lab. Point 7 is the last of 2 * 2 * 2.
  const double stored[3] = {1.0, 0.5, 0.5};
  ASSERT_EQ(IccProfSetAToB0TagCLUTEntryInLutType(h, sig("RGB "), 7, stored), IccProfSuccess);
  double lab[3];
  uint32_t space = 0;
  ASSERT_EQ(IccProfGetAToB0TagCLUTEntryInLutType(h, 7, &space, lab), IccProfSuccess);
  EXPECT_EQ(space, sig("Lab "));  // a new profile's PCS
  // A full-scale code decodes to about 100.39, so L* is not clamped at 100.
  EXPECT_DOUBLE_EQ(lab[0], 100 * 65535 / 65280.0);
  // Half scale gives 0.5 * 65535 / 256 - 128, about -0.002: the neutral code 0x8000 lies just
  // above the middle of the range.
  EXPECT_DOUBLE_EQ(lab[1], 0.5 * 65535 * 255 / 65280 - 128);
  IccProfV2SetDESCtag(h, "x");
  EXPECT_EQ(IccProfGetAToB0TagCLUTEntryInLutType(h, 7, &space, lab), IccProfSuccess);
  // The tag exists but is no LUT. The getter treats that like a missing tag, while the setter
  // answers Failed.
  EXPECT_EQ(IccProfGetLutCLUTEntry(h, sig("desc"), true, 0, &space, lab), IccProfErrNotFound);
  EXPECT_EQ(IccProfSetLutCLUTEntry(h, sig("desc"), space, 0, lab), IccProfErrFailed);
}

// Every type built with curves, matrix and CLUT survives the file form: the
// values read back equal and a second save is byte-identical.
TEST_F(Lut, EveryTypeRoundTripsThroughTheFile) {
  for (uint32_t type : {kMft1, kMft2, kMAB, kMBA}) {
    char name[5];
    SCOPED_TRACE(IccProfSigToStr(type, name));
    const int32_t h = create();
    IccProfSetColorSpace(h, sig("RGB ")), IccProfSetPCS(h, sig("XYZ "));
    const int32_t grid[3] = {3, 4, 5};
    // The signature fixes the direction, so mBA can be built only under a tag such as B2A2; asking
    // for it under A2B0 would give mAB.
    const uint32_t s = type == kMBA ? sig("B2A2") : kA2B0;
    // The legacy types read the first size alone, so moving the pointer gives them 4 * 4 * 4 = 64
    // points, against 3 * 4 * 5 = 60 for the newer ones. The count is therefore asked from the tag
    // below.
    ASSERT_EQ(IccProfSetLutBasic(h, s, 3, type == kMft1 || type == kMft2 ? grid + 1 : grid, 3, type, 2), IccProfSuccess);
    int32_t total = 0;
    uint32_t t = 0;
    IccProfGetLutInfo(h, s, nullptr, nullptr, &total, nullptr, &t);
    std::vector<double> clut(size_t(total) * 3);
    // Multiples of 1 / 255 are exact codes at both 8 and 16 bits: 51 / 255 = 0.2 is 0x33 or
    // 0x3333. Rounding on save thus loses nothing, and the tight tolerance below can hold.
    for (size_t i = 0; i < clut.size(); ++i) clut[i] = double(i % 256) / 255.0;
    ASSERT_EQ(IccProfSetLutCLUTEntries(h, s, sig("RGB "), clut.data()), IccProfSuccess);
    if (type == kMft1 || type == kMft2) {
      std::vector<double> table(256);
      for (int i = 0; i < 256; ++i) table[size_t(i)] = std::pow(i / 255.0, 0.45);
      ASSERT_EQ(IccProfSetLutTable(h, s, true, 1, 256, table.data()), IccProfSuccess);
      const double m[9] = {0.5, 0.25, 0.125, 0, 1, 0, -0.5, 0, 1};
      ASSERT_EQ(IccProfSetLutMatrix(h, s, m), IccProfSuccess);
    } else {
      const double table[4] = {0, 0.2, 0.6, 1};
      // One array serves two uses: its first element alone is a table of one entry, meaning gamma
      // 2.2, and the whole is the parameter list for function types 0 to 2, which read one, three
      // and four of its values.
      const double para[7] = {2.2, 1, 0, 0, 0, 0, 0};
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(IccProfSetLutCurveEntries(h, s, IccLutSet::A, c, 1, &para[0]), IccProfSuccess);
        ASSERT_EQ(IccProfSetLutCurveEntries(h, s, IccLutSet::M, c, 4, table), IccProfSuccess);
        ASSERT_EQ(IccProfSetLutCurveParam(h, s, IccLutSet::B, c, uint16_t(c), para), IccProfSuccess);
      }
      // Nine matrix elements followed by three offsets.
      const double m[12] = {1, 0.5, 0, 0, 1, 0, 0, 0, 1, 0.1, 0.2, -0.3};
      ASSERT_EQ(IccProfSetLutAtoBMatrix(h, s, m), IccProfSuccess);
    }
    const auto first = bytesOf(h);
    const int32_t back = reopen(h);
    EXPECT_EQ(bytesOf(back), first);
    std::vector<double> raw(clut.size());
    uint32_t space = 0;
    // Passing false reads the values without the PCS decoding. In the 16-bit AToB tags, XYZ
    // decoding would return nearly twice the stored numbers, as 1.0 sits at 32768 / 65535.
    ASSERT_EQ(IccProfGetLutCLUTEntries(back, s, false, &space, raw.data()), IccProfSuccess);
    for (size_t i = 0; i < clut.size(); ++i) ASSERT_NEAR(raw[i], clut[i], 1e-7) << i;
    // Editing the reopened tag encodes it afresh, to the same bytes.
    ASSERT_EQ(IccProfSetLutCLUTEntries(back, s, sig("RGB "), raw.data()), IccProfSuccess);
    EXPECT_EQ(bytesOf(back), first);
  }
}

// Little CMS reads the layouts we write: an RGB-to-Lab lut16 and lutAtoB
// tag evaluate at their grid points to what was stored.
TEST_F(Lut, LittleCmsEvaluatesOurLutTags) {
  for (uint32_t type : {kMft2, kMAB}) {
    SCOPED_TRACE(type == kMft2 ? "lut16" : "lutAtoB");
    const int32_t h = create();
    // The version matches the type under test: the legacy Lab encoding belongs to version 2
    // profiles, and lutAtoB is a version 4 type.
    IccProfSetVersion(h, type == kMft2 ? 2.1 : 4.2);
    IccProfSetProfClass(h, sig("scnr")), IccProfSetColorSpace(h, sig("RGB ")), IccProfSetPCS(h, sig("Lab "));
    IccProfSetWTPTtagD50(h);
    IccProfV2SetDESCtag(h, "lut");
    const int32_t grid[3] = {2, 2, 2};
    ASSERT_EQ(IccProfSetAToB0TagBasic(h, 3, grid, 3, type, 2), IccProfSuccess);
    // A CLUT in a lutAtoB tag goes with A and B curves, which Basic does not supply. A curve of
    // zero entries is the identity, so the CLUT values pass through unaltered.
    if (type == kMAB) {
      for (IccLutSet set : {IccLutSet::A, IccLutSet::B})
        for (int c = 0; c < 3; ++c) ASSERT_EQ(IccProfSetLutCurveEntries(h, kA2B0, set, c, 0, nullptr), IccProfSuccess);
    }
    std::vector<double> lab;
    // The three channels follow different slopes, so swapped channels or points would show. Point
    // 7 is (80, 15, -19), well within the encodable range.
    for (int p = 0; p < 8; ++p) lab.insert(lab.end(), {10.0 + 10 * p, -20.0 + 5 * p, 30.0 - 7 * p});
    ASSERT_EQ(IccProfSetAToB0TagCLUTEntriesInLutType(h, sig("Lab "), lab.data()), IccProfSuccess);
    const std::string file = path("lut.icc");
    ASSERT_EQ(IccProfSave(h, file.c_str()), IccProfSuccess);
    cmsHPROFILE p = cmsOpenProfileFromFile(file.c_str(), "r");
    ASSERT_NE(p, nullptr);
    // The pipeline belongs to the profile, so it is not freed here and must not be used after the
    // profile is closed.
    auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(p, cmsSigAToB0Tag));
    ASSERT_NE(pipeline, nullptr);
    for (int point = 0; point < 8; ++point) {
      // The first channel varies slowest in CLUT order: point 6 is 110 in binary and thus the
      // input (1, 1, 0). Grid corners need no interpolation, so the result should be the stored
      // entry.
      const float in[3] = {float(point >> 2), float((point >> 1) & 1), float(point & 1)};
      float out[3];
      cmsPipelineEvalFloat(in, out, pipeline);
      // The pipeline gives the tag's own Lab encoding, normalised: the
      // legacy one (L* = 100 at 0xFF00) for lut16, the full range otherwise.
      const double legacy = type == kMft2 ? 65535.0 / 65280 : 1.0;
      // For lut16 and L* 10 the pipeline yields 0.1 * 65280 / 65535, and the factor brings it back
      // to 10. The tolerance leaves room for 16-bit steps of about 0.004 in a* and b*.
      EXPECT_NEAR(out[0] * legacy * 100, lab[size_t(point * 3)], 0.01) << point;
      EXPECT_NEAR(out[1] * legacy * 255 - 128, lab[size_t(point * 3 + 1)], 0.01) << point;
      EXPECT_NEAR(out[2] * legacy * 255 - 128, lab[size_t(point * 3 + 2)], 0.01) << point;
    }
    cmsCloseProfile(p);
  }
}

}  // namespace
}  // namespace iccwrap
