// The three requests against fixture texts, the answers' readers and the
// records inside them.
#include "netagent/api/messages.h"

#include <gtest/gtest.h>

#include "netagent/agent_records.h"
#include "netagent/clock.h"
#include "netagent/detail_config.h"
#include "netagent/testing/log_catcher.h"
#include "twtest/twtest.h"

namespace tw::netagent::api {
namespace {

// Pins everything that varies between runs: the clock, the PC facts, the time zone and the
// configuration singletons. That lets the tests compare whole documents. The members are built
// before SetUp runs, so TZ is already changed when SetUp calls tzset.
class Requests : public ::testing::Test {
 protected:
  void SetUp() override {
    ::tzset();
    // The time is UTC. Nine hours east it reads 23:07:09 on the same day, which is the value in
    // kUpdated.
    SetAgentClockForTesting(Poco::DateTime(2024, 3, 5, 14, 7, 9).timestamp());
    data::SetPCFactsForTesting([] {
      return data::PCFacts{"studio-pc", "Linux", "Debian GNU/Linux 12 (bookworm)", "x64", "192.0.2.15", "en"};
    });
    // The configurations are process-wide, so values from an earlier test would otherwise show up
    // here.
    DetailConfig::instance().reset();
    ConnectionConfig::instance().reset();
    ConnectionConfig::instance().ConnectionCode.set("CONN-7788");
    PCConfig::instance().reset();
    PCConfig::instance().PCCode.set("PC-0042");
    // The same code as in ConnectionConfig, which makes the PC count as registered under the
    // current code. The RegisterPC test changes only this one.
    PCConfig::instance().ConnectionCode.set("CONN-7788");
  }
  void TearDown() override {
    SetAgentClockForTesting(std::nullopt);
    data::SetPCFactsForTesting({});
    ConnectionConfig::instance().reset();
    PCConfig::instance().reset();
    ::tzset();
  }
  // In POSIX notation the minus means east of Greenwich, so this is UTC plus nine hours, or 540
  // minutes.
  twtest::ScopedEnv zone{"TZ", "JST-9"};
  testing::LogCatcher log;
};

// The placeholder has no indent or newline of its own, so replacing it with nothing leaves no
// blank line behind.
std::string const kPCInfoFull =
    "    <PCInfo>\n"
    "        <Name>studio-pc</Name>\n"
    "        <OSName>Linux</OSName>\n"
    "        <OSVersion>Debian GNU/Linux 12 (bookworm)</OSVersion>\n"
    "        <CPUArchitecture>x64</CPUArchitecture>\n"
    "        <ConnectionCode>CONN-7788</ConnectionCode>\n"
    "%PCCODE%"
    "        <IPAddress>192.0.2.15</IPAddress>\n"
    "        <MACAddress>Unknown</MACAddress>\n"
    "        <TimezoneOffset>540</TimezoneOffset>\n"
    "        <Language>en</Language>\n"
    "        <ClientSoftware>1</ClientSoftware>\n"
    "        <ClientVersion>1.2.10.1</ClientVersion>\n"
    "        <NetAgentVersion>1.2.10.1</NetAgentVersion>\n"
    "    </PCInfo>\n";

std::string pcInfo(bool withCode) {
  std::string text = kPCInfoFull;
  // 8 is the length of the placeholder. If the placeholder were renamed without this call, find
  // would return npos and replace would throw.
  text.replace(text.find("%PCCODE%"), 8, withCode ? "        <PCCode>PC-0042</PCCode>\n" : "");
  return text;
}

// Expected only from toXML, which prints with the declaration. The tests that call toString(false)
// compare without it.
std::string const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
// The pinned 14:07:09 UTC as local time, with the offset in minutes: 9 * 60 = 540.
std::string const kUpdated = "    <Updated TimezoneOffset=\"540\">2024-03-05 23:07:09</Updated>\n";

// Checks when a registration names the PC code: it is left out while both configurations hold the
// same connection code and written once they differ. In both cases the ConnectionCode element
// carries the code from ConnectionConfig.
TEST_F(Requests, RegisterPC) {
  EXPECT_EQ(RegisterPCRequest().toXML(),
            kDeclaration + "<Report Version=\"1\">\n" + pcInfo(false) + kUpdated + "</Report>\n");
  // A PC registered under another connection code names its old PC code.
  PCConfig::instance().ConnectionCode.set("OLD-1");
  EXPECT_EQ(RegisterPCRequest().toXML(),
            kDeclaration + "<Report Version=\"1\">\n" + pcInfo(true) + kUpdated + "</Report>\n");
  EXPECT_TRUE(log.has("[Request XML data]", Poco::Message::PRIO_DEBUG));
  // Both requests above contain this code, so its absence from the whole log shows that the
  // masking worked.
  EXPECT_EQ(log.all().find("CONN-7788"), std::string::npos);
}

TEST_F(Requests, CheckConnectability) {
  // The code differs from the configured CONN-7788, so the expected text proves that the
  // constructor's argument is printed. A null session is enough because toXML does not use it.
  CheckConnectabilityRequest const request("CODE-1", nullptr);
  EXPECT_EQ(request.toXML(), kDeclaration +
                                 "<Report Version=\"1\">\n"
                                 "    <PCInfo>\n"
                                 "        <ConnectionCode>CODE-1</ConnectionCode>\n"
                                 "    </PCInfo>\n" +
                                 kUpdated + "</Report>\n");
  // This request is the one that leaves no copy of its text in the log.
  EXPECT_EQ(log.count("[Request XML data]"), 0u);
}

// Fills every group of the record, whatever the report type. An element missing from a report is
// then due to the type and not to an empty record. RangeExtension and SuperWhite stay unset, to
// show that they print as 0.
void fill(data::Monitor& m) {
  m.currentUsageTime.set(1234);
  m.currentColorMode.set(2);
  m.systemVersion.set("1.5");
  m.controllerVersion.set("2");
  m.dpVersion.set("3.0.1");
  m.evnPriority.set(1);
  m.keyLock.set(3);
  m.offModeTimer.set(30);
  m.screenWidth.set(2560);
  m.screenHeight.set(1440);
  m.inputPorts = {1, 3, 7};
  // Holds only a UUID; the expected text in settings() shows the sections that are added when it
  // is written out.
  m.monitorStore.set("<MonitorInfo Version=\"2\" MinorVersion=\"2\"><UUID>u-1</UUID></MonitorInfo>");
  // Present but without entries, which prints as an empty element.
  m.selfCalibrationResult.present = true;
  auto request = std::make_unique<data::RemoteCommand::Request>();
  data::RemoteCommand::Response received;
  received.Command.set(4);
  received.RemoteIDCode.set("R-9");
  // The send date is UTC too and is printed as 23:00:00. The expected completion date, 23:07:09,
  // is the pinned clock.
  request->assignCommand(received, Poco::DateTime(2024, 3, 5, 14, 0, 0));
  // Printed in decimal: 0x40000000 is 1073741824, plus 2 gives 1073741826.
  request->status.set(0x40000002);
  request->addInformation("TWNetError", 70100);
  m.remoteCommand.results.push_back(std::move(request));
}

// Shared by types 1 to 4. Type 0 stops after the product, so its case spells out its own shorter
// Monitor element.
std::string const kMonitorState =
    "        <MonitorSerial>S-1</MonitorSerial>\n"
    "        <MonitorProduct>TW2750V</MonitorProduct>\n"
    "        <CurrentUsageTime>1234</CurrentUsageTime>\n"
    "        <CurrentColorMode>2</CurrentColorMode>\n";
// Expected for types 1, 2 and 4, straight after the monitor state.
std::string const kFirmware =
    "        <FirmwareVersion>\n"
    "            <System>1.5</System>\n"
    "            <Controller>2</Controller>\n"
    "            <DP>3.0.1</DP>\n"
    "        </FirmwareVersion>\n";
// Expected as the last part of the Monitor element for types 1 to 4, and not for type 0.
std::string const kCommands =
    "        <RemoteCommand>\n"
    "            <Record>\n"
    "                <Command>4</Command>\n"
    "                <RemoteIDCode>R-9</RemoteIDCode>\n"
    "                <ClientSendDate TimezoneOffset=\"540\">2024-03-05 23:00:00</ClientSendDate>\n"
    "                <CompletionDate TimezoneOffset=\"540\">2024-03-05 23:07:09</CompletionDate>\n"
    "                <CommandResult>1073741826</CommandResult>\n"
    "                <Information Type=\"TWNetError\">70100</Information>\n"
    "            </Record>\n"
    "        </RemoteCommand>\n";

// The part that only types 2 and 4 carry, between firmware and commands. A Port's Id is its
// position in the list and its text is the stored value, so {1, 3, 7} gets the Ids 0, 1 and 2. The
// MonitorStore is no copy of the text set in fill: it has been parsed and written again with its
// default sections.
std::string settings() {
  return "        <EVNPriority>1</EVNPriority>\n"
         "        <RangeExtension>0</RangeExtension>\n"
         "        <SuperWhite>0</SuperWhite>\n"
         "        <KeyLock>3</KeyLock>\n"
         "        <OffModeTimer>30</OffModeTimer>\n"
         "        <ScreenResolution>\n"
         "            <Width>2560</Width>\n"
         "            <Height>1440</Height>\n"
         "        </ScreenResolution>\n"
         "        <InputPort>\n"
         "            <Port Id=\"0\">1</Port>\n"
         "            <Port Id=\"1\">3</Port>\n"
         "            <Port Id=\"2\">7</Port>\n"
         "        </InputPort>\n"
         "        <MonitorStore>\n"
         "            <MonitorInfo Version=\"2\" MinorVersion=\"2\">\n"
         "                <UUID>u-1</UUID>\n"
         "                <MonitorConfiguration Version=\"2\" MinorVersion=\"0\">\n"
         "                    <ColorModeSettings Version=\"2\" MinorVersion=\"0\"/>\n"
         "                    <SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"/>\n"
         "                </MonitorConfiguration>\n"
         "                <CalibrationModeResult Version=\"3\" MinorVersion=\"1\"/>\n"
         "                <StandardModeResult Version=\"3\" MinorVersion=\"1\"/>\n"
         "                <AssetInfo Version=\"1\" MinorVersion=\"0\"/>\n"
         "                <CorrelationInfo Version=\"1\" MinorVersion=\"0\"/>\n"
         "            </MonitorInfo>\n"
         "        </MonitorStore>\n"
         "        <SelfCalibrationResult/>\n";
}

TEST_F(Requests, ClientReportKinds) {
  // For CommandSetA the names, addresses and language drop out. The order changes as well: PCCode
  // comes before ConnectionCode here, after it in the full form.
  std::string const codesOnly =
      "    <PCInfo>\n"
      "        <PCCode>PC-0042</PCCode>\n"
      "        <ConnectionCode>CONN-7788</ConnectionCode>\n"
      "        <ClientSoftware>1</ClientSoftware>\n"
      "        <ClientVersion>1.2.10.1</ClientVersion>\n"
      "        <NetAgentVersion>1.2.10.1</NetAgentVersion>\n"
      "    </PCInfo>\n";
  struct Case {
    // Plain numbers instead of the constants, so the test also fixes which number belongs to which
    // name.
    int32_t type;
    char const* typeText;
    std::string pc;
    std::string monitor;
  };
  std::vector<Case> const cases = {
      {0, "PCInfo", pcInfo(true),
       "    <Monitor>\n        <MonitorSerial>S-1</MonitorSerial>\n        <MonitorProduct>TW2750V</MonitorProduct>\n"
       "    </Monitor>\n"},
      {1, "SimpleMonitorInfo", pcInfo(true), "    <Monitor>\n" + kMonitorState + kFirmware + kCommands + "    </Monitor>\n"},
      {2, "DetailMonitorInfo", pcInfo(true),
       "    <Monitor>\n" + kMonitorState + kFirmware + settings() + kCommands + "    </Monitor>\n"},
      {3, "CommandSetA", codesOnly, "    <Monitor>\n" + kMonitorState + kCommands + "    </Monitor>\n"},
      {4, "CommandSetB", pcInfo(true),
       "    <Monitor>\n" + kMonitorState + kFirmware + settings() + kCommands + "    </Monitor>\n"},
  };
  // A new request for each case, as fill appends a command result and a reused record would
  // collect several.
  for (auto const& c : cases) {
    SCOPED_TRACE(c.typeText);
    ClientReportRequest request(c.type, "S-1", "TW2750V");
    fill(request.monitor);
    std::string const actual = request.toXML();
    std::string expected = kDeclaration + "<Report Version=\"1\" Type=\"" + c.typeText + "\">\n" + c.pc + c.monitor +
                           kUpdated + "</Report>\n";
    EXPECT_EQ(actual, expected) << actual;
  }
  // Without a monitor identity: PC information and Updated only.
  ClientReportRequest const bare(0, "", "");
  // With an empty serial and product there is no Monitor element at all, although the constructor
  // marks the monitor as present.
  EXPECT_EQ(bare.toXML(), kDeclaration + "<Report Version=\"1\" Type=\"PCInfo\">\n" + pcInfo(true) + kUpdated +
                              "</Report>\n");
}

// The printed time follows summer time while TimezoneOffset keeps the zone's standard offset. Code
// that reads these dates cannot rely on the offset alone to get back to UTC.
TEST_F(Requests, SummerTimeMovesTheClockNotTheOffset) {
  // One hour east of Greenwich, with summer time from the last Sunday in March to the last Sunday
  // in October. The C library takes up the new zone at the tzset call that follows.
  twtest::ScopedEnv summer("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
  ::tzset();
  SetAgentClockForTesting(Poco::DateTime(2024, 7, 1, 12, 0, 0).timestamp());
  ClientReportRequest request(3, "S-1", "TW2750V");
  request.monitor.currentUsageTime.set(5);
  request.monitor.currentColorMode.set(0);
  std::string const xml = request.toXML();
  // 12:00 UTC plus one hour for the zone and one for summer time is 14:00, yet the offset stays at
  // 60.
  EXPECT_NE(xml.find("<Updated TimezoneOffset=\"60\">2024-07-01 14:00:00</Updated>"), std::string::npos) << xml;
}

// Shows how unset fields are printed. Usage time, colour mode and OffModeTimer are left out; the
// other numbers become 0, the versions become empty start and end tags, and the containers close
// themselves.
TEST_F(Requests, MonitorDefaultsWithSettings) {
  data::Monitor monitor;
  monitor.serial.set("S");
  monitor.product.set("P");
  tw::XMLDocument document;
  // The flags ask for the full record with settings and firmware, in the order
  // ClientReportRequest::toXML passes them.
  monitor.write(document, false, true, true);
  EXPECT_EQ(document.toString(false),
            "<Monitor>\n"
            "    <MonitorSerial>S</MonitorSerial>\n"
            "    <MonitorProduct>P</MonitorProduct>\n"
            "    <FirmwareVersion>\n"
            "        <System></System>\n"
            "        <Controller></Controller>\n"
            "        <DP></DP>\n"
            "    </FirmwareVersion>\n"
            "    <EVNPriority>0</EVNPriority>\n"
            "    <RangeExtension>0</RangeExtension>\n"
            "    <SuperWhite>0</SuperWhite>\n"
            "    <KeyLock>0</KeyLock>\n"
            "    <ScreenResolution>\n"
            "        <Width>0</Width>\n"
            "        <Height>0</Height>\n"
            "    </ScreenResolution>\n"
            "    <InputPort/>\n"
            "    <MonitorStore/>\n"
            "    <SelfCalibrationResult/>\n"
            "</Monitor>\n");
  // A stored text that is no XML leaves the store element empty.
  monitor.monitorStore.set("not <xml");
  // A second document, since writing into the first would leave the earlier Monitor element in the
  // text searched below.
  tw::XMLDocument again;
  monitor.write(again, false, true, false);
  EXPECT_NE(again.toString(false).find("<MonitorStore/>"), std::string::npos);
}

// One result holds both kinds of entry. The standard mode entry is written without Index and
// TargetID; the colour mode entry has both, and its unset fields appear as 0 or empty.
TEST_F(Requests, SelfCalibrationResultEntries) {
  data::SelfCalibrationResult result;
  data::SelfCalibrationResultObject standard;
  standard.standardMode = true;
  standard.availability = 1;
  standard.date = "2024-03-01 02:00:00";
  standard.usageTime = 900;
  result.entries.push_back(standard);
  data::SelfCalibrationResultObject mode;
  mode.index = 3;
  mode.targetId = 61000;
  mode.resultCode = 2;
  // Only the first and third groups carry numbers; the others stay at their defaults.
  mode.measurement.entries.push_back({{255, 255, 255}, {}, {950000, 1000000, 1080000}, {}, {}});
  result.entries.push_back(mode);
  tw::XMLDocument document;
  result.toXML(document);
  std::string const text = document.toString(false);
  // The comparison stops where the measurements begin, which is why the expected text ends in bare
  // indentation. The layout of the measurements is not fixed here; the check after it only looks
  // for one of their values.
  EXPECT_EQ(text.substr(0, text.find("<MeasurementData")),
            "<SelfCalibrationResult>\n"
            "    <StandardMode>\n"
            "        <Availability>1</Availability>\n"
            "        <Date>2024-03-01 02:00:00</Date>\n"
            "        <UsageTime>900</UsageTime>\n"
            "        <ResultCode>0</ResultCode>\n"
            "    </StandardMode>\n"
            "    <ColorMode>\n"
            "        <Index>3</Index>\n"
            "        <Availability>0</Availability>\n"
            "        <TargetID>61000</TargetID>\n"
            "        <Date></Date>\n"
            "        <UsageTime>0</UsageTime>\n"
            "        <ResultCode>2</ResultCode>\n"
            "        ");
  EXPECT_NE(text.find("950000"), std::string::npos);
}

// The root element's name does not matter to the readers: R and Response are both accepted. What
// makes an answer fail differs by request, and only RegisterPC insists on an element inside Value.
TEST_F(Requests, AnswersAreRead) {
  RegisterPCResponse registered;
  EXPECT_TRUE(registered.parse("<R><Command>RegisterPC</Command><Result>0</Result><Updated>2024-03-05 10:00:00"
                               "</Updated><Value><PCCode>PC-9</PCCode></Value></R>"));
  EXPECT_EQ(registered.pcCode.value, "PC-9");
  RegisterPCResponse missing;
  // The header is complete, so the failure comes from the missing PCCode alone.
  EXPECT_FALSE(missing.parse("<R><Command>RegisterPC</Command><Result>0</Result><Updated>2024-03-05 10:00:00"
                             "</Updated><Value/></R>"));

  CheckConnectabilityResponse check;
  EXPECT_TRUE(check.parse("<R><Command>CheckConnectability</Command><Result>0</Result><Updated>2024-03-05 10:00:00"
                          "</Updated><Value><Other/></Value></R>"));
  // An unrelated element in Value leaves the text empty but does not fail the parse.
  EXPECT_EQ(check.connectability, "");

  ClientReportResponse report;
  // The five records come in the order 6, 1, 4, 2 and one without a number. One has a date that
  // does not exist, to show that a bad field does not cost the whole record.
  ASSERT_TRUE(report.parse(
      "<Response Type=\"CommandSetB\"><Command>ClientReport</Command><Result>0</Result>"
      "<Updated>2024-03-05 10:00:00</Updated><Value><PCInfo><PollingInterval>300</PollingInterval></PCInfo>"
      "<RemoteCommand><MonitorSerial>S-1</MonitorSerial><MonitorProduct>TW2750V</MonitorProduct>"
      "<Record><Command>6</Command><RemoteIDCode>a</RemoteIDCode></Record>"
      "<Record><Command>1</Command><ForceExecutionDate>2024-02-30 10:00:00</ForceExecutionDate></Record>"
      "<Record><Command>4</Command><ReflectTiming>1</ReflectTiming>"
      "<ForceExecutionDate>2024-02-20 10:00:00</ForceExecutionDate></Record>"
      "<Record><Command>2</Command><AssetInfo><Asset1>Desk 4</Asset1></AssetInfo></Record>"
      "<Record><RemoteIDCode>z</RemoteIDCode></Record>"
      "</RemoteCommand></Value></Response>"));
  EXPECT_EQ(report.responseType.value, ClientReportResponse::kCommandSetB);
  EXPECT_TRUE(report.pcInfoRead);
  EXPECT_EQ(report.pcInfo.pollingInterval.value, 300u);
  ASSERT_EQ(report.remoteCommand.commands.size(), 5u);
  std::vector<uint32_t> order;
  for (auto const& c : report.remoteCommand.commands) order.push_back(c->Command.value);
  // The list is sorted by a rank of its own, neither as received nor by number. The record without
  // a Command counts as 0 and comes first. The indexes used below refer to this order, not to the
  // XML.
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 4, 2, 1, 6}));
  auto const& status = *report.remoteCommand.commands[1];
  // The serial stands once, outside the records, and is handed on to the command.
  EXPECT_EQ(status.MonitorSerial, "S-1");
  EXPECT_TRUE(status.ReflectTiming.present);
  EXPECT_TRUE(status.ForceExecutionDatePresent);
  EXPECT_EQ(status.ForceExecutionDate.day(), 20);
  // Command 1 was sent with 30 February. The date is dropped, while the command itself stays in
  // the list.
  EXPECT_FALSE(report.remoteCommand.commands[3]->ForceExecutionDatePresent);
  EXPECT_TRUE(report.remoteCommand.commands[2]->AssetInfo.present);
  EXPECT_EQ(report.remoteCommand.commands[2]->AssetInfo.value.assets[0].value, "Desk 4");
  // The 0 in the order above is only the default value; the flag tells it apart from a 0 that was
  // really sent.
  EXPECT_FALSE(report.remoteCommand.commands[0]->Command.present);

  // Any header at all still parses; the Type is matched exactly.
  ClientReportResponse lower;
  EXPECT_TRUE(lower.parse("<R Type=\"commandseta\"><Value/></R>"));
  // The type differs from CommandSetA only in case and is therefore not recognised.
  EXPECT_EQ(lower.responseType.value, ClientReportResponse::kOther);
  EXPECT_FALSE(lower.command.present);
}

// A command that came without an id still gets its element in the result, as an empty start and
// end tag.
TEST_F(Requests, ResultWithoutRemoteIdWritesAnEmptyOne) {
  data::RemoteCommand commands;
  auto result = std::make_unique<data::RemoteCommand::Request>();
  data::RemoteCommand::Response received;
  received.Command.set(3);
  // 16:00 UTC is 01:00 on the next day in this zone, so the expected date moves from the 4th to
  // the 5th.
  result->assignCommand(received, Poco::DateTime(2024, 3, 4, 16, 0, 0));
  commands.results.push_back(std::move(result));
  tw::XMLDocument document;
  commands.toXML(document);
  std::string const text = document.toString(false);
  EXPECT_NE(text.find("<RemoteIDCode></RemoteIDCode>"), std::string::npos) << text;
  EXPECT_NE(text.find("<ClientSendDate TimezoneOffset=\"540\">2024-03-05 01:00:00</ClientSendDate>"),
            std::string::npos);
  // Results are looked up by command number; one that was not stored gives an empty list.
  EXPECT_EQ(commands.findResults(3).size(), 1u);
  EXPECT_TRUE(commands.findResults(4).empty());
  data::RemoteCommand none;
  tw::XMLDocument empty;
  // With no results toXML returns false.
  EXPECT_FALSE(none.toXML(empty));
}

}  // namespace
}  // namespace tw::netagent::api
