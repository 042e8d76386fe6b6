// The network plug-in's agent, inside the application, on the built-in
// monitor against a management server on the loopback: the page stored the
// monitor's document and the connection and started the agent; it reports
// the monitor in detail, runs the server's AssetInfo, pre-process and
// post-process commands on the stored document and tells the server they
// succeeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "agent_journey.h"
#include "journey.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "sync_journey.h"
#include "twsim/twsim.h"

namespace {

using journey::Answer;
namespace aj = agent_journey;
namespace na = tw::netagent::testing;


TEST(Journey, InAppAgentReportsTheBuiltInMonitorAndCarriesOutTheServersAssetCommand) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  Answer const stored = sync_journey::document(p, journey::kSerial, "PUT",
                                               journey::serialize(sync_journey::pageDocument()));
  ASSERT_EQ(stored.status, 200) << stored.text;

  na::FakeServer server;
  server.queueCommand(journey::kSerial, aj::assetCommand(journey::kSerial, journey::kProduct, "Desk 7", "Room B"));
  std::string const logPath = aj::inAppAgentLog(p);
  EXPECT_TRUE(aj::runInAppAgent(p, server, [&] {
    return aj::commandReported(server, journey::kSerial) &&
           aj::sessionSucceeded(logPath, journey::kProduct, journey::kSerial);
  }));
  std::string const log = twtest::read_file(logPath);
  aj::expectReportedAndCarriedOut(server, journey::kSerial, log);

  Answer const read = sync_journey::document(p, journey::kSerial, "GET");
  ASSERT_EQ(read.status, 200) << read.text;
  pocketjson::Value const& assets = read.value()["monitorInformation"]["assetInformation"];
  EXPECT_EQ(assets[0ul].toString(), "Desk 7") << journey::serialize(assets);
  EXPECT_EQ(assets[1ul].toString(), "Room B");
  EXPECT_EQ(read.value()["templateName"].toString(), "Studio");
}

}  // namespace

namespace {

// A post-process command (code 6) for the built-in monitor: its colour modes
// (the inner XML of ColorModeSettings), or none at all when empty.
std::string postProcessCommand(std::string const& id, std::string const& modes) {
  std::string const settings =
      modes.empty() ? std::string()
                    : R"(<ColorModeSettings Version="2" MinorVersion="0">)" + modes + "</ColorModeSettings>";
  return std::string("<RemoteCommand><MonitorSerial>") + journey::kSerial + "</MonitorSerial><MonitorProduct>" +
         journey::kProduct + "</MonitorProduct><Record><Command>6</Command><RemoteIDCode>" + id +
         R"(</RemoteIDCode><MonitorConfiguration Version="2" MinorVersion="0">)" + settings +
         "<KeyLock>0</KeyLock></MonitorConfiguration></Record></RemoteCommand>";
}

// The page's modes as the server names them, each of the page's type, with
// `inner` (a profile policy, say) in mode 0 and `calibrationTarget` in the
// calibration modes; no other targets.
std::string serverModes(pocketjson::Value const& read, std::string const& inner = "",
                        std::string const& calibrationTarget = "") {
  std::string modes;
  for (unsigned long i = 0; i < 4; ++i) {
    std::string const type = read["modes"][i]["target"]["targetSetting"]["modeType"].toString("Standard");
    modes += "<ColorMode Type=\"" + type + "\"><Index>" + std::to_string(i) + "</Index><Name>" +
             read["modes"][i]["name"].toString("") + "</Name><Availability>1</Availability>" + (i == 0 ? inner : "") +
             (type == "Calibration" ? calibrationTarget : "") + "</ColorMode>";
  }
  return modes;
}

// Stores the page's document, then reads it as the page does.
Answer storedAndRead(journey::Program& p, pocketjson::Value const& document) {
  Answer const stored = sync_journey::document(p, journey::kSerial, "PUT", journey::serialize(document));
  EXPECT_EQ(stored.status, 200) << stored.text;
  return sync_journey::document(p, journey::kSerial, "GET");
}

// The server's report of the command `id`; empty until it came.
std::string reportOf(na::FakeServer const& server, std::string const& id) {
  for (na::RecordedRequest const& r : aj::reports(server, "CommandSetB", journey::kSerial))
    if (r.param.find("<RemoteIDCode>" + id + "</RemoteIDCode>") != std::string::npos) return r.param;
  return "";
}

// Runs the in-app agent until the server heard of every command in `ids`
// and the monitor's session ended well; every command's result is 0.
void carryOut(journey::Program& p, na::FakeServer& server, std::vector<std::string> const& ids) {
  std::string const logPath = aj::inAppAgentLog(p);
  // The program's log outlives one agent run: only what this run wrote counts.
  size_t const start = twtest::read_file(logPath).size();
  ASSERT_TRUE(aj::runInAppAgent(p, server, [&] {
    for (std::string const& id : ids)
      if (reportOf(server, id).empty()) return false;
    return aj::sessionSucceeded(logPath, journey::kProduct, journey::kSerial);
  })) << twtest::read_file(logPath);
  std::string log = twtest::read_file(logPath);
  log.erase(0, std::min(start, log.size()));
  EXPECT_EQ(twtest::count(log, "<PostProcess> TW2740X(71203001) Command succeed."), ids.size()) << log;
  EXPECT_EQ(twtest::count(log, "Failed to execute post process"), 0u) << log;
  for (std::string const& id : ids) {
    std::string const report = reportOf(server, id);
    EXPECT_NE(report.find("<CommandResult>0</CommandResult>"), std::string::npos) << id << "\n" << report;
  }
}

// The page's document with mode 3 ("CAL1" on the monitor) a calibration
// mode that holds the result of an earlier run.
pocketjson::Value withCalibrationMode(pocketjson::Value document) {
  pocketjson::Value& mode = document["modes"][3ul];
  mode["target"] = sync_journey::target("Studio", R"({"modeType":"Calibration",
      "brightness":{"type":"Candela","value":100},"blackLevel":{"type":"Min"},
      "whitePoint":{"type":"Standard","value":"D65"},"gamma":{"type":"Gamma","value":2.2},
      "gamut":{"type":"Native","clipping":false},"calibrationPolicy":"FixedGamma","optimizeForLimited109":false})");
  mode["calibrationResult"] = journey::parse(R"({"basicData":{"executedDate":"2026-12-01 10:20:30",
      "executor":{"type":"TW","softwareVersion":"7.0.0.0"},"monitorInformation":{"usageHours":12000},
      "sensorInformation":{"colorMatchingFunction":"CIE1931_2Deg","colorSensorCorrection":"NoCorrection",
        "colorSensorID":20}},
      "measurementData":[{"RGB":{"R":1,"G":1,"B":1},"XYZ":{"Y":100,"x":0.3127,"y":0.329}}]})");
  return document;
}

// The server's post-process for the built-in monitor, once with its colour
// modes (without profile policies or targets) and once without any: the
// agent carries out both on the monitor as it ships, and keeps in the
// document what the page stored of each mode: its target, profile policy,
// the target's name and protection and both naming flags, and the stored
// result of the calibration mode, which neither gives a new one. Its target
// was not applied when the command named it (70005).
TEST(Journey, InAppAgentPostProcessKeepsWhatThePageStored) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  pocketjson::Value document = withCalibrationMode(sync_journey::pageDocument());
  for (unsigned long i = 0; i < 4; ++i) {
    pocketjson::Value& target = document["modes"][i]["target"];
    target["name"] = "Proof " + std::to_string(i);
    target["protection"] = true;
    target["useTargetNameAsProfileName"] = true;
  }
  Answer const before = storedAndRead(p, document);
  ASSERT_EQ(before.status, 200) << before.text;

  na::FakeServer server;
  server.queueCommand(journey::kSerial, postProcessCommand("post-1", serverModes(before.value())));
  server.queueCommand(journey::kSerial, postProcessCommand("post-2", ""));
  carryOut(p, server, {"post-1", "post-2"});

  Answer const read = sync_journey::document(p, journey::kSerial, "GET");
  ASSERT_EQ(read.status, 200) << read.text;
  for (unsigned long i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    pocketjson::Value const& target = read.value()["modes"][i]["target"];
    pocketjson::Value const& was = before.value()["modes"][i]["target"];
    EXPECT_EQ(target["name"].toString(""), "Proof " + std::to_string(i)) << journey::serialize(target);
    EXPECT_TRUE(target["protection"].toBool(false));
    EXPECT_TRUE(target["useTargetNameAsProfileName"].toBool(false));
    ASSERT_TRUE(was.hasKey("modeName")) << journey::serialize(was);
    EXPECT_EQ(journey::serialize(target["modeName"]), journey::serialize(was["modeName"]));
    EXPECT_EQ(journey::serialize(target["profilePolicy"]), journey::serialize(was["profilePolicy"]));
    EXPECT_EQ(journey::serialize(target["targetSetting"]), journey::serialize(was["targetSetting"]));
  }
  pocketjson::Value const& result = read.value()["modes"][3ul]["calibrationResult"];
  ASSERT_TRUE(before.value()["modes"][3ul]["calibrationResult"].isObject()) << before.text;
  EXPECT_EQ(journey::serialize(result), journey::serialize(before.value()["modes"][3ul]["calibrationResult"]));
  std::string const warning = R"(<Information Type="TWNetError">70005</Information>)";
  EXPECT_NE(reportOf(server, "post-1").find(warning), std::string::npos) << reportOf(server, "post-1");
  EXPECT_EQ(reportOf(server, "post-2").find(warning), std::string::npos) << reportOf(server, "post-2");
}

// The page names calibration mode 3 (the target's name and protection, a
// mode name of its own, profiles named after the target) and stores its
// target without a black level or a policy, so with the page's empty black
// level and grey balance. The server learns the target from the agent's
// detailed report and names the mode with it in a post-process, printed as
// its target model prints it: without those two elements. That is the stored
// target, and the page's naming stays; another white point is a new target,
// and the naming goes.
TEST(Journey, InAppAgentKeepsThePagesNamingOfATargetTheServerPrintsWithoutItsEmptyElements) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  pocketjson::Value document = sync_journey::pageDocument();
  pocketjson::Value& page = document["modes"][3ul]["target"];
  page = sync_journey::target("Proof 3", R"({"modeType":"Calibration",
      "brightness":{"type":"Candela","value":100},"whitePoint":{"type":"Temperature","value":6500},
      "gamma":{"type":"Gamma","value":2.2},"gamut":{"type":"Native","clipping":false},
      "optimizeForLimited109":false})");
  page["protection"] = true;
  page["useTargetNameAsProfileName"] = true;
  Answer const before = storedAndRead(p, document);
  ASSERT_EQ(before.status, 200) << before.text;
  pocketjson::Value const& was = before.value()["modes"][3ul]["target"];
  ASSERT_TRUE(was.hasKey("modeName")) << journey::serialize(was);

  na::FakeServer server;
  std::string const logPath = aj::inAppAgentLog(p);
  ASSERT_TRUE(aj::runInAppAgent(p, server, [&] {
    return !aj::reports(server, "DetailMonitorInfo", journey::kSerial).empty() &&
           aj::sessionSucceeded(logPath, journey::kProduct, journey::kSerial);
  })) << twtest::read_file(logPath);
  std::string const report = aj::reports(server, "DetailMonitorInfo", journey::kSerial).front().param;
  size_t const from = report.find("<TargetSetting", report.find("<MonitorStore>"));
  size_t const to = report.find("</TargetSetting>", from);
  ASSERT_NE(to, std::string::npos) << report;
  std::string const stored = report.substr(from, to + std::string("</TargetSetting>").size() - from);
  auto replaced = [](std::string text, std::string const& what, std::string const& with) {
    size_t const at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what << " in " << text;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
  };
  std::string const printed = replaced(replaced(stored, "<GrayBalance/>", ""), R"(<BlackLevel Type=""/>)", "");

  struct Case {
    char const* id;
    std::string target;
    bool kept;
  } const cases[] = {
      {"post-1", printed, true},
      {"post-2", replaced(printed, "<Temperature>6500</Temperature>", "<Temperature>5000</Temperature>"), false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(storedAndRead(p, document).status, 200);
    server.queueCommand(journey::kSerial,
                        postProcessCommand(c.id, serverModes(before.value(), "",
                                                             R"(<Target Type="Tintwise">)" + c.target + "</Target>")));
    carryOut(p, server, {c.id});

    Answer const read = sync_journey::document(p, journey::kSerial, "GET");
    ASSERT_EQ(read.status, 200) << read.text;
    pocketjson::Value const& target = read.value()["modes"][3ul]["target"];
    EXPECT_EQ(target["targetSetting"]["whitePoint"]["value"].toInt(0), c.kept ? 6500 : 5000)
        << journey::serialize(target);
    EXPECT_EQ(target["protection"].toBool(!c.kept), c.kept);
    EXPECT_EQ(target["useTargetNameAsProfileName"].toBool(!c.kept), c.kept);
    EXPECT_EQ(target.hasKey("modeName"), c.kept);
    if (c.kept) {
      EXPECT_EQ(target["name"].toString(""), "Proof 3");
      EXPECT_EQ(journey::serialize(target["modeName"]), journey::serialize(was["modeName"]));
      EXPECT_EQ(journey::serialize(target["targetSetting"]), journey::serialize(was["targetSetting"]));
    } else {
      EXPECT_EQ(target["name"].toString(""), "CAL1");  // the mode's own name
    }
  }
}

// A profile the server gives a mode ("Concrete": its description and
// content) is what the page reads of it, and a page that stores what it read
// keeps it; storing it once more writes nothing.
TEST(Journey, InAppAgentStoresTheServersConcreteProfileAndThePageKeepsIt) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  Answer const before = storedAndRead(p, sync_journey::pageDocument());
  ASSERT_EQ(before.status, 200) << before.text;

  std::string const policy =
      R"(<ProfilePolicy Version="3" MinorVersion="0"><UpdateRule Type="Concrete">)"
      "<ProfileDescription>Server proof</ProfileDescription><Content>QUJDRA==</Content></UpdateRule>"
      "<ProfileVersion>4.2</ProfileVersion><ToneCurve>LUT</ToneCurve><ReflectBlackLevels>false</ReflectBlackLevels>"
      "</ProfilePolicy>";
  na::FakeServer server;
  server.queueCommand(journey::kSerial, postProcessCommand("post-1", serverModes(before.value(), policy)));
  carryOut(p, server, {"post-1"});

  auto expectConcrete = [](Answer const& a) {
    ASSERT_EQ(a.status, 200) << a.text;
    pocketjson::Value const& target = a.value()["modes"][0ul]["target"];
    EXPECT_EQ(target["profileUpdateRule"].toString(""), "Concrete") << journey::serialize(target);
    EXPECT_EQ(target["profileData"]["concreteBinary"]["profileDescription"].toString(""), "Server proof");
    EXPECT_EQ(target["profileData"]["concreteBinary"]["profileContent"].toString(""), "QUJDRA==");
    EXPECT_EQ(a.value()["modes"][1ul]["target"]["profileUpdateRule"].toString(""), "Everytime");
  };
  Answer const read = sync_journey::document(p, journey::kSerial, "GET");
  expectConcrete(read);
  std::string const answered = journey::serialize(read.value());
  Answer const put = sync_journey::document(p, journey::kSerial, "PUT", answered);
  ASSERT_EQ(put.status, 200) << put.text;
  Answer const again = sync_journey::document(p, journey::kSerial, "GET");
  expectConcrete(again);

  tws_clear_faults();
  Answer const same = sync_journey::document(p, journey::kSerial, "PUT", answered);
  ASSERT_EQ(same.status, 200) << same.text;
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 0u);
  expectConcrete(sync_journey::document(p, journey::kSerial, "GET"));
}

}  // namespace

namespace {

// The server's calibration target for mode 3.
constexpr char kServerTarget[] =
    R"(<Target Type="Tintwise"><TargetSetting Version="3" MinorVersion="4"><Brightness Type="Value"><Value>120</Value>)"
    R"(</Brightness><BlackLevel Type="Min"/><WhitePoint Type="Temperature"><Temperature>6500</Temperature>)"
    R"(</WhitePoint><Gamma><Red Type="Formula"><Formula>220</Formula></Red></Gamma><GrayBalance><Type>0</Type>)"
    "</GrayBalance></TargetSetting></Target>";

// A pre-process command (code 5) for the built-in monitor: its colour modes
// and a weekly schedule.
std::string preProcessCommand(std::string const& id, std::string const& modes) {
  return std::string("<RemoteCommand><MonitorSerial>") + journey::kSerial + "</MonitorSerial><MonitorProduct>" +
         journey::kProduct + "</MonitorProduct><Record><Command>5</Command><RemoteIDCode>" + id +
         R"(</RemoteIDCode><MonitorConfiguration Version="2" MinorVersion="0">)" +
         R"(<ColorModeSettings Version="2" MinorVersion="0">)" + modes + "</ColorModeSettings>" +
         R"(<SelfCalibrationSchedule Version="1" MinorVersion="0"><Type Type="2"><IntervalWeek>1</IntervalWeek>)"
         "<Weekday>4</Weekday><Hour>3</Hour><Minute>0</Minute><Timing>Off</Timing></Type></SelfCalibrationSchedule>"
         "</MonitorConfiguration></Record></RemoteCommand>";
}

// What the monitor's own run on the calibration mode's target leaves, written
// through the monitor library the program loaded: its measurements (gamma
// 2.2), the picture settings it arrived at and its time.
void standInForTheSelfCalibration(journey::Program& p, MmSelfCalibrationResultTime const& when) {
  auto exported = [&](char const* name) {
    void* f = p.symbol("libmmc_x64.so", name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  };
  auto select = reinterpret_cast<decltype(&MmCtrlSetSelfTargetIndex)>(exported("MmCtrlSetSelfTargetIndex"));
  auto result =
      reinterpret_cast<decltype(&MmCtrlSetSelfCalibrationResultV4)>(exported("MmCtrlSetSelfCalibrationResultV4"));
  auto setting = reinterpret_cast<decltype(&MmCtrlSetSelfCalibrationResultSetting)>(
      exported("MmCtrlSetSelfCalibrationResultSetting"));
  auto time =
      reinterpret_cast<decltype(&MmCtrlSetSelfCalibrationResultTime)>(exported("MmCtrlSetSelfCalibrationResultTime"));
  ASSERT_TRUE(select && result && setting && time);
  auto xyz = [](double X, double Y, double Z) {
    colour c{};
    c.X = X;
    c.Y = Y;
    c.Z = Z;
    c.x = X / (X + Y + Z);
    c.y = Y / (X + Y + Z);
    return c;
  };
  MmCtrlSelfCalibrationResultV4 measured{};
  measured.luminance = 120;
  measured.white = xyz(114, 120, 130.7);
  measured.red = xyz(55, 26, 1.5);
  measured.green = xyz(39, 85, 14);
  measured.blue = xyz(20, 9, 115);
  measured.black = xyz(0.07, 0.072, 0.08);
  measured.gamma = 9;  // 2.2
  MmCtrlSelfCalibrationResultSetting const settled{600, 90, {0.98, 0, 0, 0, 0.95, 0, 0, 0, 0.9},
                                                   {1, 0, 0, 0, 1, 0, 0, 0, 1}};
  ASSERT_EQ(select(journey::kSerial, journey::kProduct, 3), 0);
  ASSERT_EQ(result(journey::kSerial, journey::kProduct, measured), 0);
  ASSERT_EQ(setting(journey::kSerial, journey::kProduct, settled), 0);
  ASSERT_EQ(time(journey::kSerial, journey::kProduct, &when), 0);
}

// The page's modes read back as it stored them: every mode's target, and the
// calibration mode's result unless `renewed` (then a result of the run).
pocketjson::Value expectEveryMode(journey::Program& p, pocketjson::Value const& stored, bool renewed) {
  Answer const read = sync_journey::document(p, journey::kSerial, "GET");
  EXPECT_EQ(read.status, 200) << read.text;
  pocketjson::Value const& modes = read.value()["modes"];
  EXPECT_EQ(modes.size(), 4u) << read.text;
  for (unsigned long i = 0; i < 4 && i < modes.size(); ++i) {
    SCOPED_TRACE(i);
    if (i < 3 || !renewed)
      EXPECT_EQ(journey::serialize(modes[i]), journey::serialize(stored["modes"][i]));
    else
      EXPECT_TRUE(modes[i]["calibrationResult"].isObject()) << journey::serialize(modes[i]);
  }
  return read.value();
}

// Runs the in-app agent until the server heard of the command `id` and the
// monitor's session ended well; the command's result is 0.
void runCommand(journey::Program& p, na::FakeServer& server, std::string const& id) {
  std::string const logPath = aj::inAppAgentLog(p);
  ASSERT_TRUE(aj::runInAppAgent(p, server, [&] {
    return !reportOf(server, id).empty() && aj::sessionSucceeded(logPath, journey::kProduct, journey::kSerial);
  })) << twtest::read_file(logPath);
  std::string const report = reportOf(server, id);
  EXPECT_NE(report.find("<CommandResult>0</CommandResult>"), std::string::npos) << id << "\n" << report;
  EXPECT_EQ(report.find("<Information"), std::string::npos) << id << "\n" << report;
}

// The server's pre-process of the calibration mode, the monitor's own run and
// the server's post-process, on the monitor as it ships: each runs through,
// the post-process stores the run's result for the mode, and after each the
// page reads back every mode it stored.
TEST(Journey, InAppAgentCarriesACalibrationModeThroughTheServersSelfCalibration) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  Answer const before = storedAndRead(p, withCalibrationMode(sync_journey::pageDocument()));
  ASSERT_EQ(before.status, 200) << before.text;
  ASSERT_TRUE(before.value()["modes"][3ul]["calibrationResult"].isObject()) << before.text;
  std::string const modes = serverModes(before.value(), "", kServerTarget);

  na::FakeServer server;
  server.queueCommand(journey::kSerial, preProcessCommand("pre-1", modes));
  runCommand(p, server, "pre-1");
  expectEveryMode(p, before.value(), false);

  standInForTheSelfCalibration(p, {2026, 5, 6, 7, 8});
  expectEveryMode(p, before.value(), false);

  server.queueCommand(journey::kSerial, postProcessCommand("post-1", modes));
  carryOut(p, server, {"post-1"});
  EXPECT_EQ(reportOf(server, "post-1").find("<Information"), std::string::npos) << reportOf(server, "post-1");
  pocketjson::Value const after = expectEveryMode(p, before.value(), true);
  pocketjson::Value const& mode = after["modes"][3ul];
  EXPECT_EQ(mode["calibrationResult"]["basicData"]["executedDate"].toString(""), "2026-05-06 07:08:00")
      << journey::serialize(mode);
  pocketjson::Value const& target = mode["target"]["targetSetting"];
  EXPECT_EQ(target["modeType"].toString(""), "Calibration") << journey::serialize(target);
  EXPECT_EQ(target["brightness"]["value"].toInt(0), 120);
  EXPECT_EQ(target["whitePoint"]["value"].toInt(0), 6500);
}

// The server makes mode 3 a calibration mode whose target holds only what
// the agent needs (brightness, white point, the red gamma channel `red`; no
// black level, no grey balance): its post-process takes it, after its
// pre-process and the monitor's own run when `run`, and the page reads back
// the whole document, that mode's target without a black level or a policy.
// Storing what it read keeps both left out. Gives the mode as the page read
// it and the document the agent re-wrote after that store.
void takeAServerTarget(std::string const& red, bool run, pocketjson::Value& readMode, std::string& store) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  Answer const before = storedAndRead(p, sync_journey::pageDocument());
  ASSERT_EQ(before.status, 200) << before.text;

  std::string modes;
  for (unsigned long i = 0; i < 3; ++i)
    modes += "<ColorMode Type=\"Standard\"><Index>" + std::to_string(i) + "</Index><Name>" +
             before.value()["modes"][i]["name"].toString("") + "</Name><Availability>1</Availability></ColorMode>";
  modes += R"(<ColorMode Type="Calibration"><Index>3</Index><Name>CAL1</Name><Availability>1</Availability>)"
           R"(<Target Type="Tintwise"><TargetSetting Version="3" MinorVersion="4">)"
           R"(<Brightness Type="Value"><Value>120</Value></Brightness>)"
           R"(<WhitePoint Type="Coordinate"><x>3127</x><y>3290</y></WhitePoint>)"
           "<Gamma>" + red + "</Gamma></TargetSetting></Target></ColorMode>";
  na::FakeServer server;
  if (run) {
    server.queueCommand(journey::kSerial, preProcessCommand("pre-1", modes));
    runCommand(p, server, "pre-1");
    standInForTheSelfCalibration(p, {2026, 5, 6, 7, 8});
    server.queueCommand(journey::kSerial, postProcessCommand("post-1", modes));
    runCommand(p, server, "post-1");
  } else {
    // Without a run the target was not applied when the command named it (70005).
    server.queueCommand(journey::kSerial, postProcessCommand("post-1", modes));
    carryOut(p, server, {"post-1"});
  }

  Answer const read = sync_journey::document(p, journey::kSerial, "GET");
  ASSERT_EQ(read.status, 200) << read.text;
  ASSERT_TRUE(read.value().isObject()) << read.text;
  for (unsigned long i = 0; i < 3; ++i)
    EXPECT_EQ(journey::serialize(read.value()["modes"][i]["target"]),
              journey::serialize(before.value()["modes"][i]["target"]))
        << i;
  pocketjson::Value const& mode = read.value()["modes"][3ul];
  readMode = mode;
  pocketjson::Value const& target = mode["target"]["targetSetting"];
  EXPECT_EQ(target["modeType"].toString(""), "Calibration") << journey::serialize(mode);
  EXPECT_EQ(journey::serialize(target["brightness"]), R"({"type":"Candela","value":120})");
  EXPECT_EQ(target["whitePoint"]["type"].toString(""), "Coordinate");
  EXPECT_NEAR(target["whitePoint"]["value"]["XYZ"]["x"].toDouble(0), 0.3127, 1e-9);
  EXPECT_FALSE(target.hasKey("blackLevel")) << journey::serialize(target);
  EXPECT_FALSE(target.hasKey("calibrationPolicy")) << journey::serialize(target);

  // The page stores what it read (the target's empty black level and grey
  // balance), the agent re-writes the document, and the page reads it whole.
  std::string const answered = journey::serialize(read.value());
  Answer const put = sync_journey::document(p, journey::kSerial, "PUT", answered);
  ASSERT_EQ(put.status, 200) << put.text;
  server.queueCommand(journey::kSerial, postProcessCommand("post-2", ""));
  runCommand(p, server, "post-2");
  Answer const again = sync_journey::document(p, journey::kSerial, "GET");
  ASSERT_EQ(again.status, 200) << again.text;
  EXPECT_EQ(journey::serialize(again.value()["modes"][3ul]["target"]["targetSetting"]),
            journey::serialize(target));
  // What the agent re-wrote, as it reports the stored document to the
  // server: the page's empty elements of that one calibration target.
  std::string const report = reportOf(server, "post-2");
  size_t const from = report.find("<MonitorStore>");
  ASSERT_NE(from, std::string::npos) << report;
  store = report.substr(from, report.find("</MonitorStore>", from) - from);
  EXPECT_EQ(twtest::count(store, "<GrayBalance/>"), 1u) << store;
  EXPECT_EQ(twtest::count(store, R"(<BlackLevel Type=""/>)"), 1u) << store;
}

TEST(Journey, InAppAgentTakesAServerTargetThePageReadsBack) {
  pocketjson::Value mode;
  std::string store;
  ASSERT_NO_FATAL_FAILURE(takeAServerTarget(R"(<Red Type="Formula"><Formula>220</Formula></Red>)", true, mode, store));
  pocketjson::Value const& gamma = mode["target"]["targetSetting"]["gamma"];
  EXPECT_EQ(gamma["type"].toString(""), "Gamma") << journey::serialize(mode);
  EXPECT_NEAR(gamma["value"].toDouble(0), 2.2, 1e-9);
  EXPECT_TRUE(mode["calibrationResult"].isObject()) << journey::serialize(mode);
}

// A PQ target without a clipping, which the monitor's own run does not take:
// the agent stores its clipping empty, the page reads that as none and
// stores the gamma without one, and the agent's re-write keeps it empty.
TEST(Journey, InAppAgentTakesAServerPQTargetWithoutClippingThePageReadsBack) {
  pocketjson::Value mode;
  std::string store;
  ASSERT_NO_FATAL_FAILURE(takeAServerTarget(R"(<Red Type="PQ"/>)", false, mode, store));
  EXPECT_EQ(journey::serialize(mode["target"]["targetSetting"]["gamma"]), R"({"type":"Standard","value":"PQ"})")
      << journey::serialize(mode);
  EXPECT_EQ(twtest::count(store, "<PQHLGClipping></PQHLGClipping>"), 1u) << store;
}

}  // namespace
