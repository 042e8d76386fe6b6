// The code tables, the records built for the monitor library (read back from
// the stand-in byte by byte) and the fifth-generation target writer.
#include "netagent/device/conversions.h"

#include "libmmc_agent.h"
#include "netagent/mm_error.h"
#include "test_world.h"

namespace tw::netagent::device {
namespace {

using namespace testing;

// Runs f and gives back the code of the MmErrorException it raises, or 0 when f completes. A value
// returned by f is dropped, so 0 means only that nothing was thrown. Any other exception type
// passes through and fails the test.
template <class F>
int32_t failureOf(F f) {
  try {
    f();
  } catch (MmErrorException const& e) {
    return e.code();
  }
  return 0;
}

TEST(CodeTables, NamesToCodes) {
  // Cannot be 0x80000000, because that is a normal answer in this table: the unlisted percentage
  // 105 returns it without throwing.
  constexpr uint32_t kFails = 0xFFFFFFFFu;
  struct Row {
    // Each conversion is wrapped in a function so that it runs inside the loop. Called directly in
    // the initializer, the first failing row would throw while the table is being built.
    std::function<uint32_t()> convert;
    uint32_t expected;  // kFails: fails with 0x80000001
  };
  std::vector<Row> const rows = {
      {[] { return StandardNameToGamutCode("Adobe RGB"); }, 0x1000ffd0},
      {[] { return StandardNameToGamutCode("REC1886"); }, 0x1000ffd4},
      {[] { return StandardNameToGamutCode("D65_CRT"); }, 0x1000ffda},
      {[] { return StandardNameToGamutCode("Native"); }, 0x10000000},
      {[] { return StandardNameToGamutCode("sRGB "); }, kFails},
      {[] { return StandardNameToGamutCodeV5("SMPTE-C", ""); }, 261},
      {[] { return StandardNameToGamutCodeV5("Paper", ""); }, 263},
      {[] { return StandardNameToGamutCodeV5("PQ", "PQ_Auto"); }, 0x8000},
      {[] { return StandardNameToGamutCodeV5("PQ", "PQ_1000"); }, 270},
      {[] { return StandardNameToGamutCodeV5("PQ", "PQ_2000"); }, kFails},
      {[] { return StandardNameToGamutCodeV5("HLG", "anything"); }, 273},
      {[] { return StandardNameToGamutCodeV5("Native", ""); }, kFails},
      {[] { return StandardNameToGamutIndex("Native"); }, 1},
      {[] { return StandardNameToGamutIndex("REC2020"); }, 9},
      {[] { return StandardNameToGamutIndex("User"); }, kFails},
      {[] { return ParseTargetCode("Off"); }, 0},
      {[] { return ParseTargetCode("500_1"); }, 1},
      {[] { return ParseTargetCode("2000_1"); }, 16},
      {[] { return ParseTargetCode("2100_1"); }, kFails},
      {[] { return ParseTargetCode(""); }, kFails},
      {[] { return PercentCodeToIndex(100); }, 0},
      {[] { return PercentCodeToIndex(150); }, 5},
      {[] { return PercentCodeToIndex(105); }, 0x80000000},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    // Failing rows compare the exception's code, the others the returned value. The index printed
    // on a mismatch is the row's position in the table.
    if (rows[i].expected == kFails)
      EXPECT_EQ(failureOf(rows[i].convert), kMmInvalidArgument) << i;
    else
      EXPECT_EQ(rows[i].convert(), rows[i].expected) << i;
  }
}

TEST(CodeTables, GammaValuesAndChannels) {
  // Indexes 1 to 17 run in steps of 0.1 from 1.4, so index 9 is 1.4 + 8 * 0.1 = 2.2. Index 0 and
  // the first index past the end, 18, both give 0.0 instead of failing.
  for (auto const& [index, value] : std::vector<std::pair<uint32_t, double>>{
           {0, 0.0}, {1, 1.4}, {2, 1.5}, {7, 2.0}, {9, 2.2}, {12, 2.5}, {17, 3.0}, {18, 0.0}})
    EXPECT_DOUBLE_EQ(GammaValueOfIndex(index), value) << index;
  // The formula is in hundredths: 220 stands for gamma 2.2 and converts to index 9, the index that
  // GammaValueOfIndex turns back into 2.2.
  auto channel = [](char const* type, uint32_t formula = 0, char const* standard = "") {
    tw::TargetSetting::GammaChannel c;
    c.type = type;
    c.formula = formula;
    c.standard = standard;
    return c;
  };
  struct Row {
    tw::TargetSetting::GammaChannel c;
    // 0 can mark a failure here because no channel in the table is expected to convert to code 0.
    int32_t v3, v5;  // 0: fails
  };
  // A formula must hit a step exactly: 225 lies between 2.2 and 2.3 and fails rather than being
  // rounded. The two converters accept different types: Formula passes only the first, while PQ,
  // HLG and Lut32 pass only the V5 one.
  for (Row const& r : std::vector<Row>{{channel("Formula", 220), 9, 0},
                                       {channel("Formula", 140), 1, 0},
                                       {channel("Formula", 300), 17, 0},
                                       {channel("Formula", 225), 0, 0},
                                       {channel("LStar"), 240, 240},
                                       {channel("Standard", 0, "EBU"), 258, 258},
                                       {channel("Standard", 0, "DCI"), 0, 0},
                                       {channel("PQ"), 0, 270},
                                       {channel("HLG"), 0, 273},
                                       {channel("Lut32"), 0, 254}}) {
    SCOPED_TRACE(r.c.type + " " + std::to_string(r.c.formula));
    if (r.v3) EXPECT_EQ(GammaChannelToCode(r.c), r.v3);
    else EXPECT_EQ(failureOf([&] { return GammaChannelToCode(r.c); }), kMmInvalidArgument);
    // The clipping goes to every row, but only PQ depends on it here: with PQ_1000 it gives 270,
    // the code StandardNameToGamutCodeV5 gives for the same pair.
    if (r.v5) EXPECT_EQ(GammaChannelToCodeV5(r.c, "PQ_1000"), r.v5);
    else EXPECT_EQ(failureOf([&] { return GammaChannelToCodeV5(r.c, "PQ_1000"); }), kMmInvalidArgument);
  }
}

TEST(CodeTables, FlagsPairsAndMeasurements) {
  // Eleven set flags fill bits 0 to 9 and bit 15, so flag positions and bit numbers do not match
  // all the way up.
  EXPECT_EQ(ToTargetEnableFlags(std::vector<int32_t>(11, 1)), 0x83FF);
  std::vector<int32_t> twelve(12, 0);
  // A twelfth entry has no bit and is ignored without an error.
  twelve[11] = 1;
  EXPECT_EQ(ToTargetEnableFlags(twelve), 0);
  // Only the value 1 counts as set: the 2 in first place leaves bit 0 clear, and the ones at
  // positions 1 and 3 give 2 + 8 = 0x0A.
  EXPECT_EQ(ToTargetEnableFlags({2, 1, 0, 1}), 0x000A);

  tw::SyncSignalV2 sync;
  sync.pqOther.set(7);
  sync.otherOther.set(2);
  // Each pair holds the entry's number and its value. Entries that were never set are left out, so
  // the numbers jump from 3 to 6.
  EXPECT_EQ(CollectEnabledEntries(sync), (std::vector<std::pair<int32_t, int32_t>>{{3, 7}, {6, 2}}));

  // XYZ is stored in millionths: 0.5 becomes 500000, the negative value is raised to 0, and
  // 95.0470004 loses its last digit in rounding to 95047000.
  tw::MeasurementDataObject m = MakeMeasurementDataObject(1, 2, 3, 0.5, -1.0, 95.0470004);
  EXPECT_EQ(m.rgb, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(m.xyz, (std::vector<int32_t>{500000, 0, 95047000}));
  EXPECT_TRUE(m.pqr.empty());
  // Here the three arguments land in pqr, not xyz, and the RGB level is fixed at 255.
  tw::MeasurementDataObject f = MakeFullLevelMeasurementDataObject(0.1, 0.2, 0.3);
  EXPECT_EQ(f.rgb, (std::vector<uint32_t>{255, 255, 255}));
  EXPECT_EQ(f.pqr, (std::vector<int32_t>{100000, 200000, 300000}));
}

TEST(CodeTables, ToneCurvesIntoProfileData) {
  tw::ProfileData data;
  // Profile data holds gamma in millionths, unlike the hundredths of a target's gamma channel: 2.2
  // is 2200000 here and 220 there.
  SetFormulaGamma(2.2, data);
  EXPECT_EQ(data.greenTargetCurve.type, "Formula");
  EXPECT_EQ(data.greenTargetCurve.formula, 2200000u);
  EXPECT_TRUE(data.blueTargetCurve.present);
  SetFormulaGamma(-1, data);
  EXPECT_EQ(data.redTargetCurve.formula, 0u);
  std::vector<double> curve(1024);
  // A straight ramp whose last entry is exactly 1.0, so it must come out as 1000000. The first
  // entry is then made negative to show that curve values are also raised to 0.
  for (size_t i = 0; i < curve.size(); ++i) curve[i] = double(i) / 1023.0;
  curve[0] = -0.5;
  SetToneCurve1024(curve.data(), data, "Lut");
  EXPECT_EQ(data.redTargetCurve.lut.size(), 1024u);
  EXPECT_EQ(data.redTargetCurve.lut[0], 0u);
  EXPECT_EQ(data.blueTargetCurve.lut[1023], 1000000u);
  EXPECT_EQ(data.greenTargetCurve.formula, 0u);
  // The shorter curve replaces the 1024 entries left by the call before; nothing is appended.
  SetToneCurve256(curve.data(), data, "LStar");
  EXPECT_EQ(data.redTargetCurve.lut.size(), 256u);
  EXPECT_EQ(data.redTargetCurve.type, "LStar");
}

// The input gives only x and y for the primaries and an absolute white of 80. The result is scaled
// to a white Y of 1, so the 80 does not survive, while the black Y of 0.25 comes back unchanged.
TEST(CodeTables, ChromaticityCompletion) {
  MmCtrlPrimaryColours in{};
  in.red.x = 0.64, in.red.y = 0.33, in.green.x = 0.3, in.green.y = 0.6, in.blue.x = 0.15, in.blue.y = 0.06;
  in.white.x = 0.3127, in.white.y = 0.329, in.white.Y = 80;
  in.black.Y = 0.25;
  MmCtrlPrimaryColours const out = ComputeRgbToXyzMatrix(in);
  EXPECT_DOUBLE_EQ(out.white.Y, 1.0);
  EXPECT_NEAR(out.red.Y + out.green.Y + out.blue.Y, 1.0, 1e-9);  // the Y row sums to the white
  EXPECT_NEAR(out.red.Y, 0.2126, 1e-3);
  // X follows from x * Y / y with Y = 1, about 0.9505.
  EXPECT_NEAR(out.white.X, 0.3127 / 0.329, 1e-9);
  EXPECT_EQ(out.black.Y, 0.25);
}

class MonitorRecords : public WorldTest {};

TEST_F(MonitorRecords, TargetRecordReadBackFieldByField) {
  tw::TargetSetting t = target(150);
  t.whitePoint.temperature = 0;
  // A single zero coordinate is enough to change the field at offset 164; the other primaries keep
  // their values.
  t.gamut.blueY = 0;
  t.gamut.gamutClipping = 3;
  MmCtrlSelfCalibrationTargetV3 const record = ToTargetRecord(t);
  // The index has to be selected first: the record is stored under it, which is why it is read
  // back below as "@28.0".
  ASSERT_EQ(MmCtrlSetSelfIndex(kG5.serial, kG5.product, 28, 0), 0);
  ASSERT_EQ(MmCtrlSetSelfCalibrationTargetV3(kG5.serial, kG5.product, record), 0);
  uint8_t b[608] = {};
  uint32_t count = 0;
  ASSERT_EQ(tws_get_record(kG5.serial, kG5.product, "selfCalibrationTarget@28.0", b, sizeof b, &count), 0);
  ASSERT_EQ(count, 608u);
  // The fields are copied out with memcpy because b is a plain byte array, which may not be read
  // through an int32_t or double pointer.
  auto i32 = [&](size_t at) { int32_t v; std::memcpy(&v, b + at, 4); return v; };
  auto f64 = [&](size_t at) { double v; std::memcpy(&v, b + at, 8); return v; };
  // The layout is two integers, a double, then a 144-byte colour block at 16. Two more integers at
  // 160 lead to three such blocks at 168, 312 and 456, and the last two integers end the record at
  // 608. Within a block, x is at 80 and y at 88.
  EXPECT_EQ(i32(0), 0);
  EXPECT_EQ(i32(4), 0);
  EXPECT_DOUBLE_EQ(f64(8), 150);
  EXPECT_DOUBLE_EQ(f64(16 + 80), 0.3127);
  EXPECT_DOUBLE_EQ(f64(16 + 88), 0.329);
  EXPECT_EQ(i32(160), 0x1000fffd);
  EXPECT_EQ(i32(164), 1);  // one coordinate 0
  EXPECT_DOUBLE_EQ(f64(168 + 80), 0.64);
  EXPECT_DOUBLE_EQ(f64(312 + 88), 0.6);
  EXPECT_DOUBLE_EQ(f64(456 + 80), 0.15);
  EXPECT_DOUBLE_EQ(f64(456 + 88), 0.0);
  EXPECT_EQ(i32(600), 9);
  EXPECT_EQ(i32(604), 1);
  // Samples from inside the colour blocks, away from x and y: the converter must leave the rest
  // zero.
  for (size_t at : {size_t(16), size_t(200), size_t(480)}) EXPECT_DOUBLE_EQ(f64(at), 0.0) << at;
}

TEST_F(MonitorRecords, ScheduleRecordsReadBackFieldByField) {
  tw::SelfCalibrationSchedule s;
  // Sends one schedule through conversion and the monitor library and returns the stored 16 bytes.
  // The checks use EXPECT because ASSERT cannot be used in a function that returns a value.
  auto first = [&](uint32_t type) {
    s.type.set(type);
    MmSelfCalibrationSchedule const r = ToMonitorSchedule(s);
    EXPECT_EQ(MmCtrlSetSelfCalibrationSchedule(kG5.serial, kG5.product, &r), 0);
    std::vector<uint8_t> b(16);
    uint32_t count = 0;
    tws_get_record(kG5.serial, kG5.product, "selfCalibrationScheduleV1", b.data(), 16, &count);
    EXPECT_EQ(count, 16u);
    return b;
  };
  s.timing.set("Immediate");
  s.intervalMonth.set(2), s.thWeek.set(3), s.weekday.set(4), s.hour.set(5), s.minute.set(6);
  s.intervalHour.set(0x1234);
  // Byte 4 is the type less one. A type 1 schedule fills bytes 6 to 10 with month interval, week,
  // weekday, hour and minute.
  EXPECT_EQ(first(1), (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0}));
  s.timing.set("PowerSaving");
  // Type 3 reuses bytes 6 and 7 for the hour interval, low byte first, so 0x1234 reads 0x34, 0x12.
  EXPECT_EQ(first(3), (std::vector<uint8_t>{0, 0, 0, 0, 2, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0}));
  // For type 9 the schedule fields are still set in s but must not reach the record.
  EXPECT_EQ(first(9), (std::vector<uint8_t>{0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  auto second = [&](uint32_t type) {
    s.type.set(type);
    EXPECT_EQ(MmCtrlSetSelfCalibrationScheduleV2(kG5PlusFlat.serial, kG5PlusFlat.product, ToMonitorScheduleV2(s)), 0);
    std::vector<uint8_t> b(28);
    uint32_t count = 0;
    tws_get_record(kG5PlusFlat.serial, kG5PlusFlat.product, "selfCalibrationSchedule", b.data(), 28, &count);
    EXPECT_EQ(count, 28u);
    return b;
  };
  s.timing.set("PowerSave");
  s.year.set(2026), s.month.set(7), s.day.set(8), s.monthOfQuarter.set(1), s.monthOfBiannual.set(5);
  s.intervalHour.set(0x12345);
  std::vector<uint8_t> const monthly = second(1);
  // Year, month and day are set as well, yet type 1 ignores them: byte 10 holds the month interval
  // 2, not the month 7.
  EXPECT_EQ(monthly, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 6, 0, 0,
                                            0, 0, 0, 0}));
  // Type 17 keeps its number instead of being lowered by one, and carries a date: 0xEA, 0x07 is
  // 2026, followed by month 7 and day 8.
  EXPECT_EQ(second(17), (std::vector<uint8_t>{1, 0, 0, 0, 17, 0, 0, 0, 0xEA, 0x07, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 5,
                                             6, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(second(3)[24], 0x45);  // kind 2: the low 16 bits
  EXPECT_EQ(second(3)[26], 0);
  // Type 31 keeps the bits above 16, so the third byte of 0x12345 appears.
  EXPECT_EQ(second(31)[26], 0x01);
  // Byte 10 changes its source with the type; for 52 it is the monthOfBiannual value.
  EXPECT_EQ(second(52)[10], 5);
  EXPECT_EQ(second(16)[4], 15);
  std::vector<uint8_t> const other = second(18);
  EXPECT_EQ(other[4], 18);
  EXPECT_EQ(std::count(other.begin() + 8, other.end(), 0), 20);
  // Type 0 is lowered to -1, which fills the four bytes from 4 with 0xFF.
  std::vector<uint8_t> const none = second(0);
  EXPECT_EQ(none[4], 0xFF);
  EXPECT_EQ(none[7], 0xFF);
}

TEST_F(MonitorRecords, FifthGenerationTargetInOrderStoppingAtTheFirstFailure) {
  tw::TargetSetting t = target(200);
  t.brightness.type = "Max";
  t.blackLevel = {"Value", 5, {}, true};
  t.gamma.red.type = "Lut24";
  t.gamma.red.lut24.assign(256, 0);
  // 255 * 65793 is 0xFFFFFF, the 24-bit maximum, so the last entry reads back as 1.0.
  for (size_t i = 0; i < 256; ++i) t.gamma.red.lut24[i] = uint32_t(i * 65793);
  t.gamma.pqHlgClipping = "HLG_On";
  t.gamma.hlgSystemGamma = 120;
  t.grayBalanceType.set(5);
  t.optimizeForLimited109.set("true");
  MmCtrlSelfCalHandle h = MmCtrlCreateSelfCalTargetV5(kSelfV5.serial, kSelfV5.product);
  ASSERT_NE(h, nullptr);
  tws_clear_faults();
  EXPECT_EQ(ApplySelfCalibrationTargetV5(t, h), 0);
  std::string const calls = sequence();
  std::vector<std::string> const order = {
      "SetLuminance", "SetBlackLuminance", "SetWhite", "SetColorTemperature", "SetColorGamut", "SetRed", "SetGreen",
      "SetBlue", "SetGamutClipping", "SetGammaIndex", "SetLUTValue", "SetHLGSystemGamma", "SetHLGClipping",
      "SetCalPriority", "GetLimited109Optimization", "SetLimited109Optimization"};
  // The search resumes at the previous match, so a setter called too early is not found. Other
  // calls may lie between the listed ones.
  size_t at = 0;
  for (std::string const& name : order) {
    size_t const next = calls.find("\"MmCtrlSelfCalTargetV5" + name + "\"", at);
    ASSERT_NE(next, std::string::npos) << name << " after " << at << " in " << calls;
    at = next;
  }
  double luminance = 0, black = 0;
  // Starting at 9 makes a getter that writes nothing show up, since 0 and 2 are expected.
  uint32_t priority = 9, hlg = 9;
  MmCtrlSelfCalTargetV5GetLuminance(h, &luminance);
  MmCtrlSelfCalTargetV5GetBlackLuminance(h, &black);
  MmCtrlSelfCalTargetV5GetCalPriority(h, &priority);
  MmCtrlSelfCalTargetV5GetHLGSystemGamma(h, &hlg);
  // The type "Max" overrides the 200 given to target().
  EXPECT_DOUBLE_EQ(luminance, 65535.0);
  // The black level is in tenths: 5 gives 0.5.
  EXPECT_DOUBLE_EQ(black, 0.5);
  EXPECT_EQ(priority, 0u);
  EXPECT_EQ(hlg, 2u);
  double lut[256] = {};
  MmCtrlSelfCalTargetV5GetLUTValue(h, lut, 256);
  EXPECT_DOUBLE_EQ(lut[255], 1.0);

  // A Lut24 list not ending at its maximum fails after the gamma index was set.
  t.gamma.red.lut24.back() = 0;
  tws_clear_faults();
  EXPECT_EQ(failureOf([&] { return ApplySelfCalibrationTargetV5(t, h); }), kMmInvalidArgument);
  EXPECT_EQ(tws_call_count("MmCtrlSelfCalTargetV5SetGammaIndex"), 1u);
  EXPECT_EQ(tws_call_count("MmCtrlSelfCalTargetV5SetLUTValue"), 0u);

  tws_clear_faults();
  tws_inject("MmCtrlSelfCalTargetV5SetWhite", int32_t(0x80000002u), 1);
  // The list is still broken from the step above, so getting the injected code shows that the
  // white point fails first and that the library's code is passed on unchanged.
  EXPECT_EQ(failureOf([&] { return ApplySelfCalibrationTargetV5(t, h); }), int32_t(0x80000002u));
  EXPECT_EQ(tws_call_count("MmCtrlSelfCalTargetV5SetColorTemperature"), 0u);
  // The handle belongs to the caller; ApplySelfCalibrationTargetV5 does not release it, which lets
  // the test reuse it after failures.
  MmCtrlReleaseSelfCalTargetV5(h);
}

TEST_F(MonitorRecords, CurrentColourModeByModeOrClaritone) {
  int32_t index = -1;
  EXPECT_EQ(GetCurrentColorMode(kG5.serial, kG5.product, index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(ClaritoneToIndex(kG5.serial, kG5.product, 31), 5u);
  set(kG5PlusFlat, "mode", {3});
  EXPECT_EQ(GetCurrentColorMode(kG5PlusFlat.serial, kG5PlusFlat.product, index), 0);
  EXPECT_EQ(index, 3);
  tws_inject("MmCtrlGetMode", kMmFailed, 1);
  // A failed read is returned as a code, not thrown, and index keeps its earlier 3.
  EXPECT_EQ(GetCurrentColorMode(kG5PlusFlat.serial, kG5PlusFlat.product, index), kMmFailed);
  EXPECT_EQ(index, 3);
}

// Product names match in full and with case: a name missing its last character or written in lower
// case is not on the list.
TEST(ModelLists, SizesAndRoles) {
  EXPECT_TRUE(IsModeDataModel("TW27MD8"));
  EXPECT_FALSE(IsModeDataModel("TW27MD"));
  EXPECT_TRUE(IsMonitorInfoFlagModel("TW24HG1"));
  EXPECT_FALSE(IsMonitorInfoFlagModel("tw24hg1"));
}

}  // namespace
}  // namespace tw::netagent::device
