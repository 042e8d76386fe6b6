// The network plug-in's agent on two monitors, one holding a document the
// sync plug-in stored in five slots: it reports both to the management
// server, runs the server's AssetInfo command on the first and reports that
// it succeeded, and the sync plug-in then reads the asset the agent stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "agent_journey.h"
#include "journey.h"
#include "sync_journey.h"

namespace {

using journey::Answer;
using namespace sync_journey;
namespace na = tw::netagent::testing;

TEST(Journey, AgentSetsTheAssetOfADocumentTheSyncPluginStored) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  ASSERT_TRUE(loadTwoMonitors(p));
  Answer const stored = document(p, kFirst, "PUT", journey::serialize(pageDocument()));
  ASSERT_EQ(stored.status, 200) << stored.text;

  na::FakeServer server;
  server.queueCommand(kFirst, agent_journey::assetCommand(kFirst, journey::kProduct, "Desk 7", "Room B"));
  std::string const logPath = agent_journey::inAppAgentLog(p);
  // Until the cycle that carried the command has reported both monitors.
  EXPECT_TRUE(agent_journey::runInAppAgent(p, server, [&] {
    return agent_journey::commandReported(server, kFirst) &&
           agent_journey::sessionSucceeded(logPath, journey::kProduct, kFirst) &&
           agent_journey::sessionSucceeded(logPath, journey::kProduct, kSecond);
  }));
  // The server heard the monitor in detail and the command's success; the
  // other monitor was reported in detail too.
  std::string const log = twtest::read_file(logPath);
  agent_journey::expectReportedAndCarriedOut(server, kFirst, log);
  EXPECT_FALSE(agent_journey::reports(server, "DetailMonitorInfo", kSecond).empty());

  // The command's change shows in the sync plug-in's GET.
  Answer const changed = document(p, kFirst, "GET");
  ASSERT_EQ(changed.status, 200) << changed.text;
  pocketjson::Value const& assets = changed.value()["monitorInformation"]["assetInformation"];
  ASSERT_EQ(assets[0ul].toString(), "Desk 7") << journey::serialize(assets);
  EXPECT_EQ(assets[1ul].toString(), "Room B");

  // The rest of the document is the sync plug-in's still.
  Answer const read = document(p, kFirst, "GET");
  EXPECT_EQ(read.value()["templateName"].toString(), "Studio");
  EXPECT_EQ(read.value()["modes"][0ul]["target"]["name"].toString(), "Office");
}

}  // namespace
