// The self-calibration result reader and the basic data of a result, on the
// world monitors of each generation.
#include <cmath>
#include <cstring>

#include "libgdcorrector.h"
#include "libgdcorrector_correlation_id.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "netagent/device/generations.h"
#include "netagent/device/results.h"
#include "netagent/mm_error.h"
#include "netagent/profile/sensor_names.h"
#include "test_world.h"
#include "twsim/twsim_correlation.h"

namespace tw::netagent::device {
namespace {

using namespace testing;
using Result = MmCtrlSelfCalibrationResultV4;
using Time = MmSelfCalibrationResultTime;

// Leaves X and Z at zero, so a colour built here holds chromaticity and luminance but no
// tristimulus values to match.
colour xy(double x, double y, double Y = 0) {
  colour c{};
  c.x = x;
  c.y = y;
  c.Y = Y;
  return c;
}

// Builds a result whose parts disagree on purpose: luminance 120 beside stored XYZ values of 10,
// 20 and 30.
Result measured(uint16_t error) {
  Result r{};
  r.error = error;
  r.luminance = 120;
  r.white = xy(0.3127, 0.329);
  r.red = xy(0.64, 0.33);
  r.green = xy(0.30, 0.60);
  r.blue = xy(0.15, 0.06);
  // These values do not fit the chromaticities above. A reader that copied them would report a
  // white Y of 20000000 instead of the 120000000 derived from the luminance.
  for (colour* c : {&r.white, &r.red, &r.green, &r.blue}) {
    c->X = 10;
    c->Y = 20;
    c->Z = 30;
  }
  return r;
}

// Adds three monitors to the common world, and after every test checks that no self-calibration
// object is left open, which covers the paths that end in an exception too.
class ResultReader : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    char error[256] = {};
    // The codes 28, 29 and 30 stand at positions 1 to 3 behind a 5, so a reader that numbered its
    // own list from 0 would give a wrong index. The usage time of 7 is checked in the correction
    // test.
    ASSERT_EQ(tws_add_monitor(R"({"product": "TW2450C", "serial": "C5P00001",
      "supports": {"SelfCorrection": 1, "SelfCalibrationMutex": 1},
      "settings": {"claritones": [5, 28, 29, 30], "claritone": 5, "selfIndex": [28, 0], "selfIndexCount": 5,
                   "calibrationExecutionTime": 7},
      "modes": [{"name": "A", "settings": {}}, {"name": "C1", "settings": {}}, {"name": "C2", "settings": {}},
                {"name": "C3", "settings": {}}]})",
                              error, sizeof error),
              0)
        << error;
    ASSERT_EQ(tws_add_monitor(R"({"product": "TW24FL1", "serial": "F0000001", "supports": {"Mode": 1},
      "modes": [{"name": "A", "settings": {}}]})",
                              error, sizeof error),
              0)
        << error;
    ASSERT_EQ(tws_add_monitor(R"({"product": "TW19US1", "serial": "U0000001", "modes": [{"name": "A", "settings": {}}]})",
                              error, sizeof error),
              0)
        << error;
    tws_correlation_reset();
  }
  void TearDown() override {
    // Counted before the base class takes the world down, while the simulator's state still
    // belongs to this test.
    EXPECT_EQ(tws_mmc_live_selfcal_objects(), 0u);
    WorldTest::TearDown();
  }
};

constexpr Monitor kCorrection{"C5P00001", "TW2450C"};
constexpr Monitor kFlat{"F0000001", "TW24FL1"};
constexpr Monitor kUnsupported{"U0000001", "TW19US1"};

// Gives every slot a result and a time, but only slot 29 a target and an enable flag, so that
// values taken from the wrong slot show up in the table below.
TEST_F(ResultReader, FirstGenerationEntriesPatchesDatesAndUsage) {
  // The keys are made of the two arguments of the self index selection. "-1.0" is the standard
  // slot, whose index is all ones.
  for (char const* slot : {"28.0", "29.0", "-1.0"}) put(kG5, std::string("selfCalibrationResult@") + slot, measured(0));
  // Only slot 30 carries an error. It must lose its patches but keep its date, index and usage
  // hours.
  put(kG5, "selfCalibrationResult@30.0", measured(0xFFFF));
  for (char const* slot : {"28.0", "29.0", "30.0", "-1.0"})
    put(kG5, std::string("selfCalibrationResultTime@") + slot, Time{2023, 7, 4, 9, 5});
  MmCtrlSelfCalibrationTargetV3 target{};
  // 60000 does not fit a signed 16-bit number, so the check fails if the id is narrowed to one on
  // its way to the entry.
  target.id = 60000;
  put(kG5, "selfCalibrationTarget@29.0", target);
  set(kG5, "calibrationExecutionTimeG5", {11, 12, 13});
  // Flag 1 is the position of slot 29 in the reader's list and flag 15 the standard mode. The
  // other slots must come out as unavailable.
  std::vector<double> flags(16, 0);
  flags[1] = flags[15] = 1;
  set(kG5, "selfQCEnable", flags);

  data::SelfCalibrationResult result;
  result.entries.resize(3);  // emptied first
  ASSERT_EQ(CreateMonitorControl(kG5.serial, kG5.product)->readSelfCalibrationResult(result), 0);
  ASSERT_EQ(result.entries.size(), 4u);
  // One expected entry. The date is the same for all four and is checked in the loop, outside the
  // table.
  struct Row {
    bool standard;
    int32_t index, availability, id, usage, code;
    size_t patches;
  };
  // Slots 28 and 30 have no target set and give id 0. The last row, the standard mode, has no
  // patches although its result code is 0, and no usage hours because this generation does not
  // read them for it.
  std::vector<Row> const expected = {{false, 2, 0, 0, 11, 0, 4},
                                     {false, 3, 1, 60000, 12, 0, 4},
                                     {false, 4, 0, 0, 13, 0xFFFF, 0},
                                     {true, 0, 1, 0, 0, 0, 0}};
  for (size_t i = 0; i < expected.size(); ++i) {
    auto const& e = result.entries[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.standardMode, expected[i].standard);
    EXPECT_EQ(e.index, expected[i].index);
    EXPECT_EQ(e.availability, expected[i].availability);
    EXPECT_EQ(e.targetId, expected[i].id);
    EXPECT_EQ(e.usageTime, expected[i].usage);
    EXPECT_EQ(e.resultCode, expected[i].code);
    EXPECT_EQ(e.measurement.entries.size(), expected[i].patches);
    EXPECT_EQ(e.date, "2023-07-04 09:05:00");
  }
  // The white from the luminance, the primaries adding up to it.
  auto const& patches = result.entries[0].measurement.entries;
  EXPECT_EQ(patches[0].rgb, (std::vector<uint32_t>{255, 255, 255}));
  // XYZ values are kept in millionths, so the luminance of 120 reads as 120000000.
  EXPECT_EQ(patches[0].xyz[1], 120000000);
  double sumY = 0;
  for (int i = 1; i < 4; ++i) sumY += patches[i].xyz[1];
  // Each primary becomes a whole number of millionths separately, so the sum may miss the white by
  // a few units.
  EXPECT_NEAR(sumY, 120000000, 3);
  EXPECT_EQ(patches[1].rgb, (std::vector<uint32_t>{255, 0, 0}));
}

// Covers three ways to fail: before the loop, on the second entry through a date, and in the
// selection of the first slot. They differ in what stays in the result and in whether a log line
// is written.
TEST_F(ResultReader, FailuresEndTheReadWithTheirLines) {
  MonitorControlPtr c = CreateMonitorControl(kG5.serial, kG5.product);
  data::SelfCalibrationResult result;
  // The enable flags are the first thing this generation reads, so the failure comes before any
  // entry exists. 0x80000007 appears in the log as the signed number -2147483641.
  tws_inject("MmCtrlGetEnableSelfCalibrationMode", int32_t(0x80000007u), 1);
  EXPECT_EQ(c->readSelfCalibrationResult(result), int32_t(0x80000007u));
  EXPECT_TRUE(result.entries.empty());
  EXPECT_EQ(logCount("TW2450G(G5000001) Cannot get SelfCalibration result -2147483641."), 1u);

  // A time the calendar rejects (all zeros) on the second entry.
  set(kG5, "calibrationExecutionTimeG5", {1, 2, 3});
  for (Monitor m : {kG5Plus, kG5PlusFlat, kSelfV5}) {
    tws_set_supported(m.serial, m.product, "CalibrationExecutionTime", 1);
    set(m, "calibrationExecutionTime", {5});
  }
  put(kG5, "selfCalibrationResultTime@28.0", Time{2023, 7, 4, 9, 5});
  // No field is all ones, so this is not the blank time, and month 0 does not exist. Slot 28 has a
  // good time and its entry stays, which is why one entry is expected below.
  put(kG5, "selfCalibrationResultTime@29.0", Time{0, 0, 0, 0, 0});
  EXPECT_EQ(c->readSelfCalibrationResult(result), kMmFailed);
  EXPECT_EQ(result.entries.size(), 1u);
  // The count is still the one from the injected error above: a rejected date returns kMmFailed
  // without logging.
  EXPECT_EQ(logCount("Cannot get SelfCalibration result"), 1u);  // no line for it

  tws_inject("MmCtrlSetSelfIndex", int32_t(0x80000001u), 1);
  // A generation that goes through the shared reader must report the code in the same way, with
  // its own product and serial in the line.
  EXPECT_EQ(CreateMonitorControl(kG5Plus.serial, kG5Plus.product)->readSelfCalibrationResult(result),
            int32_t(0x80000001u));
  EXPECT_EQ(logCount("TW2450P(G5P00001) Cannot get SelfCalibration result -2147483647."), 1u);
}

// Every generation that reads result times: a time with any field all ones
// was never set and gives no date; any other time outside the calendar ends
// the read. The other entries are as the world ships them (never set).
TEST_F(ResultReader, ResultTimesOfEveryGeneration) {
  // A null date marks the cases in which the read has to fail. The blank cases have one or more
  // fields all ones, the failing ones have none, including 30 February and hour 24.
  struct Case {
    Time time;
    int32_t code;
    char const* date;
  } const cases[] = {
      {{2023, 7, 4, 9, 5}, 0, "2023-07-04 09:05:00"},
      {{0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, ""},
      {{2023, 0xFF, 4, 9, 5}, 0, ""},
      {{0xFFFF, 1, 1, 0, 0}, 0, ""},
      {{2023, 7, 4, 9, 0xFF}, 0, ""},
      {{0, 0, 0, 0, 0}, kMmFailed, nullptr},
      {{2023, 2, 30, 9, 5}, kMmFailed, nullptr},
      {{2023, 7, 4, 24, 0}, kMmFailed, nullptr},
  };
  // The flag tells which of the two selection calls the generation needs, and first is the value
  // that selects the slot behind entries[0].
  struct Generation {
    Monitor m;
    bool byTarget;
    uint32_t first;  // the self index or target of the first entry
  } const generations[] = {{kG5, false, 28}, {kG5Plus, false, 28}, {kG5PlusFlat, true, 0}, {kSelfV5, true, 0}};
  set(kG5, "calibrationExecutionTimeG5", {1, 2, 3});
  // These three read the usage time through the general call, which has to be supported and set,
  // or the read would end before the dates are compared.
  for (Monitor m : {kG5Plus, kG5PlusFlat, kSelfV5}) {
    tws_set_supported(m.serial, m.product, "CalibrationExecutionTime", 1);
    set(m, "calibrationExecutionTime", {5});
  }
  for (auto const& g : generations) {
    MonitorControlPtr const c = CreateMonitorControl(g.m.serial, g.m.product);
    for (auto const& k : cases) {
      SCOPED_TRACE(std::string(g.m.product) + " " + std::to_string(k.time.year) + "-" +
                   std::to_string(k.time.month) + "-" + std::to_string(k.time.day) + " " +
                   std::to_string(k.time.hour) + ":" + std::to_string(k.time.minute));
      // The time is written to whatever slot is selected. The read of the previous case has moved
      // the selection on, so it is set again for every case.
      if (g.byTarget)
        ASSERT_EQ(MmCtrlSetSelfTargetIndex(g.m.serial, g.m.product, g.first), 0);
      else
        ASSERT_EQ(MmCtrlSetSelfIndex(g.m.serial, g.m.product, g.first, 0), 0);
      ASSERT_EQ(MmCtrlSetSelfCalibrationResultTime(g.m.serial, g.m.product, &k.time), 0);
      data::SelfCalibrationResult result;
      ASSERT_EQ(c->readSelfCalibrationResult(result), k.code);
      // After an expected failure there is no first entry to compare, since the bad time belongs
      // to the first slot.
      if (!k.date) continue;
      ASSERT_FALSE(result.entries.empty());
      EXPECT_EQ(result.entries[0].date, k.date);
      // The other slots still hold the blank time, so a date here would mean that the time of the
      // first slot leaked into them.
      for (size_t i = 1; i < result.entries.size(); ++i) EXPECT_EQ(result.entries[i].date, "") << i;
    }
  }
}

// Target 2 is a good run with a time, targets 0 and 1 are failed runs without one, and the usage
// time is all ones, so each special value of this reader is met in one read.
TEST_F(ResultReader, FifthGenerationAllOnesTimesAndMask) {
  set(kSelfV5, "selfTargetEnable", {0b101});
  set(kSelfV5, "calibrationExecutionTime", {4294967295.0});
  MonitorControlPtr c = CreateMonitorControl(kSelfV5.serial, kSelfV5.product);
  // Target 2 ran successfully at a real time.
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(kSelfV5.serial, kSelfV5.product, 2), 0);
  // The object belongs to the test: it is made the current result of the selected target and then
  // released. Without the release the count in TearDown would not be zero.
  MmCtrlSelfCalHandle r = MmCtrlCreateSelfCalResultV5(kSelfV5.serial, kSelfV5.product);
  colour white{};
  white.X = 95.047;
  MmCtrlSelfCalResultV5SetWhite(r, &white);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalResultV5(kSelfV5.serial, kSelfV5.product, r), 0);
  MmCtrlReleaseSelfCalResultV5(r);
  // Set after the result while target 2 is still selected, so both end up on the same target.
  Time const t{2024, 1, 2, 3, 4};
  ASSERT_EQ(MmCtrlSetSelfCalibrationResultTime(kSelfV5.serial, kSelfV5.product, &t), 0);
  // No time is written for these two, so their dates must stay empty.
  for (uint32_t i : {0u, 1u}) {
    ASSERT_EQ(MmCtrlSetSelfTargetIndex(kSelfV5.serial, kSelfV5.product, i), 0);
    MmCtrlSelfCalHandle failed = MmCtrlCreateSelfCalResultV5(kSelfV5.serial, kSelfV5.product);
    // A result code other than zero must reach the entry unchanged and keep the colours out of it.
    MmCtrlSelfCalResultV5SetError(failed, 0x1234);
    ASSERT_EQ(MmCtrlSetCurrentSelfCalResultV5(kSelfV5.serial, kSelfV5.product, failed), 0);
    MmCtrlReleaseSelfCalResultV5(failed);
  }

  data::SelfCalibrationResult result;
  ASSERT_EQ(c->readSelfCalibrationResult(result), 0);
  // Ten modes and the standard slot.
  ASSERT_EQ(result.entries.size(), 11u);
  // The mask 0b101 has bits 0 and 2 set, so targets 0 and 2 are available and target 1 is not,
  // whatever their result codes are.
  EXPECT_EQ(result.entries[0].availability, 1);
  EXPECT_EQ(result.entries[1].availability, 0);
  EXPECT_EQ(result.entries[0].resultCode, 0x1234);
  EXPECT_TRUE(result.entries[0].measurement.entries.empty());
  EXPECT_EQ(result.entries[0].date, "");
  // The usage time of all ones must come out as 0, not as -1.
  EXPECT_EQ(result.entries[0].usageTime, 0);
  auto const& ran = result.entries[2];
  EXPECT_EQ(ran.availability, 1);
  EXPECT_EQ(ran.date, "2024-01-02 03:04:00");
  ASSERT_EQ(ran.measurement.entries.size(), 4u);
  // The 95.047 set above, in millionths.
  EXPECT_EQ(ran.measurement.entries[0].xyz[0], 95047000);
  EXPECT_TRUE(result.entries[10].standardMode);
  // Bit 15, the one for the standard mode, is clear in 0b101.
  EXPECT_EQ(result.entries[10].availability, 0);

  // A target object that the monitor does not give: released result, the line.
  tws_inject("MmCtrlGetCurrentSelfCalTargetV5", 0, 1);
  // The result object is already open when the target is refused. TearDown then proves that it was
  // closed on the way out.
  EXPECT_EQ(c->readSelfCalibrationResult(result), kMmFailed);
  // Unlike a rejected date, a refused object does leave a line, with kMmFailed as its code.
  EXPECT_EQ(logCount("TW2750V(V5000001) Cannot get SelfCalibration result -2147483648."), 1u);
}

// Compares three monitors: one with self correction, one whose read succeeds with nothing to
// report, and one on which it is not supported.
TEST_F(ResultReader, SelfCorrectionFlatAndUnsupported) {
  MmCtrlSelfCorrectionResult ok{};
  ok.P = 1.5;
  ok.Q = 2.5;
  // Less than half a millionth, so it must come out as 0 in the integers checked below.
  ok.R = 0.0000004;
  // The key names no slot, and all three entries are expected to show this one result.
  put(kCorrection, "selfCorrectionResult", ok);
  data::SelfCalibrationResult result;
  MonitorControlPtr c = CreateMonitorControl(kCorrection.serial, kCorrection.product);
  ASSERT_EQ(c->getTypeName(), "SelfCorrectionG5Plus");
  ASSERT_EQ(c->readSelfCalibrationResult(result), 0);
  // Only the slots 28, 29 and 30: self correction by self index has no standard entry.
  ASSERT_EQ(result.entries.size(), 3u);
  for (auto const& e : result.entries) {
    EXPECT_FALSE(e.standardMode);
    EXPECT_EQ(e.date, "");
    EXPECT_EQ(e.usageTime, 7);
    ASSERT_EQ(e.measurement.entries.size(), 1u);
    EXPECT_EQ(e.measurement.entries[0].rgb, (std::vector<uint32_t>{255, 255, 255}));
    EXPECT_EQ(e.measurement.entries[0].pqr, (std::vector<int32_t>{1500000, 2500000, 0}));
  }
  // Code 30 is the fourth of the monitor's claritones, so its index is 3 and not its place 2 in
  // the reader's list.
  EXPECT_EQ(result.entries[2].index, 3);

  // Old entries are put in so that a successful read without results can be seen to clear them.
  result.entries.resize(2);
  ASSERT_EQ(CreateMonitorControl(kFlat.serial, kFlat.product)->readSelfCalibrationResult(result), 0);
  EXPECT_TRUE(result.entries.empty());
  result.entries.resize(2);
  EXPECT_EQ(CreateMonitorControl(kUnsupported.serial, kUnsupported.product)->readSelfCalibrationResult(result),
            kMmFailed);
  // In contrast to the monitor before it, an unsupported one fails and leaves the caller's entries
  // alone.
  EXPECT_EQ(result.entries.size(), 2u);
}

// Several codes may share a name, and codes outside the table, such as 302, 0 and -4, give an
// empty text rather than an error.
TEST(SensorNames, TableRows) {
  for (auto const& [code, name] : std::vector<std::pair<int32_t, std::string>>{
           {1, "i1Pro 2"}, {15, "i1Pro 2"}, {301, "Built-In"}, {303, "Built-In"}, {302, ""}, {0, ""}, {-4, ""},
           {164, "specbos 2501"}, {118, "CS-3000 / CS-3000HDR / CS-2000Plus"}})
    EXPECT_EQ(GetSensorName(code), name) << code;
  EXPECT_EQ(GetSensorName(12), GetSensorName(13));
  // Searching backwards from position 0 can only match at the start, so this tests the prefix
  // alone.
  EXPECT_EQ(GetSensorName(2).rfind("i1Display / ", 0), 0u);
  EXPECT_NE(GetSensorName(9), GetSensorName(27));
}

// Adds nothing to the fixture; it only gives these tests a group name of their own on the same
// monitors.
class BasicDataTest : public ResultReader {};

// Reads the same target three times: without a correlation, with one that the library has no
// record of, and with one that is recorded together with a matrix.
TEST_F(BasicDataTest, WithAndWithoutCorrelation) {
  MonitorControlPtr c = CreateMonitorControl(kG5PlusFlat.serial, kG5PlusFlat.product);
  set(kG5PlusFlat, "builtinSensorFlags", {0x22});
  tws_set_supported(kG5PlusFlat.serial, kG5PlusFlat.product, "CalibrationExecutionTime", 1);
  set(kG5PlusFlat, "calibrationExecutionTime", {321});
  // Target 1 has to be selected before the time is stored, as it is the target that the reads
  // below ask for.
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(kG5PlusFlat.serial, kG5PlusFlat.product, 1), 0);
  Time const t{2025, 3, 4, 5, 6};
  ASSERT_EQ(MmCtrlSetSelfCalibrationResultTime(kG5PlusFlat.serial, kG5PlusFlat.product, &t), 0);
  colour target{}, white{};
  target.X = 0.9505;
  target.Y = 1.0;
  target.Z = 1.089;
  // A negative component is expected as 0 in the unsigned output, while the 2 and 3 beside it
  // become 2000000 and 3000000.
  white.X = -1;
  white.Y = 2;
  white.Z = 3;

  // With no fields set, the reference id is expected as 0 and the reference serial as present, but
  // the reference name and the correlation date must be absent.
  tw::CorrelationInfo none;
  tw::BasicData b;
  ASSERT_EQ(c->readBasicDataForSelfTarget(1, target, white, none, b), 0);
  EXPECT_EQ(b.usageHours.value, 321u);
  EXPECT_EQ(b.colorSensorID.value, 301u);
  EXPECT_EQ(b.colorSensorName.value, "Built-In");
  EXPECT_EQ(b.colorSensorSerial.value, kG5PlusFlat.serial);
  EXPECT_EQ(b.executedDate.value, "2025-03-04 05:06:00");
  EXPECT_EQ(b.evnPriority.value, 0u);  // no EVN priority counts as priority 1
  EXPECT_EQ(b.referenceColorSensorID.value, 0u);
  EXPECT_TRUE(b.referenceColorSensorSerial.present);
  EXPECT_FALSE(b.referenceColorSensorName.present);
  EXPECT_FALSE(b.colorSensorCorrelationDate.present);
  EXPECT_EQ(b.useColorSensorCorrelationMatrix.value, "false");
  EXPECT_EQ(b.correlationTargetWhite.value, (std::vector<uint32_t>{950500, 1000000, 1089000}));
  EXPECT_EQ(b.justCalibratedWhite.value, (std::vector<uint32_t>{0, 2000000, 3000000}));
  EXPECT_EQ(b.executorType.value, "TW");
  EXPECT_EQ(b.software.value, "1.2.10.1");
  EXPECT_EQ(b.backLightLightingTime.value, 60u);
  EXPECT_EQ(b.version.value, 3u);
  EXPECT_EQ(b.minorVersion.value, 0u);

  tw::CorrelationInfo correlation;
  // The sensor id arrives as text and is expected as the number 23, which also selects the sensor
  // name.
  correlation.referenceSensorID.set("23");
  correlation.referenceSensorSerial.set("R123");
  correlation.correlationDate.set("2025-01-02 03:04:05");
  // The priority is reported counting from 0, so the 2 set here is expected as 1.
  tws_set_evn_priority(kG5PlusFlat.serial, kG5PlusFlat.product, 1, 2);
  set(kG5PlusFlat, "builtinSensorFlags", {0x30});
  // The name and date come from the correlation passed in, so they are there already. The
  // correlation id stays 0 and the matrix unused until the library holds a matching record.
  ASSERT_EQ(c->readBasicDataForSelfTarget(1, target, white, correlation, b), 0);  // nothing recorded
  EXPECT_EQ(b.colorSensorID.value, 303u);
  EXPECT_EQ(b.evnPriority.value, 1u);
  EXPECT_EQ(b.referenceColorSensorID.value, 23u);
  EXPECT_EQ(b.referenceColorSensorName.value, "i1Pro 3 / i1Pro 3 Plus");
  EXPECT_EQ(b.colorSensorCorrelationDate.value, "2025-01-02 03:04:05");
  EXPECT_EQ(b.colorSensorCorrelationID.value, 0u);
  EXPECT_EQ(b.useColorSensorCorrelationMatrix.value, "false");

  GDIFSv3CorrelationData data{};
  // The record is kept to the minute, while the correlation date above has 5 seconds. The match
  // expected below shows that the seconds do not stand in its way.
  SwingProbe_Date const date{2025, 1, 2, 3, 4};
  uint32_t id = 0, matrixId = 0;
  // This must come before the matrix, which is attached to the id returned here.
  ASSERT_EQ(GDAddIFSv3CorrelationData(303, kG5PlusFlat.serial, 23, "R123", kG5PlusFlat.product, kG5PlusFlat.serial, 0,
                                      data, &date, &id),
            0);
  double const m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(GDAddCorrelationMatrix(303, kG5PlusFlat.serial, 23, "R123", kG5PlusFlat.product, kG5PlusFlat.serial, 0, 1,
                                   id, m, nullptr, &matrixId),
            0);
  ASSERT_EQ(c->readBasicDataForSelfTarget(1, target, white, correlation, b), 0);
  // Both ids are compared with those the library handed out, so the values do not depend on how it
  // numbers its records.
  EXPECT_EQ(b.colorSensorCorrelationID.value, id);
  EXPECT_EQ(b.colorSensorCorrelationMatrixID.value, matrixId);
  EXPECT_EQ(b.useColorSensorCorrelationMatrix.value, "true");

  // A failing read leaves the output as it was.
  tw::BasicData untouched;
  tws_inject("MmCtrlGetSelfCalibrationResultTime", int32_t(0x80000007u), 1);
  EXPECT_EQ(c->readCurrentBasicData(white, none, untouched), int32_t(0x80000007u));
  EXPECT_FALSE(untouched.software.present);
  // The selection has moved to the standard slot, all ones, even though the read failed. Later
  // code must not count on target 1 still being selected.
  EXPECT_EQ(setting(kG5PlusFlat, "selfTargetIndex"), std::vector<double>{4294967295.0});
  ASSERT_EQ(CreateMonitorControl(kG5.serial, kG5.product)->readCurrentBasicData(white, none, b), 0);
  // The first generation leaves the same slot selected, but through the self index, which has two
  // parts.
  EXPECT_EQ(setting(kG5, "selfIndex"), (std::vector<double>{4294967295.0, 0}));
}

// Checks which of the monitor's colour matrices receives the given one, for several numbers of
// matrices; the others must become the identity.
TEST_F(BasicDataTest, ColourMatrixGoesToTheMiddleSlot) {
  MonitorControlPtr c = CreateMonitorControl(kG5.serial, kG5.product);
  // Three different diagonal values, none of them 1, so the result cannot be mistaken for the
  // identity or for a matrix with swapped rows.
  double const given[9] = {2, 0, 0, 0, 3, 0, 0, 0, 4};
  std::vector<double> const id{1, 0, 0, 0, 1, 0, 0, 0, 1}, g(given, given + 9);
  for (size_t count : {3u, 4u, 1u}) {
    std::vector<double> initial;
    // Filled with 0.5, which is in neither expected matrix, so a slot that was not written stands
    // out.
    for (size_t i = 0; i < count; ++i) initial.insert(initial.end(), 9, 0.5);
    tws_set_setting(kG5.serial, kG5.product, "colorMatrix", TWS_MODE_SELECTED, initial.data(), uint32_t(initial.size()));
    ASSERT_EQ(c->setColorMatrix(given), 0) << count;
    std::vector<double> expected;
    for (size_t i = 0; i < count; ++i) {
      // Rounds down for an even number: 3 and 4 matrices both use slot 1, and a single matrix uses
      // slot 0.
      auto const& m = i == (count - 1) / 2 ? g : id;
      expected.insert(expected.end(), m.begin(), m.end());
    }
    EXPECT_EQ(setting(kG5, "colorMatrix", TWS_MODE_SELECTED), expected) << count;
  }
}

}  // namespace
}  // namespace tw::netagent::device
