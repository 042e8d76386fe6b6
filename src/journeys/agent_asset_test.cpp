// The network plug-in's agent on a monitor whose document the sync plug-in
// stored in five slots: it reports the monitor to the management server,
// runs the server's AssetInfo command on it, and the sync plug-in then reads
// the asset the agent stored.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "journey.h"
#include "netagent/testing/fake_server.h"
#include "sync_journey.h"

namespace {

using journey::Answer;
using namespace sync_journey;
namespace na = tw::netagent::testing;

constexpr char kNetwork[] = "libtw7TWNetwork_x64.so";

TEST(Journey, AgentSetsTheAssetOfADocumentTheSyncPluginStored) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  ASSERT_TRUE(loadTwoMonitors(p));
  Answer const stored = document(p, kFirst, "PUT", journey::serialize(pageDocument()));
  ASSERT_EQ(stored.status, 200) << stored.text;

  // The agent's folder in the data folder, as an installed agent has it.
  std::filesystem::create_directories(p.dataFolder() + "/NetAgent");
  na::FakeServer server;
  std::string const command = std::string("<RemoteCommand><MonitorSerial>") + kFirst + "</MonitorSerial><MonitorProduct>" +
                              journey::kProduct +
                              "</MonitorProduct><Record><Command>2</Command><AssetInfo Version=\"1\" "
                              "MinorVersion=\"0\"><Asset1>Desk 7</Asset1><Asset2>Room B</Asset2></AssetInfo>"
                              "</Record></RemoteCommand>";
  for (char const* type : {"SimpleMonitorInfo", "DetailMonitorInfo"})
    server.script("ClientReport", type, 0, na::Answer::document("ClientReport", command, 0, "CommandSetB"));

  Answer const connection = p.call(kNetwork, "TWNetwork_ConnectionFile", "PUT", "{}", "{}",
                                   R"({"url":")" + server.url() + R"(","connectionCode":"CODE-1"})");
  ASSERT_EQ(connection.status, 200) << connection.text;
  Answer const started = p.call(kNetwork, "TWNetwork_NetAgent", "POST");
  ASSERT_EQ(started.status, 200) << started.text;

  // The command's change shows in the sync plug-in's GET once the agent ran it.
  pocketjson::Value assets;
  auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    Answer const read = document(p, kFirst, "GET");
    assets = read.value()["monitorInformation"]["assetInformation"];
    if (assets[0ul].toString() == "Desk 7") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Answer const stopped = p.call(kNetwork, "TWNetwork_NetAgent", "DELETE");
  EXPECT_EQ(stopped.status, 200) << stopped.text;
  ASSERT_EQ(assets[0ul].toString(), "Desk 7") << journey::serialize(assets);
  EXPECT_EQ(assets[1ul].toString(), "Room B");

  // The monitor was reported, with the document it holds.
  bool reported = false;
  for (na::RecordedRequest const& r : server.requests())
    reported = reported || (r.command == "ClientReport" && r.param.find(kFirst) != std::string::npos);
  EXPECT_TRUE(reported);
  // The rest of the document is the sync plug-in's still.
  Answer const read = document(p, kFirst, "GET");
  EXPECT_EQ(read.value()["templateName"].toString(), "Studio");
  EXPECT_EQ(read.value()["modes"][0ul]["target"]["name"].toString(), "Office");
}

}  // namespace
