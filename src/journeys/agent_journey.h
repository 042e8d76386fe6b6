// What the agent journeys share: the server's AssetInfo command for a
// monitor, waiting on what the fake management server heard, and what the
// server and the agent's log must show once the agent has reported a monitor
// in detail and run that command.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "journey.h"
#include "netagent/testing/fake_server.h"
#include "twtest/twtest.h"

namespace agent_journey {

namespace na = tw::netagent::testing;

// An AssetInfo command (code 2) for one monitor, as the server queues it for
// the answer to that monitor's next report.
inline std::string assetCommand(std::string const& serial, std::string const& product, std::string const& asset1,
                                std::string const& asset2) {
  return "<RemoteCommand><MonitorSerial>" + serial + "</MonitorSerial><MonitorProduct>" + product +
         "</MonitorProduct><Record><Command>2</Command><RemoteIDCode>asset-1</RemoteIDCode><AssetInfo Version=\"1\" "
         "MinorVersion=\"0\"><Asset1>" +
         asset1 + "</Asset1><Asset2>" + asset2 + "</Asset2></AssetInfo></Record></RemoteCommand>";
}

// The server's reports of one kind that name the monitor.
inline std::vector<na::RecordedRequest> reports(na::FakeServer const& server, std::string const& type,
                                                std::string const& serial) {
  std::vector<na::RecordedRequest> found;
  for (na::RecordedRequest const& r : server.requests())
    if (r.command == "ClientReport" && r.type == type &&
        r.param.find("<MonitorSerial>" + serial + "</MonitorSerial>") != std::string::npos)
      found.push_back(r);
  return found;
}

// Waits (the clock of a loaded machine, not a guess at the agent's pace)
// until `done` holds or `alive` says the agent is gone.
inline bool waitUntil(std::function<bool()> const& done, std::function<bool()> const& alive = {},
                      std::chrono::seconds limit = std::chrono::seconds(240)) {
  auto const end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if ((alive && !alive()) || std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The in-app agent's log in the program's data folder.
inline std::string inAppAgentLog(journey::Program& p) { return p.dataFolder() + "/NetAgent/NetAgentLog.log"; }

// As the page runs the network plug-in's agent: the connection file naming
// `server` written, the agent started (each of its ticks a real 10 ms),
// waited on until `done`, and stopped. False when it did not get that far.
inline bool runInAppAgent(journey::Program& p, na::FakeServer const& server, std::function<bool()> const& done) {
  constexpr char kNetwork[] = "libtw7TWNetwork_x64.so";
  std::filesystem::create_directories(p.dataFolder() + "/NetAgent");  // as an installed agent has it
  journey::Answer const connection = p.call(kNetwork, "TWNetwork_ConnectionFile", "PUT", "{}", "{}",
                                            R"({"url":")" + server.url() + R"(","connectionCode":"CODE-1"})");
  EXPECT_EQ(connection.status, 200) << connection.text;
  if (connection.status != 200) return false;
  twtest::ScopedEnv scale("TINTWISE_TIME_SCALE", "0.01");
  journey::Answer const started = p.call(kNetwork, "TWNetwork_NetAgent", "POST");
  EXPECT_EQ(started.status, 200) << started.text;
  if (started.status != 200) return false;
  bool const reached = waitUntil(done);
  journey::Answer const stopped = p.call(kNetwork, "TWNetwork_NetAgent", "DELETE");
  EXPECT_EQ(stopped.status, 200) << stopped.text;
  return reached;
}

// The command was carried out: a CommandSetB report names the monitor, with
// one result of the AssetInfo command whose CommandResult is 0.
inline bool commandReported(na::FakeServer const& server, std::string const& serial) {
  for (na::RecordedRequest const& r : reports(server, "CommandSetB", serial))
    if (r.param.find("<RemoteIDCode>asset-1</RemoteIDCode>") != std::string::npos) return true;
  return false;
}

// The agent's log (the file as written so far) says the monitor's session
// ended well: its exchanges are over.
inline bool sessionSucceeded(std::string const& logPath, std::string const& product, std::string const& serial) {
  return twtest::count(twtest::read_file(logPath), "<MonitorInfo> " + product + "(" + serial + ") Session succeed.") > 0;
}

// What the server heard of the monitor and what the agent wrote in its log:
// a detailed report with the monitor's self-calibration results, a
// CommandSetB report whose AssetInfo result is 0, every frame well formed,
// no failed session and no task's error line.
inline void expectReportedAndCarriedOut(na::FakeServer const& server, std::string const& serial,
                                        std::string const& log) {
  std::vector<na::RecordedRequest> const detailed = reports(server, "DetailMonitorInfo", serial);
  ASSERT_FALSE(detailed.empty()) << log;
  EXPECT_NE(detailed.front().param.find("<SelfCalibrationResult"), std::string::npos) << detailed.front().param;
  EXPECT_NE(detailed.front().param.find("<StandardMode>"), std::string::npos) << detailed.front().param;

  std::vector<na::RecordedRequest> const sets = reports(server, "CommandSetB", serial);
  ASSERT_FALSE(sets.empty()) << log;
  std::string const& set = sets.front().param;
  EXPECT_NE(set.find("<Command>2</Command>"), std::string::npos) << set;
  EXPECT_NE(set.find("<RemoteIDCode>asset-1</RemoteIDCode>"), std::string::npos) << set;
  EXPECT_NE(set.find("<CommandResult>0</CommandResult>"), std::string::npos) << set;
  EXPECT_EQ(set.find("<Information"), std::string::npos) << set;

  for (na::RecordedRequest const& r : server.requests()) EXPECT_EQ(r.frameError, "") << r.param;
  EXPECT_EQ(twtest::count(log, "Session failed"), 0u) << log;
  EXPECT_EQ(twtest::count(log, "> Error:"), 0u) << log;
  EXPECT_EQ(twtest::count(log, "Cannot get"), 0u) << log;
}

}  // namespace agent_journey
