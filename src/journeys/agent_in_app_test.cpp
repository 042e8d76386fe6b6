// The network plug-in's agent, inside the application, on the built-in
// monitor against a management server on the loopback: the page stored the
// monitor's document and the connection and started the agent; it reports
// the monitor in detail, runs the server's AssetInfo command on the stored
// document and tells the server it succeeded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agent_journey.h"
#include "journey.h"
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

// The server's post-process for the built-in monitor carries its colour
// modes without profile policies or parameter settings: the agent keeps
// the ones the page stored, and the page still reads the document.
TEST(Journey, InAppAgentPostProcessWithoutPoliciesLeavesTheDocumentReadable) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  // The post-process rewrites the mode-skip table, which the built-in world
  // does not give yet: a table of its four modes on every input, when the
  // world has none.
  if (journey::setting("claritones", -1).empty()) {
    std::vector<double> const claritones{0, 1, 2, 3};
    ASSERT_EQ(tws_set_setting(journey::kSerial, journey::kProduct, "claritones", TWS_MODE_MONITOR,
                              claritones.data(), uint32_t(claritones.size())),
              0);
  }
  if (journey::setting("modeSkipAll", -1).empty()) {
    std::vector<double> const skip(8, 0);
    ASSERT_EQ(tws_set_setting(journey::kSerial, journey::kProduct, "modeSkipAll", TWS_MODE_MONITOR, skip.data(),
                              uint32_t(skip.size())),
              0);
  }
  Answer const stored = sync_journey::document(p, journey::kSerial, "PUT",
                                               journey::serialize(sync_journey::pageDocument()));
  ASSERT_EQ(stored.status, 200) << stored.text;
  Answer const before = sync_journey::document(p, journey::kSerial, "GET");
  ASSERT_EQ(before.status, 200) << before.text;

  std::string modes;
  for (int i = 0; i < 4; ++i)
    modes += "<ColorMode Type=\"Standard\"><Index>" + std::to_string(i) + "</Index><Name>M" + std::to_string(i) +
             "</Name><Availability>1</Availability></ColorMode>";
  std::string const command =
      std::string("<RemoteCommand><MonitorSerial>") + journey::kSerial + "</MonitorSerial><MonitorProduct>" +
      journey::kProduct +
      "</MonitorProduct><Record><Command>6</Command><RemoteIDCode>post-1</RemoteIDCode>"
      R"(<MonitorConfiguration Version="2" MinorVersion="0"><ColorModeSettings Version="2" MinorVersion="0">)" +
      modes + "</ColorModeSettings><KeyLock>0</KeyLock></MonitorConfiguration></Record></RemoteCommand>";
  na::FakeServer server;
  server.queueCommand(journey::kSerial, command);
  std::string const logPath = aj::inAppAgentLog(p);
  ASSERT_TRUE(aj::runInAppAgent(p, server, [&] {
    for (na::RecordedRequest const& r : aj::reports(server, "CommandSetB", journey::kSerial))
      if (r.param.find("<RemoteIDCode>post-1</RemoteIDCode>") != std::string::npos)
        return aj::sessionSucceeded(logPath, journey::kProduct, journey::kSerial);
    return false;
  })) << twtest::read_file(logPath);
  std::string const log = twtest::read_file(logPath);
  EXPECT_EQ(twtest::count(log, "<PostProcess> TW2740X(71203001) Command succeed."), 1u) << log;

  Answer const read = sync_journey::document(p, journey::kSerial, "GET");
  ASSERT_EQ(read.status, 200) << read.text;
  for (unsigned long i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    pocketjson::Value const& target = read.value()["modes"][i]["target"];
    EXPECT_EQ(journey::serialize(target["profilePolicy"]),
              journey::serialize(before.value()["modes"][i]["target"]["profilePolicy"]));
    EXPECT_EQ(journey::serialize(target["targetSetting"]),
              journey::serialize(before.value()["modes"][i]["target"]["targetSetting"]));
  }
}

}  // namespace
