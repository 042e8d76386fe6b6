// Remote commands on world monitors: report records, notifications, the
// stored document's edits, registration and the polling interval.
#include "netagent/api/commands.h"

#include <gtest/gtest.h>

#include <optional>

#include "device/test_world.h"
#include "libmmc_self_calibration.h"
#include "netagent/agent_records.h"
#include "netagent/clock.h"
#include "netagent/detail_config.h"
#include "netagent/device/monitor_control.h"
#include "netagent/mm_error.h"
#include "netagent/notifications.h"
#include "netagent/testing/log_catcher.h"
#include "netagent/testing/recording_observer.h"

namespace tw::netagent::api {
namespace {

namespace world = device::testing;
using Info = std::vector<std::pair<std::string, std::string>>;

// A stored document with room around the elements the commands edit.
std::string const kStored =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<MonitorInfo Version=\"2\" MinorVersion=\"2\">\n"
    "  <!-- kept as written -->\n"
    "  <UUID>0f2c</UUID>\n"
    "  <MonitorConfiguration Version=\"2\" MinorVersion=\"0\">\n"
    "    <SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"><Type Type=\"2\"><IntervalWeek>3</IntervalWeek>"
    "<Weekday>4</Weekday><Timing>PowerSave</Timing></Type></SelfCalibrationSchedule>\n"
    "    <StandardModeCalibration>1</StandardModeCalibration>\n"
    "    <KeyLock>2</KeyLock>\n"
    "  </MonitorConfiguration>\n"
    "  <AssetInfo Version=\"1\" MinorVersion=\"0\"><Asset1>Old desk</Asset1><Asset2>B</Asset2></AssetInfo>\n"
    "  <Unknown attr='x'>stays</Unknown>\n"
    "</MonitorInfo>\n";

class Commands : public world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SetAgentClockForTesting(Poco::DateTime(2024, 3, 5, 14, 7, 9).timestamp());
    answer.command.set("ClientReport");
    answer.result.set(0);
    for (auto m : {world::kG5, world::kG5Plus, world::kG5PlusFlat, world::kSelfV5}) {
      store(m, "");
      world::set(m, "power", {1});
    }
    observers.add(new testing::RecordingObserver(calls));
    DetailConfig::instance().reset();
    lines.emplace();
  }
  void TearDown() override {
    lines.reset();
    observers.clear();
    SetAgentClockForTesting(std::nullopt);
    DetailConfig::instance().reset();
    WorldTest::TearDown();
  }
  static void store(world::Monitor m, std::string const& text) {
    device::CreateMonitorControl(m.serial, m.product)->saveMonitorInfoModeData(text);
  }
  static std::string stored(world::Monitor m) {
    std::string text;
    device::CreateMonitorControl(m.serial, m.product)->loadMonitorInfoModeData(text);
    return text;
  }
  static data::RemoteCommand::Response entry(world::Monitor m, uint32_t code) {
    data::RemoteCommand::Response e = world::command({}, m);
    e.Command.set(code);
    e.RemoteIDCode.set("RID-" + std::to_string(code));
    return e;
  }

  ClientReportResponse answer;
  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
  ObserverList observers;
  // Made after the world's own log set-up, so it sees every line.
  std::optional<testing::LogCatcher> lines;
};

TEST_F(Commands, NameRuleNullCommandAndMissingMonitor) {
  RegisterPCResponse other;
  other.command.set("RegisterPC");
  auto const e = entry(world::kG5, 2);
  AssetInfoCommand wrong(&other, &e);
  EXPECT_FALSE(RunIfMatching(wrong, &CommandBase::execute));
  EXPECT_TRUE(lines->has("<Command> No matching command type.", Poco::Message::PRIO_WARNING));
  EXPECT_FALSE(wrong.result);

  NullCommand null(&answer, &e);
  for (auto op : {&CommandBase::willExecute, &CommandBase::execute, &CommandBase::afterReport,
                  &CommandBase::didExecute})
    EXPECT_TRUE(RunIfMatching(null, op));
  EXPECT_FALSE(null.result);

  data::RemoteCommand::Response nobody = e;
  nobody.MonitorSerial = "NOPE";
  nobody.MonitorProduct = "XX0000";
  CancelCommand cancel(&answer, &nobody);
  EXPECT_THROW(cancel.execute(), Poco::NullPointerException);
  EXPECT_FALSE(cancel.result);

  EXPECT_NE(dynamic_cast<NullCommand*>(MakeCommand(true, &answer, &e).get()), nullptr);
  auto status = entry(world::kG5, 4);
  EXPECT_NE(dynamic_cast<SelfCalibrationStatusCommand*>(MakeCommand(true, &answer, &status).get()), nullptr);
  EXPECT_NE(dynamic_cast<NullCommand*>(MakeCommand(false, &answer, &status).get()), nullptr);
  EXPECT_NE(dynamic_cast<AssetInfoCommand*>(MakeCommand(false, &answer, &e).get()), nullptr);
}

TEST_F(Commands, PreProcessReportsAndNotifies) {
  auto e = entry(world::kG5, 5);
  PreProcessCommand command(&answer, &e);
  EXPECT_TRUE(command.willExecute());
  EXPECT_TRUE(command.execute());
  EXPECT_TRUE(command.didExecute());
  ASSERT_TRUE(command.result);
  EXPECT_EQ(command.result->status.value, 0);
  EXPECT_EQ(command.result->command.value, 5u);
  EXPECT_EQ(command.result->remoteIdCode.value, "RID-5");
  EXPECT_TRUE(lines->has("<PreProcess> TW2450G(G5000001) Command succeed.", Poco::Message::PRIO_INFORMATION));
  EXPECT_EQ(*calls, (std::vector<std::string>{"WillPreProcessExecute G5000001 TW2450G",
                                              "PreProcessExecute G5000001 TW2450G 0"}));
  EXPECT_EQ(tws_lock_depth(world::kG5.serial, world::kG5.product), 0);

  // A failure on a monitor that is off: both entries, in order.
  world::set(world::kG5, "power", {0});
  tws_inject("MmCtrlLockSelfCalibration", int32_t(0x80000003u), 1);
  PreProcessCommand failing(&answer, &e);
  EXPECT_TRUE(failing.execute());
  EXPECT_EQ(failing.result->status.value, kStatusFailed);
  EXPECT_EQ(failing.result->information, (Info{{"MmError", "-2147483645"}, {"TWNetError", "70100"}}));
  EXPECT_EQ(failing.lastResult, int32_t(0x80000003u));
  EXPECT_TRUE(lines->has("<PreProcess> TW2450G(G5000001) Command failed.", Poco::Message::PRIO_ERROR));
  EXPECT_EQ(tws_lock_depth(world::kG5.serial, world::kG5.product), 0);
}

TEST_F(Commands, PreProcessAfterReportStartsOnlyBelowTheFifthGeneration) {
  for (auto m : {world::kG5, world::kSelfV5}) {
    auto e = entry(m, 5);
    e.ReflectTiming.set(1);
    PreProcessCommand command(&answer, &e);
    EXPECT_TRUE(command.afterReport());
  }
  EXPECT_EQ(tws_call_count("MmCtrlSetSelfCalibrationState"), 1u);
  char args[256] = {};
  tws_last_args("MmCtrlSetSelfCalibrationState", args, sizeof args);
  EXPECT_NE(std::string(args).find("G5000001"), std::string::npos) << args;
}

TEST_F(Commands, CancelEditsOnlyItsTwoElements) {
  store(world::kG5, kStored);
  world::set(world::kG5, "power", {1});
  auto e = entry(world::kG5, 1);
  CancelCommand command(&answer, &e);
  ASSERT_TRUE(command.execute());
  std::string expected = kStored;
  std::string const oldFlag = "<StandardModeCalibration>1</StandardModeCalibration>";
  expected.replace(expected.find(oldFlag), oldFlag.size(), "<StandardModeCalibration>0</StandardModeCalibration>");
  std::string const oldSchedule = kStored.substr(kStored.find("<SelfCalibrationSchedule"),
                                                 kStored.find("</SelfCalibrationSchedule>") + 26 -
                                                     kStored.find("<SelfCalibrationSchedule"));
  std::string const text = stored(world::kG5);
  std::string const newSchedule = text.substr(text.find("<SelfCalibrationSchedule"),
                                              text.find("</SelfCalibrationSchedule>") + 26 -
                                                  text.find("<SelfCalibrationSchedule"));
  EXPECT_NE(newSchedule.find("<Timing>Off</Timing>"), std::string::npos) << newSchedule;
  EXPECT_NE(newSchedule.find("<Type Type=\"2\">"), std::string::npos);
  expected.replace(expected.find(oldSchedule), oldSchedule.size(), newSchedule);
  EXPECT_EQ(text, expected);
  ASSERT_EQ(calls->size(), 2u);
  EXPECT_EQ((*calls)[0], "MonitorInfoXMLChange G5000001 TW2450G");
  EXPECT_EQ((*calls)[1], "CancelExecute G5000001 TW2450G " + text);
  ASSERT_TRUE(command.result);
  int32_t const status = command.result->status.value;
  // The monitor's own answer decides between cancelled and nothing to cancel.
  if (command.result->information.empty())
    EXPECT_EQ(status, 0);
  else
    EXPECT_EQ(status, command.result->information[0].second == "70004" ? kStatusNothingToCancel : kStatusCancelled);
  EXPECT_EQ(tws_lock_depth(world::kG5.serial, world::kG5.product), 0);
}

TEST_F(Commands, CancelWithoutADocumentWritesNothing) {
  auto e = entry(world::kG5PlusFlat, 1);
  CancelCommand command(&answer, &e);
  ASSERT_TRUE(command.execute());
  EXPECT_EQ(*calls, (std::vector<std::string>{"CancelExecute G5F00001 TW2750F"}));
  EXPECT_EQ(stored(world::kG5PlusFlat), "");
}

TEST_F(Commands, AssetInfoCases) {
  auto e = entry(world::kG5, 2);
  e.AssetInfo.present = true;
  e.AssetInfo.value.assets[0].set("New desk");
  e.AssetInfo.value.assets[1].set("B");

  {  // no document in the monitor
    AssetInfoCommand command(&answer, &e);
    ASSERT_TRUE(command.execute());
    EXPECT_EQ(command.result->status.value, kStatusNoDocument);
    EXPECT_EQ(command.result->information, (Info{{"TWNetError", "70030"}}));
    EXPECT_TRUE(calls->empty());
  }
  {  // only the asset element changes
    store(world::kG5, kStored);
    AssetInfoCommand command(&answer, &e);
    ASSERT_TRUE(command.execute());
    EXPECT_EQ(command.result->status.value, 0);
    std::string expected = kStored;
    std::string const old = "<AssetInfo Version=\"1\" MinorVersion=\"0\"><Asset1>Old desk</Asset1><Asset2>B</Asset2>"
                            "</AssetInfo>";
    expected.replace(expected.find(old), old.size(), PrintedElement(e.AssetInfo.value));
    EXPECT_EQ(stored(world::kG5), expected);
    ASSERT_EQ(calls->size(), 2u);
    EXPECT_EQ((*calls)[0], "MonitorInfoXMLChange G5000001 TW2450G");
    EXPECT_EQ((*calls)[1].rfind("AssetInfoChange G5000001 TW2450G <?xml", 0), 0u);
  }
  {  // equal texts, other present flags: nothing written
    calls->clear();
    std::string const before = stored(world::kG5);
    auto same = e;
    for (auto& a : same.AssetInfo.value.assets) a.present = !a.present;
    AssetInfoCommand command(&answer, &same);
    ASSERT_TRUE(command.execute());
    EXPECT_EQ(command.result->status.value, 0);
    EXPECT_EQ(stored(world::kG5), before);
    EXPECT_TRUE(calls->empty());
  }
  {  // a document without the element is rewritten whole
    store(world::kG5, "<MonitorInfo Version=\"2\" MinorVersion=\"2\"><UUID>u</UUID><Unknown/></MonitorInfo>");
    AssetInfoCommand command(&answer, &e);
    ASSERT_TRUE(command.execute());
    std::string const text = stored(world::kG5);
    EXPECT_NE(text.find("<Asset1>New desk</Asset1>"), std::string::npos);
    EXPECT_EQ(text.find("<Unknown"), std::string::npos);
  }
  {  // a self-closing asset element
    store(world::kG5, "<MonitorInfo><AssetInfo/><Tail/></MonitorInfo>");
    AssetInfoCommand command(&answer, &e);
    ASSERT_TRUE(command.execute());
    EXPECT_EQ(stored(world::kG5), "<MonitorInfo>" + PrintedElement(e.AssetInfo.value) + "<Tail/></MonitorInfo>");
  }
  {  // no product: nothing to do, no report
    auto empty = e;
    empty.MonitorProduct.clear();
    AssetInfoCommand none(&answer, &empty);
    EXPECT_FALSE(none.execute());
    EXPECT_FALSE(none.result);
  }
}

TEST_F(Commands, PostProcessFailureStillUnlocksAndReportsTheDocumentAsRead) {
  store(world::kG5PlusFlat, kStored);
  auto e = entry(world::kG5PlusFlat, 6);
  tws_inject("MmCtrlSetMode", int32_t(0x80000003u), -1);
  PostProcessCommand command(&answer, &e);
  EXPECT_TRUE(command.willExecute());
  ASSERT_TRUE(command.execute());
  EXPECT_TRUE(command.didExecute());
  tws_clear_faults();
  EXPECT_EQ(command.result->status.value, kStatusFailed);
  ASSERT_FALSE(command.result->information.empty());
  EXPECT_EQ(command.result->information[0].first, "MmError");
  EXPECT_FALSE(IsMmSuccess(command.lastResult));
  EXPECT_EQ(command.result->information[0].second, std::to_string(command.lastResult));
  EXPECT_EQ(stored(world::kG5PlusFlat), kStored);
  EXPECT_EQ(tws_lock_depth(world::kG5PlusFlat.serial, world::kG5PlusFlat.product), 0);
  ASSERT_EQ(calls->size(), 2u);  // no MonitorInfoXMLChange
  EXPECT_EQ((*calls)[0], "WillPostProcessExecute G5F00001 TW2750F");
  EXPECT_EQ((*calls)[1].rfind("PostProcessExecute G5F00001 TW2750F " + std::to_string(command.lastResult) + " <?xml", 0),
            0u);
  EXPECT_NE((*calls)[1].find("<UUID>0f2c</UUID>"), std::string::npos);
}

TEST_F(Commands, SelfCalibrationStatusOnAFourthGenerationMonitor) {
  auto e = entry(world::kG5, 4);
  MmCtrlSelfCalibrationResultV4 never{};
  never.error = 0xFFFF;
  tws_set_record(world::kG5.serial, world::kG5.product, "selfCalibrationResult@-1.0",
                 reinterpret_cast<uint8_t*>(&never), sizeof never);
  {
    SelfCalibrationStatusCommand command(&answer, &e);
    ASSERT_TRUE(command.execute());
    EXPECT_EQ(command.result->status.value, kStatusNotExecuted);
    EXPECT_TRUE(lines->has("<SelfCalibrationStatus> TW2450G(G5000001) SelfCalibration is not executed yet.",
                          Poco::Message::PRIO_INFORMATION));
  }
  MmCtrlSelfCalibrationResultV4 r{};
  r.error = 5;
  tws_set_record(world::kG5.serial, world::kG5.product, "selfCalibrationResult@-1.0", reinterpret_cast<uint8_t*>(&r),
                 sizeof r);
  store(world::kG5, kStored);
  SelfCalibrationStatusCommand command(&answer, &e);
  ASSERT_TRUE(command.execute());
  EXPECT_EQ(command.result->status.value, kStatusError);
  EXPECT_EQ(command.result->information, (Info{{"SelfCalibrationError", "5"}}));
  EXPECT_FALSE(command.result->selfCalibrationResult.present);
  EXPECT_TRUE(lines->has("<SelfCalibrationStatus> TW2450G(G5000001) SelfCalibration error.",
                        Poco::Message::PRIO_WARNING));
  // The cancel ran on the monitor: the stored schedule is off now.
  EXPECT_NE(stored(world::kG5).find("<Timing>Off</Timing>"), std::string::npos);

  tws_inject("MmCtrlGetSelfCalibrationResultV4", int32_t(0x80000000u), 1);
  SelfCalibrationStatusCommand failing(&answer, &e);
  ASSERT_TRUE(failing.execute());
  EXPECT_EQ(failing.result->status.value, kStatusFailed);
  EXPECT_EQ(failing.result->information.back(), (std::pair<std::string, std::string>{"MmError", "-2147483648"}));
}

TEST_F(Commands, UploadPCInfoAndRegistration) {
  auto e = entry(world::kG5, 3);
  UploadMonitorInfoCommand upload(&answer, &e);
  ASSERT_TRUE(upload.execute());
  EXPECT_FALSE(upload.result->status.present);
  EXPECT_EQ(upload.result->remoteIdCode.value, "RID-3");

  auto& config = DetailConfig::instance();
  ClientReportResponse pc;
  pc.command.set("ClientReport");
  pc.result.set(0);
  PCInfoCommand nothing(&pc);
  EXPECT_TRUE(nothing.execute());
  EXPECT_EQ(config.PollingInterval.value, 180);
  pc.pcInfo.pollingInterval.set(300);
  PCInfoCommand interval(&pc);
  EXPECT_TRUE(interval.execute());
  EXPECT_EQ(config.PollingInterval.value, 300);
  pc.result.set(1);
  PCInfoCommand refused(&pc);
  EXPECT_FALSE(refused.execute());

  config.ConfigFile.set(dir / "config.xml");
  ConnectionConfig::instance().ConnectionCode.set("CODE-77");
  RegisterPCResponse registered;
  registered.command.set("RegisterPC");
  registered.result.set(0);
  registered.pcCode.set("");
  EXPECT_FALSE(RegisterPCCommand(&registered).execute());
  EXPECT_TRUE(lines->has("<RegisterPC> PC code is empty.", Poco::Message::PRIO_ERROR));
  EXPECT_FALSE(std::filesystem::exists(dir / "config.xml"));
  registered.pcCode.set("PC-55");
  EXPECT_TRUE(RegisterPCCommand(&registered).execute());
  PCConfig copy;
  ASSERT_TRUE(copy.load(dir / "config.xml"));
  EXPECT_EQ(copy.PCCode.value, "PC-55");
  EXPECT_EQ(copy.ConnectionCode.value, "CODE-77");
  registered.result.set(int32_t(0x80000005u));
  EXPECT_FALSE(RegisterPCCommand(&registered).execute());
  EXPECT_TRUE(lines->has("<RegisterPC> Failed to register PC.", Poco::Message::PRIO_ERROR));
  ConnectionConfig::instance().reset();
  PCConfig::instance().reset();
}

TEST(ReplaceElement, Cases) {
  struct Case {
    char const* text;
    char const* expected;
  };
  for (auto const& c : std::vector<Case>{
           {"<a><b>1</b></a>", "<a>X</a>"},
           {"<a><c/></a>", "<a><c/></a>"},
           {"<a><b/><c/></a>", "<a>X<c/></a>"},
           {"<a><b><d/><e/></b>tail</a>", "<a>Xtail</a>"},
           {"<a><bb>1</bb></a>", "<a>X"},  // a plain text search: "<bb" starts with "<b", no "</b>" follows
           {"<a><b>open", "<a>X"},
       }) {
    EXPECT_EQ(ReplaceElement(c.text, "b", "X"), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace tw::netagent::api
