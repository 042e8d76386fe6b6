// The self-calibration commands over the generation classes' own post-process
// and result readers: a whole post-process command on a flat monitor and a
// fifth-generation status with its results attached.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "netagent/device/monitor_control.h"
#include "device/stage_world.h"
#include "libmmc_selfcal_v5.h"
#include "monitorinfo/monitor_info.h"
#include "netagent/api/commands.h"
#include "netagent/clock.h"
#include "netagent/detail_config.h"
#include "netagent/notifications.h"
#include "netagent/testing/log_catcher.h"
#include "netagent/testing/recording_observer.h"

namespace tw::netagent::api {
namespace {

namespace world = device::testing;

// A stored document with a schedule but no colour modes and no monitor names. The first test
// expects its UUID and type 2 to survive and the timing PowerSave to become Off.
std::string const kStoredFlat =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<MonitorInfo Version=\"2\" MinorVersion=\"2\"><UUID>flat-1</UUID>"
    "<MonitorConfiguration Version=\"2\" MinorVersion=\"0\"><SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\">"
    "<Type Type=\"2\"><IntervalWeek>3</IntervalWeek><Weekday>4</Weekday><Timing>PowerSave</Timing></Type>"
    "</SelfCalibrationSchedule></MonitorConfiguration>"
    "<CorrelationInfo Version=\"1\" MinorVersion=\"0\"/></MonitorInfo>\n";

// Runs the commands against simulated monitors, with notifications recorded as lines of text in
// calls and log output kept in lines. The tests store a document on the monitor, run a command and
// read the document back.
class StageCommands : public world::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    answer.command.set("ClientReport");
    observers.add(new testing::RecordingObserver(calls));
    // The settings are one object for the whole process; they are reset here and in TearDown
    // because the tests change the profile directory and switch profile creation off.
    DetailConfig::instance().reset();
    // Made only now and destroyed first in TearDown, so the catcher lives entirely within the
    // state the base fixture sets up.
    lines.emplace();
  }
  void TearDown() override {
    lines.reset();
    observers.clear();
    DetailConfig::instance().reset();
    StageTest::TearDown();
  }
  static device::MonitorControlPtr control(world::Monitor m) {
    return device::CreateMonitorControl(m.serial, m.product);
  }

  ClientReportResponse answer;
  // Shared with the observer, which writes into the same vector the test reads.
  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
  ObserverList observers;
  std::optional<testing::LogCatcher> lines;
};

TEST_F(StageCommands, PostProcessStoresTheDocumentOnAFlatMonitor) {
  // Lives until the end of the test, so the directory is there while the command runs its profile
  // pass.
  twtest::TempDir profiles;
  DetailConfig::instance().ProfileDirectory.set(profiles.path());
  control(world::kFlatV1)->saveMonitorInfoModeData(kStoredFlat);
  auto e = world::recordOf(world::kFlatV1, world::modeXml("Standard", 0, "Office", 1, world::kPercentParameters) +
                                               world::modeXml("Standard", 1, "Print", 1));
  // Command 6 is the post-process, 5 the pre-process and 4 the status query, as the tests here
  // pair them with their classes.
  e.Command.set(6);
  e.RemoteIDCode.set("PP-1");
  PostProcessCommand command(&answer, &e);
  // The test plays the framework: willExecute, execute and didExecute are called by hand, and the
  // three notifications checked below are expected in that order.
  EXPECT_TRUE(command.willExecute());
  ASSERT_TRUE(command.execute());
  EXPECT_TRUE(command.didExecute());
  ASSERT_TRUE(command.result);
  EXPECT_EQ(command.result->status.value, 0) << lines->all();
  EXPECT_TRUE(command.result->information.empty());
  EXPECT_EQ(command.lastResult, 0);

  std::string stored;
  control(world::kFlatV1)->loadMonitorInfoModeData(stored);
  // The text the command keeps must be what was really stored, since the last notification passes
  // it on as well.
  EXPECT_EQ(stored, command.monitorInfoText);
  tw::MonitorInfo info;
  ASSERT_TRUE(info.fromXMLString(stored));
  EXPECT_EQ(info.uuid.value, "flat-1");
  auto const& configuration = info.monitorConfiguration.value;
  ASSERT_EQ(configuration.colorModeSettings.value.entries.size(), 2u);
  EXPECT_EQ(configuration.colorModeSettings.value.entries[0].name.value, "Office");
  // A monitor without self functions keeps the schedule it had, switched off.
  auto const& schedule = configuration.selfCalibrationSchedule.value;
  EXPECT_EQ(schedule.type.value, 2u);
  EXPECT_EQ(schedule.timing.value, "Off");
  EXPECT_TRUE(info.calibrationModeResult.present);
  EXPECT_TRUE(info.standardModeResult.present);

  ASSERT_EQ(calls->size(), 3u);
  EXPECT_EQ((*calls)[0], "WillPostProcessExecute F1000001 TW24FL1");
  EXPECT_EQ((*calls)[1], "MonitorInfoXMLChange F1000001 TW24FL1");
  // The line ends with the result code 0 and the whole stored document.
  EXPECT_EQ((*calls)[2], "PostProcessExecute F1000001 TW24FL1 0 " + stored);
  EXPECT_TRUE(lines->has("<PostProcess> TW24FL1(F1000001) Command succeed.", Poco::Message::PRIO_INFORMATION));
  // The profile pass ran: no mode has a profile policy, so the current mode has no file.
  EXPECT_EQ(lines->count("<Profile> TW24FL1(F1000001) No profile"), 1u);
  // Each lock taken on the monitor during the command must have been given back.
  EXPECT_EQ(tws_lock_depth(world::kFlatV1.serial, world::kFlatV1.product), 0);

  // Without a stored schedule: Type 31, every 200 hours, off; no profiles.
  control(world::kFlatV1)->saveMonitorInfoModeData("");
  DetailConfig::instance().EnableProfileCreation.set(false);
  // The same record runs again without willExecute and didExecute; only the stored document and
  // the profile setting differ.
  PostProcessCommand again(&answer, &e);
  ASSERT_TRUE(again.execute());
  control(world::kFlatV1)->loadMonitorInfoModeData(stored);
  tw::MonitorInfo fresh;
  ASSERT_TRUE(fresh.fromXMLString(stored));
  auto const& made = fresh.monitorConfiguration.value.selfCalibrationSchedule.value;
  EXPECT_EQ(made.type.value, 31u);
  EXPECT_EQ(made.intervalHour.value, 200u);
  EXPECT_EQ(made.timing.value, "Off");
  // The catcher still holds the first run's line, so a count of 1 means that this run added none.
  EXPECT_EQ(lines->count("<Profile> TW24FL1(F1000001) No profile"), 1u);
}

// A command whose colour modes come without a profile policy or parameter
// setting: each mode keeps what the stored document has for it, and what
// neither has is left out rather than written empty; the configuration names
// its monitor.
TEST_F(StageCommands, PostProcessKeepsTheStoredPoliciesACommandLeftOut) {
  std::string const policy =
      R"(<ProfilePolicy Version="2" MinorVersion="0"><UpdateRule Type="Everytime"/><ProfileVersion>4.2</ProfileVersion>)"
      "<ToneCurve>LUT</ToneCurve><ReflectBlackLevels>false</ReflectBlackLevels></ProfilePolicy>";
  // Only Office is stored, with both parameters and a policy; Print is unknown to the document.
  std::string const stored =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorInfo Version=\"2\" MinorVersion=\"2\"><UUID>flat-1</UUID>"
      R"(<MonitorConfiguration Version="2" MinorVersion="0"><ColorModeSettings Version="2" MinorVersion="0">)" +
      world::modeXml("Standard", 0, "Office", 1, world::kPercentParameters + policy) +
      "</ColorModeSettings></MonitorConfiguration></MonitorInfo>\n";
  DetailConfig::instance().EnableProfileCreation.set(false);
  control(world::kFlatV1)->saveMonitorInfoModeData(stored);
  // Both modes come bare: Office can take its parts from the document, Print has nowhere to take
  // them from.
  auto e = world::recordOf(world::kFlatV1, world::modeXml("Standard", 0, "Office", 1) +
                                               world::modeXml("Standard", 1, "Print", 1));
  e.Command.set(6);
  PostProcessCommand command(&answer, &e);
  ASSERT_TRUE(command.execute());
  ASSERT_TRUE(command.result);
  EXPECT_EQ(command.result->status.value, 0) << lines->all();

  std::string text;
  control(world::kFlatV1)->loadMonitorInfoModeData(text);
  EXPECT_EQ(text, command.monitorInfoText);
  tw::MonitorInfo info;
  ASSERT_TRUE(info.fromXMLString(text));
  // Neither the command nor the document named the monitor: its own names.
  EXPECT_EQ(info.monitorConfiguration.value.model.value, world::kFlatV1.product);
  EXPECT_EQ(info.monitorConfiguration.value.serial.value, world::kFlatV1.serial);
  auto const& modes = info.monitorConfiguration.value.colorModeSettings.value.entries;
  ASSERT_EQ(modes.size(), 2u);
  // The policy must be the stored one and not a default: Everytime and LUT are its values.
  ASSERT_TRUE(modes[0].profilePolicy.present) << text;
  EXPECT_EQ(modes[0].profilePolicy.value.updateRule.type, "Everytime");
  EXPECT_EQ(modes[0].profilePolicy.value.toneCurve.value, "LUT");
  ASSERT_TRUE(modes[0].parameterSetting.present) << text;
  EXPECT_EQ(modes[0].parameterSetting.value.brightness.type, "Percent");
  EXPECT_EQ(modes[1].name.value, "Print");
  EXPECT_FALSE(modes[1].profilePolicy.present) << text;
  EXPECT_FALSE(modes[1].parameterSetting.present) << text;
  // Counted in the raw text, because an empty element written for Print would be a second one. A
  // closing tag has a slash before the name and is not counted.
  EXPECT_EQ(twtest::count(text, "<ProfilePolicy"), 1u) << text;
  EXPECT_EQ(twtest::count(text, "<ParameterSetting"), 1u) << text;
}

// The page's own members of a mode (its target's name and protection, and
// whether the mode's name and the target's name were chosen) stay in the
// stored document while the command leaves that mode's target as stored,
// and go with a new target. The page stores a calibration target without a
// black level or a policy with an empty black level and grey balance; the
// same target printed without them is the stored one.
TEST_F(StageCommands, PostProcessKeepsThePagesMembersOfAnUnchangedTarget) {
  // Builds a stored mode with the page's four members: ModeNameSpecified,
  // UseTargetNameAsProfileName, Protected and TargetName. The setting is passed in, and the target
  // name is derived from the mode's, so Office gives Proof Office.
  auto storedMode = [](char const* type, uint32_t index, char const* name, std::string const& setting) {
    return std::string("<ColorMode Type=\"") + type + "\"><Index>" + std::to_string(index) + "</Index><Name>" + name +
           "</Name><ModeNameSpecified>true</ModeNameSpecified><Availability>1</Availability>" + setting +
           R"(<ProfilePolicy Version="3" MinorVersion="0"><UpdateRule Type="Everytime"/><ProfileVersion>4.2</ProfileVersion>)"
           "<ToneCurve>LUT</ToneCurve><ReflectBlackLevels>false</ReflectBlackLevels>"
           "<UseTargetNameAsProfileName>true</UseTargetNameAsProfileName></ProfilePolicy>"
           "<Protected>true</Protected><TargetName>Proof " + name + "</TargetName></ColorMode>";
  };
  // Changes the first occurrence in a copy. The searched text must occur: otherwise find gives
  // npos and replace throws std::out_of_range.
  auto replaced = [](std::string text, std::string const& what, std::string const& with) {
    return text.replace(text.find(what), what.size(), with);
  };
  // Brightness 80 against the 50 of kPercentParameters, so the value read back tells which setting
  // won.
  std::string const otherParameters =
      R"(<ParameterSetting Version="2" MinorVersion="0"><Brightness Type="Percent"><Value>80</Value></Brightness>)"
      R"(<Gamma Type="Value"><Value>180</Value></Gamma></ParameterSetting>)";
  // The same target as kCalibrationTarget but with an empty black level and grey balance added.
  // The case with the stored target sends the plain form, and the two must count as equal.
  std::string const pageTarget =
      replaced(replaced(world::kCalibrationTarget, "<WhitePoint", R"(<BlackLevel Type=""/><WhitePoint)"),
               "</TargetSetting>", "<GrayBalance/></TargetSetting>");
  // Differs only in the white point, 5000 instead of 6500, which is enough to make it a new
  // target.
  std::string const otherTarget = replaced(world::kCalibrationTarget, "6500", "5000");
  std::string const stored =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorInfo Version=\"2\" MinorVersion=\"2\"><UUID>flat-1</UUID>"
      R"(<MonitorConfiguration Version="2" MinorVersion="0"><ColorModeSettings Version="3" MinorVersion="0">)" +
      storedMode("Standard", 0, "Office", world::kPercentParameters) +
      storedMode("Standard", 1, "Print", otherParameters) + storedMode("Calibration", 2, "Studio", pageTarget) +
      "</ColorModeSettings></MonitorConfiguration></MonitorInfo>\n";
  DetailConfig::instance().EnableProfileCreation.set(false);

  data::RemoteCommand::Response withoutModes = world::recordOf(world::kFlatV1, "");
  // Overwritten with a default value, so the record carries no colour mode settings of its own.
  withoutModes.MonitorConfiguration.value.colorModeSettings = {};
  struct Case {
    char const* what;
    data::RemoteCommand::Response entry;
    bool keptFirst;  // of modes 0 and 2; the second mode's target is left out every time
  } const cases[] = {
      {"no colour modes", withoutModes, true},
      {"the stored target",
       world::recordOf(world::kFlatV1, world::modeXml("Standard", 0, "Office", 1, world::kPercentParameters) +
                                           world::modeXml("Standard", 1, "Print", 1) +
                                           world::modeXml("Calibration", 2, "Studio", 1, world::kCalibrationTarget)),
       true},
      {"a new target",
       world::recordOf(world::kFlatV1, world::modeXml("Standard", 0, "Office", 1, otherParameters) +
                                           world::modeXml("Standard", 1, "Print", 1) +
                                           world::modeXml("Calibration", 2, "Studio", 1, otherTarget)),
       false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same document, as the command before it has rewritten the stored
    // one.
    ASSERT_EQ(control(world::kFlatV1)->saveMonitorInfoModeData(stored), 0);
    data::RemoteCommand::Response entry = c.entry;
    entry.Command.set(6);
    PostProcessCommand command(&answer, &entry);
    ASSERT_TRUE(command.execute());
    ASSERT_TRUE(command.result);
    EXPECT_EQ(command.result->status.value, 0) << lines->all();

    std::string text;
    control(world::kFlatV1)->loadMonitorInfoModeData(text);
    tw::MonitorInfo info;
    ASSERT_TRUE(info.fromXMLString(text)) << text;
    auto const& modes = info.monitorConfiguration.value.colorModeSettings.value.entries;
    ASSERT_EQ(modes.size(), 3u) << text;
    char const* const names[] = {"Office", "Print", "Studio"};
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      tw::ColorModeSettingsObject const& mode = modes[i];
      // Print never brings a setting, so its members stay in each case; modes 0 and 2 follow the
      // case.
      bool const kept = i == 1 || c.keptFirst;
      EXPECT_EQ(mode.modeNameSpecified.present, kept) << text;
      EXPECT_EQ(mode.protectedTarget.present, kept);
      EXPECT_EQ(mode.targetName.present, kept);
      EXPECT_EQ(mode.profilePolicy.value.useTargetNameAsProfileName.present, kept);
      if (kept) {
        EXPECT_EQ(mode.modeNameSpecified.value, "true");
        EXPECT_EQ(mode.protectedTarget.value, "true");
        EXPECT_EQ(mode.targetName.value, std::string("Proof ") + names[i]);
        EXPECT_EQ(mode.profilePolicy.value.useTargetNameAsProfileName.value, "true");
      }
      if (i == 2) {
        ASSERT_TRUE(mode.targetSetting.present);
        EXPECT_EQ(mode.targetSetting.value.whitePoint.temperature, c.keptFirst ? 6500u : 5000u);
        continue;
      }
      ASSERT_TRUE(mode.parameterSetting.present);
      // Office has 50 while its stored target is kept and 80 with the new one; Print has its
      // stored 80 each time.
      EXPECT_EQ(mode.parameterSetting.value.brightness.value, i == 0 && c.keptFirst ? 50u : 80u);
    }
    // Every standard mode the document keeps has its result, the stored
    // modes too when the command names none.
    ASSERT_TRUE(info.calibrationModeResult.present) << text;
    auto const& results = info.calibrationModeResult.value.entries;
    // Two results for three modes: the calibration mode has no stored result and no run gave it
    // one.
    ASSERT_EQ(results.size(), 2u) << text;
    for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i].index.value, modes[i].index.value) << i;
    // What the page reads back of the monitor is the stored form too.
    EXPECT_EQ(command.monitorInfoText, text);
  }
}

// A calibration mode 3 whose result the document holds from an earlier run:
// a post-process keeps it unless the mode has a new one. Without colour
// modes the command settles no target, so it has nothing to warn of; with
// them but no pre-process before, the mode's target was not applied (70005).
// A result stored for the mode as another type of mode is not its result.
TEST_F(StageCommands, PostProcessKeepsTheStoredResultOfAModeWithoutANewOne) {
  constexpr MmSelfCalibrationResultTime kRun{2026, 5, 6, 7, 8};
  auto fifth = [](world::Monitor m) { return std::string(m.serial) == world::kSelfV5.serial; };
  // Ten modes on the fifth-generation monitor and four on the flat one. Mode 3 is the calibration
  // mode CAL1, the others are standard modes S0, S1 and so on.
  auto commandFor = [&](world::Monitor m) {
    std::string xml;
    for (uint32_t i = 0; i < (fifth(m) ? 10u : 4u); ++i)
      xml += i == 3 ? world::modeXml("Calibration", 3, "CAL1", 1, world::kCalibrationTarget)
                    : world::modeXml("Standard", i, ("S" + std::to_string(i)).c_str(), 1);
    return world::recordOf(m, xml, "<StandardModeCalibration>1</StandardModeCalibration>");
  };
  // The old result for index 3, dated 2020 to be told from the run of 2026. The type is a
  // parameter so that one case can store it under another type of mode.
  auto earlier = [](char const* type) {
    tw::CalibrationModeResultObject r;
    r.type.set(type);
    r.index.set(3);
    r.name.set("CAL1");
    r.calibratedTime.set("2020-01-02 03:04:00");
    tw::MeasurementData patches;
    patches.entries.push_back({{255, 255, 255}, {}, {95000000, 100000000, 108000000}, {}, {}});
    r.measurementData.set(patches);
    r.hasValidMeasuredBlackValue.set(false);
    return r;
  };
  // Gives the printed result when exactly one exists for the index, else a text such as 0 results
  // or 2 results, so one string comparison also catches missing and duplicate results.
  auto resultOf = [](tw::MonitorInfo const& info, uint32_t index) {
    tw::CalibrationModeResult one;
    for (auto const& r : info.calibrationModeResult.value.entries)
      if (r.index.value == index) one.entries.push_back(r);
    return one.entries.size() == 1 ? one.toXMLString(false) : std::to_string(one.entries.size()) + " results";
  };
  // Both monitors with a front sensor, as the shipped one has: a
  // self-calibrating monitor's post-process reads its correlation.
  std::string worldText = world::kWorld;
  for (world::Monitor m : {world::kG5PlusFlat, world::kSelfV5}) {
    std::string const at = std::string("\"serial\": \"") + m.serial + "\",";
    // The sensor goes right behind the monitor's serial in the world's JSON. The serial must be
    // written there exactly as in at, or replace throws.
    worldText.replace(worldText.find(at), at.size(),
                      at + R"( "builtinSensor": {"deviceID": 300, "name": "Front Sensor", "serial": "S)" + m.serial +
                          "\"},");
  }
  DetailConfig::instance().EnableProfileCreation.set(false);

  struct Case {
    char const* what;
    world::Monitor monitor;
    // preProcess runs command 5 first, named leaves the colour modes in the post-process, renewed
    // plays a new run on the monitor, and warned expects 70005.
    bool preProcess, named, renewed, warned;
    char const* storedType = "Calibration";
  } const cases[] = {
      {"flat: no colour modes after a pre-process", world::kG5PlusFlat, true, false, false, false},
      {"flat: colour modes without a pre-process", world::kG5PlusFlat, false, true, false, true},
      {"flat: a pre-process and the monitor's run", world::kG5PlusFlat, true, true, true, false},
      {"flat: a standard mode's stored result", world::kG5PlusFlat, false, true, false, true, "Standard"},
      {"fifth: colour modes without a pre-process", world::kSelfV5, false, true, false, true},
      {"fifth: a pre-process and the monitor's run", world::kSelfV5, true, true, true, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    char error[256] = {};
    // Loading replaces the world, so the additions after it are made again for each case and no
    // case sees the last one's document.
    ASSERT_EQ(tws_load_text(worldText.c_str(), error, sizeof error), 0) << error;
    world::addStageWorld();
    world::giveV5Pictures();
    world::set(c.monitor, "systemChromaticity", {0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329});
    data::RemoteCommand::Response entry = commandFor(c.monitor);
    // The document as an earlier run would have left it: the command's own configuration and a
    // single result, the one for mode 3.
    tw::MonitorInfo before;
    before.uuid.set("cal-1");
    before.monitorConfiguration.set(entry.MonitorConfiguration.value);
    before.calibrationModeResult.value.entries.push_back(earlier(c.storedType));
    // The entry was put into value directly, which does not mark the element as present the way
    // set does.
    before.calibrationModeResult.present = true;
    ASSERT_EQ(control(c.monitor)->saveMonitorInfoModeData(before.toXMLString(true)), 0);
    tws_clear_faults();

    if (c.preProcess) {
      entry.Command.set(5);
      PreProcessCommand pre(&answer, &entry);
      ASSERT_TRUE(pre.execute());
      ASSERT_EQ(pre.lastResult, 0) << lines->all();
      // The run is played between the two commands, since the post-process is what collects its
      // result. Each kind of monitor has its own player.
      if (c.renewed && fifth(c.monitor))
        world::playV5SelfCalibration(c.monitor, 3, kRun);
      else if (c.renewed)
        world::playFlatSelfCalibration(c.monitor, 3, kRun);
    }
    // Removed only now, because the pre-process above works from the modes in the same entry.
    if (!c.named) entry.MonitorConfiguration.value.colorModeSettings = {};
    entry.Command.set(6);
    PostProcessCommand post(&answer, &entry);
    ASSERT_TRUE(post.execute());
    ASSERT_TRUE(post.result);
    // A target that was not applied is a warning and not a failure: lastResult is 0 even when
    // 70005 is among the information.
    EXPECT_EQ(post.lastResult, 0) << lines->all();
    auto const& information = post.result->information;
    bool const warned = std::find(information.begin(), information.end(),
                                  std::pair<std::string, std::string>{"TWNetError", "70005"}) != information.end();
    EXPECT_EQ(warned, c.warned);

    std::string text;
    control(c.monitor)->loadMonitorInfoModeData(text);
    tw::MonitorInfo after;
    ASSERT_TRUE(after.fromXMLString(text)) << text;
    // The old result stays only when no new run replaced it and it was stored for the calibration
    // type; with type Standard it must vanish although its index is 3.
    bool const kept = !c.renewed && std::string(c.storedType) == "Calibration";
    // The new date comes from kRun: 2026, 5, 6, 7, 8 printed with seconds 00. A kept result must
    // match the old one character for character.
    if (c.renewed)
      EXPECT_NE(resultOf(after, 3).find("<CalibratedTime>2026-05-06 07:08:00</CalibratedTime>"), std::string::npos)
          << text;
    else
      EXPECT_EQ(resultOf(after, 3), kept ? resultOf(before, 3) : "0 results") << text;
    // Every other mode has its result, in the order of the modes.
    std::vector<uint32_t> expected, indexes;
    // On the flat monitor this gives 0, 1, 2, 3, or 0, 1, 2 when mode 3 has lost its result.
    // Comparing whole lists checks order and duplicates too.
    for (auto const& mode : after.monitorConfiguration.value.colorModeSettings.value.entries)
      if (mode.index.value != 3 || kept || c.renewed) expected.push_back(mode.index.value);
    for (auto const& result : after.calibrationModeResult.value.entries) indexes.push_back(result.index.value);
    EXPECT_EQ(indexes, expected) << text;
  }
}

TEST_F(StageCommands, FifthGenerationStatusCarriesItsResults) {
  world::set(world::kSelfV5, "power", {1});
  world::set(world::kSelfV5, "selfTargetEnable", {1});  // target 0 took part
  world::set(world::kSelfV5, "calibrationExecutionTime", {12});
  // Selected before the result is written, because the result is set for the current target.
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(world::kSelfV5.serial, world::kSelfV5.product, 0), 0);
  MmCtrlSelfCalHandle result = MmCtrlCreateSelfCalResultV5(world::kSelfV5.serial, world::kSelfV5.product);
  MmCtrlSelfCalResultV5SetError(result, 7);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalResultV5(world::kSelfV5.serial, world::kSelfV5.product, result), 0);
  MmCtrlReleaseSelfCalResultV5(result);

  data::RemoteCommand::Response e;
  e.MonitorSerial = world::kSelfV5.serial;
  e.MonitorProduct = world::kSelfV5.product;
  e.Command.set(4);
  SelfCalibrationStatusCommand command(&answer, &e);
  ASSERT_TRUE(command.execute());
  ASSERT_TRUE(command.result);
  // execute returns true because the status was obtained; that the calibration itself ended with
  // error 7 shows in the record's status.
  EXPECT_EQ(command.result->status.value, kStatusError) << lines->all();
  ASSERT_FALSE(command.result->information.empty());
  EXPECT_EQ(command.result->information.back(), (std::pair<std::string, std::string>{"SelfCalibrationError", "7"}));
  EXPECT_TRUE(command.result->selfCalibrationResult.present) << lines->all();
  EXPECT_TRUE(lines->has("<SelfCalibrationStatus> TW2750V(V5000001) SelfCalibration error.",
                         Poco::Message::PRIO_WARNING));
  // The record as it goes to the server.
  data::RemoteCommand commands;
  // The record moves into the list, so command.result is null from here and the checks on it must
  // come first.
  commands.results.push_back(std::move(command.result));
  tw::XMLDocument document;
  commands.toXML(document);
  std::string const text = document.toString(false);
  // This is kStatusError in decimal: 1073741827 is 0x40000003.
  EXPECT_NE(text.find("<CommandResult>1073741827</CommandResult>"), std::string::npos) << text;
  EXPECT_NE(text.find("<SelfCalibrationResult"), std::string::npos);
}

}  // namespace
}  // namespace tw::netagent::api
