// The fifth-generation self-calibration objects of the monitor stand-in on
// their own: handles, whole-object stores and the LUT channels.
#include "libmmc_selfcal_v5.h"

#include <gtest/gtest.h>

#include "libmmc_self_calibration.h"

#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";
// The top bit is set, so the code is negative as a signed result, which is what the setters' test
// for a result below zero relies on.
constexpr int32_t kInvalidBuffer = int32_t(0x80000002u);

// Every test starts from the default world with self-calibration switched on, since without it
// create() answers null for a target or a result.
class SelfCalV5StandIn : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    ASSERT_EQ(tws_set_supported(S, P, "SelfCalibration", 1), 0);
  }
};

TEST_F(SelfCalV5StandIn, HandlesLiveUntilReleased) {
  // The test compares with this count instead of zero, so objects still alive from elsewhere do
  // not disturb it.
  uint32_t const before = tws_mmc_live_selfcal_objects();
  MmCtrlSelfCalHandle h = MmCtrlCreateSelfCalTargetV5(S, P);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(tws_mmc_live_selfcal_objects(), before + 1);
  // Starts at a value other than zero, so that the zero below proves the getter wrote it.
  uint16_t id = 9;
  EXPECT_EQ(MmCtrlSelfCalTargetV5GetIDInt16(h, &id), 0);
  EXPECT_EQ(id, 0);  // an empty object
  EXPECT_EQ(MmCtrlSetCurrentSelfCalResultV5(S, P, h), kInvalidBuffer);  // another kind of object
  EXPECT_EQ(MmCtrlReleaseSelfCalTargetV5(h), 0);
  EXPECT_EQ(tws_mmc_live_selfcal_objects(), before);
  // A released handle is only looked up by address, so using it again gives an error and not an
  // access to freed memory. The setter on the next line goes through the same lookup.
  EXPECT_EQ(MmCtrlReleaseSelfCalTargetV5(h), kInvalidBuffer);
  EXPECT_EQ(MmCtrlSelfCalTargetV5SetIDInt16(h, 1), kInvalidBuffer);
  int marker = 0;
  // The address of a local variable was never handed out by a create call, so it is refused like a
  // released one.
  EXPECT_EQ(MmCtrlSelfCalTargetV5GetIDInt16(&marker, &id), kInvalidBuffer);

  // With neither feature supported, no kind of object can be created, the result setting included.
  ASSERT_EQ(tws_set_supported(S, P, "SelfCalibration", 0), 0);
  EXPECT_EQ(MmCtrlCreateSelfCalTargetV5(S, P), nullptr);
  EXPECT_EQ(MmCtrlGetCurrentSelfCalResultSettingV5(S, P), nullptr);
  // Self-correction keeps the result setting alone.
  ASSERT_EQ(tws_set_supported(S, P, "SelfCorrection", 1), 0);
  EXPECT_EQ(MmCtrlCreateSelfCalTargetV5(S, P), nullptr);
  h = MmCtrlGetCurrentSelfCalResultSettingV5(S, P);
  EXPECT_NE(h, nullptr);
  MmCtrlReleaseSelfCalResultSettingV5(h);
  ASSERT_EQ(tws_set_supported(S, P, "SelfCorrection", 0), 0);
  // An unknown serial gives a null handle, as a function that returns a handle has no error code
  // to give.
  EXPECT_EQ(MmCtrlCreateSelfCalResultV5("nobody", P), nullptr);
}

// Covers the round trip through the monitor's records, the switch between gamma value and index,
// and the removal of old fields by a store.
TEST_F(SelfCalV5StandIn, StoreReplacesTheWholeObject) {
  MmCtrlSelfCalHandle h = MmCtrlCreateSelfCalTargetV5(S, P);
  MmCtrlSelfCalTargetV5SetIDInt16(h, 7);
  // No index is set here, so object and fixed record both hold 0 for it. They agree on the next
  // load, which lets type 1 survive.
  MmCtrlSelfCalTargetV5SetGammaValue(h, 2.4);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalTargetV5(S, P, h), 0);
  MmCtrlReleaseSelfCalTargetV5(h);

  h = MmCtrlGetCurrentSelfCalTargetV5(S, P);
  uint16_t id = 0;
  int32_t type = -1;
  MmCtrlSelfCalTargetV5GetIDInt16(h, &id);
  MmCtrlSelfCalTargetV5GetGammaType(h, &type);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(type, 1);
  MmCtrlSelfCalTargetV5SetGammaIndex(h, 9);  // an index makes it an indexed curve
  MmCtrlSelfCalTargetV5GetGammaType(h, &type);
  EXPECT_EQ(type, 0);
  MmCtrlReleaseSelfCalTargetV5(h);

  // A fresh object stored drops every field the old one had.
  h = MmCtrlCreateSelfCalTargetV5(S, P);
  // The object is empty, so this store erases the earlier field records and writes a fixed record
  // of zeros.
  ASSERT_EQ(MmCtrlSetCurrentSelfCalTargetV5(S, P, h), 0);
  MmCtrlReleaseSelfCalTargetV5(h);
  h = MmCtrlGetCurrentSelfCalTargetV5(S, P);
  // A starting value the object cannot return here, so the 0.0 expected below shows the getter
  // cleared it. The id still holds 7 from before and serves the same purpose.
  double gamma = -1;
  MmCtrlSelfCalTargetV5GetGammaValue(h, &gamma);
  MmCtrlSelfCalTargetV5GetIDInt16(h, &id);
  EXPECT_EQ(gamma, 0.0);
  EXPECT_EQ(id, 0);
  MmCtrlReleaseSelfCalTargetV5(h);
}

TEST_F(SelfCalV5StandIn, LutChannelsKeepTheirOwnValues) {
  MmCtrlSelfCalHandle h = MmCtrlCreateSelfCalResultSettingV5(S, P);
  // Six different values, so a channel read from the wrong place shows up. They are stored as 1 to
  // 6 in a row, and green begins at the third.
  double const r[2] = {1, 2}, g[2] = {3, 4}, b[2] = {5, 6};
  ASSERT_EQ(MmCtrlSelfCalResultSettingV5SetLUT(h, r, g, b, 2), 0);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalResultSettingV5(S, P, h), 0);
  MmCtrlReleaseSelfCalResultSettingV5(h);
  h = MmCtrlGetCurrentSelfCalResultSettingV5(S, P);
  // One place more than is stored, filled with 9 to show what the getter leaves alone.
  double rr[3] = {9, 9, 9}, gg[3] = {9, 9, 9}, bb[3] = {9, 9, 9};
  ASSERT_EQ(MmCtrlSelfCalResultSettingV5GetLUT(h, rr, gg, bb, 3), 0);
  EXPECT_EQ(rr[1], 2);
  EXPECT_EQ(gg[0], 3);
  EXPECT_EQ(bb[1], 6);
  EXPECT_EQ(bb[2], 9);  // beyond what is stored: left as passed
  // One missing channel makes the whole call fail, even though red and blue are valid.
  EXPECT_EQ(MmCtrlSelfCalResultSettingV5GetLUT(h, rr, nullptr, bb, 1), kInvalidBuffer);
  MmCtrlReleaseSelfCalResultSettingV5(h);
}

TEST_F(SelfCalV5StandIn, FixedRecordsAreASecondViewOfTheObjects) {
  MmCtrlSelfCalHandle h = MmCtrlCreateSelfCalTargetV5(S, P);
  MmCtrlSelfCalTargetV5SetIDInt16(h, 7);
  MmCtrlSelfCalTargetV5SetGammaIndex(h, 254);
  // The fixed target has no place for this field. It can only come back from the object's own
  // records, which is what the check for 0.25 further down depends on.
  MmCtrlSelfCalTargetV5SetBlackLuminance(h, 0.25);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalTargetV5(S, P, h), 0);
  MmCtrlReleaseSelfCalTargetV5(h);
  MmCtrlSelfCalibrationTargetV3 target{};
  ASSERT_EQ(MmCtrlGetSelfCalibrationTargetV3(S, P, &target), 0);
  EXPECT_EQ(target.id, 7);
  EXPECT_EQ(target.gamma, 254u);

  // The record written by the older form: its fields win, the object's own stay.
  target.id = 9;
  target.gamma = 5;
  target.luminance = 80;
  // Changes the fixed record alone; the object's own field records still hold 7 and 254 until the
  // next load puts the record's values over them.
  ASSERT_EQ(MmCtrlSetSelfCalibrationTargetV3(S, P, target), 0);
  h = MmCtrlGetCurrentSelfCalTargetV5(S, P);
  uint16_t id = 0;
  uint32_t gamma = 0;
  double black = 0, luminance = 0;
  MmCtrlSelfCalTargetV5GetIDInt16(h, &id);
  MmCtrlSelfCalTargetV5GetGammaIndex(h, &gamma);
  MmCtrlSelfCalTargetV5GetLuminance(h, &luminance);
  MmCtrlSelfCalTargetV5GetBlackLuminance(h, &black);
  EXPECT_EQ(id, 9);
  EXPECT_EQ(gamma, 5u);
  EXPECT_EQ(luminance, 80);
  EXPECT_EQ(black, 0.25);
  // A gamma value lasts only while the record keeps the index stored with it.
  MmCtrlSelfCalTargetV5SetGammaValue(h, 2.2);
  // The object loaded index 5 from the record, so this store puts 5 on both sides together with
  // type 1. The next load finds them equal and keeps the type.
  ASSERT_EQ(MmCtrlSetCurrentSelfCalTargetV5(S, P, h), 0);
  MmCtrlReleaseSelfCalTargetV5(h);
  int32_t type = -1;
  h = MmCtrlGetCurrentSelfCalTargetV5(S, P);
  MmCtrlSelfCalTargetV5GetGammaType(h, &type);
  MmCtrlReleaseSelfCalTargetV5(h);
  EXPECT_EQ(type, 1);
  // The record now says 11 while the object's own copy still says 5, so the load has to drop the
  // gamma value and report type 0.
  target.gamma = 11;
  ASSERT_EQ(MmCtrlSetSelfCalibrationTargetV3(S, P, target), 0);
  h = MmCtrlGetCurrentSelfCalTargetV5(S, P);
  MmCtrlSelfCalTargetV5GetGammaType(h, &type);
  MmCtrlReleaseSelfCalTargetV5(h);
  EXPECT_EQ(type, 0);

  // The result's error: 32 bits here, its low 16 in the record.
  h = MmCtrlCreateSelfCalResultV5(S, P);
  // The low half, 0xFFFF, goes into the record, and the object's field keeps all 32 bits. On
  // loading, the halves agree and the full value returns.
  MmCtrlSelfCalResultV5SetError(h, 0xFFFFFFFFu);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalResultV5(S, P, h), 0);
  MmCtrlReleaseSelfCalResultV5(h);
  MmCtrlSelfCalibrationResultV4 result{};
  ASSERT_EQ(MmCtrlGetSelfCalibrationResultV4(S, P, &result), 0);
  EXPECT_EQ(result.error, 0xFFFF);
  uint32_t error = 0;
  h = MmCtrlGetCurrentSelfCalResultV5(S, P);
  MmCtrlSelfCalResultV5GetError(h, &error);
  MmCtrlReleaseSelfCalResultV5(h);
  EXPECT_EQ(error, 0xFFFFFFFFu);
  // The record's 3 no longer equals the low half of the stored 0xFFFFFFFF, so the object's copy is
  // given up and 3 is reported.
  result.error = 3;
  ASSERT_EQ(MmCtrlSetSelfCalibrationResultV4(S, P, result), 0);
  h = MmCtrlGetCurrentSelfCalResultV5(S, P);
  MmCtrlSelfCalResultV5GetError(h, &error);
  MmCtrlReleaseSelfCalResultV5(h);
  EXPECT_EQ(error, 3u);
}

// One record behind both interfaces, per self target: each of the three
// views is written through one form in two slots and read through the other.
struct SharedView {
  // Plain function pointers, which lambdas without captures convert to. The writers return nothing
  // because ASSERT macros need a void function; a failed one ends only the lambda, not the calling
  // test. The readers return a value and so use EXPECT.
  char const* name;
  void (*writeFixed)(int32_t marker);
  int32_t (*readFixed)();
  void (*writeObject)(int32_t marker);
  int32_t (*readObject)();
};

SharedView const kSharedViews[] = {
    {"target",
     [](int32_t marker) {
       MmCtrlSelfCalibrationTargetV3 t{};
       // Reads the record first and changes only the id, so the rest of the target is written back
       // as it was.
       ASSERT_EQ(MmCtrlGetSelfCalibrationTargetV3(S, P, &t), 0);
       t.id = uint16_t(marker);
       ASSERT_EQ(MmCtrlSetSelfCalibrationTargetV3(S, P, t), 0);
     },
     [] {
       MmCtrlSelfCalibrationTargetV3 t{};
       EXPECT_EQ(MmCtrlGetSelfCalibrationTargetV3(S, P, &t), 0);
       return int32_t(t.id);
     },
     [](int32_t marker) {
       // Loads the current object rather than a fresh one, since store() replaces everything and a
       // fresh one would clear the target's other fields.
       MmCtrlSelfCalHandle h = MmCtrlGetCurrentSelfCalTargetV5(S, P);
       ASSERT_NE(h, nullptr);
       MmCtrlSelfCalTargetV5SetIDInt16(h, uint16_t(marker));
       EXPECT_EQ(MmCtrlSetCurrentSelfCalTargetV5(S, P, h), 0);
       MmCtrlReleaseSelfCalTargetV5(h);
     },
     [] {
       MmCtrlSelfCalHandle h = MmCtrlGetCurrentSelfCalTargetV5(S, P);
       uint16_t id = 0;
       MmCtrlSelfCalTargetV5GetIDInt16(h, &id);
       MmCtrlReleaseSelfCalTargetV5(h);
       return int32_t(id);
     }},
    {"result",
     [](int32_t marker) {
       MmCtrlSelfCalibrationResultV4 r{};
       r.luminance = marker;
       ASSERT_EQ(MmCtrlSetSelfCalibrationResultV4(S, P, r), 0);
     },
     [] {
       MmCtrlSelfCalibrationResultV4 r{};
       EXPECT_EQ(MmCtrlGetSelfCalibrationResultV4(S, P, &r), 0);
       return int32_t(r.luminance);
     },
     [](int32_t marker) {
       MmCtrlSelfCalHandle h = MmCtrlCreateSelfCalResultV5(S, P);
       ASSERT_NE(h, nullptr);
       MmCtrlSelfCalResultV5SetLuminance(h, marker);
       EXPECT_EQ(MmCtrlSetCurrentSelfCalResultV5(S, P, h), 0);
       MmCtrlReleaseSelfCalResultV5(h);
     },
     [] {
       MmCtrlSelfCalHandle h = MmCtrlGetCurrentSelfCalResultV5(S, P);
       double luminance = 0;
       MmCtrlSelfCalResultV5GetLuminance(h, &luminance);
       MmCtrlReleaseSelfCalResultV5(h);
       return int32_t(luminance);
     }},
    {"result setting",
     [](int32_t marker) {
       MmCtrlSelfCalibrationResultSetting r{};
       r.brightness = uint32_t(marker);
       // The marker goes into two fields, a number and one element of the matrix, so that the
       // reader can check that both were carried over together.
       r.gainMatrix[4] = marker;
       ASSERT_EQ(MmCtrlSetSelfCalibrationResultSetting(S, P, r), 0);
     },
     [] {
       MmCtrlSelfCalibrationResultSetting r{};
       EXPECT_EQ(MmCtrlGetSelfCalibrationResultSetting(S, P, &r), 0);
       // Holds for a self target nobody wrote to as well, where both are zero.
       EXPECT_EQ(r.gainMatrix[4], double(r.brightness));
       return int32_t(r.brightness);
     },
     [](int32_t marker) {
       MmCtrlSelfCalHandle h = MmCtrlCreateSelfCalResultSettingV5(S, P);
       ASSERT_NE(h, nullptr);
       MmCtrlSelfCalResultSettingV5SetBrightness(h, uint32_t(marker));
       double matrix[9] = {};
       matrix[4] = marker;
       MmCtrlSelfCalResultSettingV5SetGainMatrix(h, matrix);
       EXPECT_EQ(MmCtrlSetCurrentSelfCalResultSettingV5(S, P, h), 0);
       MmCtrlReleaseSelfCalResultSettingV5(h);
     },
     [] {
       MmCtrlSelfCalHandle h = MmCtrlGetCurrentSelfCalResultSettingV5(S, P);
       uint32_t brightness = 0;
       double matrix[9] = {};
       MmCtrlSelfCalResultSettingV5GetBrightness(h, &brightness);
       MmCtrlSelfCalResultSettingV5GetGainMatrix(h, matrix);
       MmCtrlReleaseSelfCalResultSettingV5(h);
       EXPECT_EQ(matrix[4], double(brightness));
       return int32_t(brightness);
     }},
};

TEST_F(SelfCalV5StandIn, BothFormsShareTheSelectedSelfTargetsRecords) {
  struct Slot {
    uint32_t index;
    int32_t marker;
  };
  // Different markers per slot: if both slots shared one record, the second write would replace
  // the first, and reading slot 1 would give 220.
  Slot const slots[] = {{1, 110}, {2, 220}};
  for (SharedView const& view : kSharedViews) {
    for (bool const fixedFirst : {true, false}) {
      SCOPED_TRACE(std::string(view.name) + (fixedFirst ? ", fixed record first" : ", object first"));
      // Starts each combination from the default world, so that a marker left by the previous one
      // cannot make a read succeed.
      tws_load_default();
      // Writing and reading always take opposite forms; the same form on both sides would pass
      // even if the two kept separate records.
      auto write = fixedFirst ? view.writeFixed : view.writeObject;
      auto read = fixedFirst ? view.readObject : view.readFixed;
      for (Slot const& slot : slots) {
        ASSERT_EQ(MmCtrlSetSelfTargetIndex(S, P, slot.index), 0);
        write(slot.marker);
      }
      // Reads only after both slots are written, otherwise a second write that spills into the
      // first slot would stay hidden.
      for (Slot const& slot : slots) {
        ASSERT_EQ(MmCtrlSetSelfTargetIndex(S, P, slot.index), 0);
        EXPECT_EQ(read(), slot.marker) << "self target " << slot.index;
      }
      // Slot 0 was never written, so a marker here would mean the writes ignored the selected
      // index.
      ASSERT_EQ(MmCtrlSetSelfTargetIndex(S, P, 0), 0);
      EXPECT_EQ(read(), 0) << "a self target nothing was written to";
    }
  }
}

// A self target that never ran reports no run: all ones in its error, not
// a success without values.
TEST_F(SelfCalV5StandIn, SelfTargetThatNeverRanAnswersNoRun) {
  struct Case {
    bool v5;
    // What the object's 32-bit error should be: the record's 0xFFFF stays as it is on an older
    // monitor and is widened to all ones on a fifth-generation one.
    uint32_t objectError;
  } const cases[] = {{false, 0xFFFFu}, {true, 0xFFFFFFFFu}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.v5 ? "fifth generation" : "older");
    tws_load_default();
    ASSERT_EQ(tws_set_supported(S, P, "SelfCalibrationV5", c.v5 ? 1 : 0), 0);
    ASSERT_EQ(MmCtrlSetSelfTargetIndex(S, P, 1), 0);
    MmCtrlSelfCalibrationResultV4 ran{};
    ran.luminance = 120;
    // Gives slot 1 a result with error 0, so that the checks on slot 2 also show that one slot's
    // run does not count for another.
    ASSERT_EQ(MmCtrlSetSelfCalibrationResultV4(S, P, ran), 0);

    ASSERT_EQ(MmCtrlSetSelfTargetIndex(S, P, 2), 0);
    MmCtrlSelfCalibrationResultV4 result{};
    ASSERT_EQ(MmCtrlGetSelfCalibrationResultV4(S, P, &result), 0);
    EXPECT_EQ(result.error, 0xFFFF);
    // Only the error marks the missing run; the measured values still read as zero.
    EXPECT_EQ(result.luminance, 0);
    MmCtrlSelfCalHandle h = MmCtrlGetCurrentSelfCalResultV5(S, P);
    uint32_t error = 0;
    MmCtrlSelfCalResultV5GetError(h, &error);
    MmCtrlReleaseSelfCalResultV5(h);
    // Nothing was stored for this slot, so the object has no Error of its own and the value comes
    // entirely from the missing fixed record.
    EXPECT_EQ(error, c.objectError);

    // The one that ran keeps its success.
    ASSERT_EQ(MmCtrlSetSelfTargetIndex(S, P, 1), 0);
    ASSERT_EQ(MmCtrlGetSelfCalibrationResultV4(S, P, &result), 0);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.luminance, 120);
    h = MmCtrlGetCurrentSelfCalResultV5(S, P);
    MmCtrlSelfCalResultV5GetError(h, &error);
    MmCtrlReleaseSelfCalResultV5(h);
    // Zero in the record is passed on unchanged in both cases, as only 0xFFFF is widened.
    EXPECT_EQ(error, 0u);
  }
}

}  // namespace
