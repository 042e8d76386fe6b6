// The network agent as its own program (tw_netagent, the user service) on
// the built-in monitor, against a management server on the loopback: the
// page stored the monitor's document and the connection, the agent reports
// the monitor in detail, runs the server's AssetInfo command on the stored
// document and tells the server it succeeded.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "agent_journey.h"
#include "journey.h"
#include "sync_journey.h"
#include "twsim/twsim.h"
#include "twsim/world.hpp"

extern char** environ;

namespace {

using journey::Answer;
namespace aj = agent_journey;
namespace na = tw::netagent::testing;

constexpr char kNetwork[] = "libtw7TWNetwork_x64.so";

class AgentHost : public ::testing::Test {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (HasFailure()) std::cerr << twtest::read_file(output_);
  }
  // The program with the agent's "-Key value" options, in this process's
  // environment (the user's folders) with `extra` set on top.
  void start(std::vector<std::string> args, std::vector<std::string> const& extra) {
    args.insert(args.begin(), TW_NETAGENT_PROGRAM);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string const entry = *e;
      bool replaced = false;
      for (std::string const& x : extra) replaced = replaced || entry.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
      if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      std::vector<char*> argv, envp;
      for (auto& a : args) argv.push_back(a.data());
      for (auto& e : env) envp.push_back(e.data());
      argv.push_back(nullptr);
      envp.push_back(nullptr);
      int const out = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  bool alive() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // SIGTERM ends the loop once the cycle in progress is done.
  int stop() {
    ::kill(pid_, SIGTERM);
    int status = -1;
    bool const ended =
        aj::waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, {}, std::chrono::seconds(120));
    if (!ended) return -1;
    pid_ = -1;
    return status;
  }

  pid_t pid_ = -1;
  std::string output_;
};

TEST_F(AgentHost, ReportsTheBuiltInMonitorAndCarriesOutTheServersAssetCommand) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  output_ = p.root() + "/tw_netagent.out";
  // The built-in world, from a file: what the monitor keeps in its
  // calibration-data slots is then shared with the agent's process.
  std::string const world = p.root() + "/built_in_world.json";
  std::ofstream(world) << tws::World::defaultWorldText();
  char error[512] = {};
  ASSERT_EQ(tws_load_file(world.c_str(), error, sizeof error), 0) << error;
  tws_reenumerate();
  tws_clear_faults();
  Answer const stored = sync_journey::document(p, journey::kSerial, "PUT",
                                               journey::serialize(sync_journey::pageDocument()));
  ASSERT_EQ(stored.status, 200) << stored.text;

  na::FakeServer server;
  server.queueCommand(journey::kSerial, aj::assetCommand(journey::kSerial, journey::kProduct, "Desk 7", "Room B"));
  // The page's connection settings, which the service reads.
  std::filesystem::create_directories(p.dataFolder() + "/NetAgent");
  Answer const connection = p.call(kNetwork, "TWNetwork_ConnectionFile", "PUT", "{}", "{}",
                                   R"({"url":")" + server.url() + R"(","connectionCode":"CODE-1"})");
  ASSERT_EQ(connection.status, 200) << connection.text;

  std::string const log = p.root() + "/agent.log";
  start({"-ConnectionFile", p.dataFolder() + "/NetAgent/Connection.xml", "-ConfigFile", p.root() + "/config.xml",
         "-ProxyFile", p.root() + "/Proxy.xml", "-LogFile", log, "-LogLevel", "debug", "-AdjustmentDataPath",
         p.root() + "/adjustment"},
        // Each tick of the agent waits a real 10 ms.
        {"TINTWISE_DEVICE_WORLD=" + world, "TINTWISE_TIME_SCALE=0.01"});
  bool const carried = aj::waitUntil(
      [&] {
        return aj::commandReported(server, journey::kSerial) &&
               aj::sessionSucceeded(log, journey::kProduct, journey::kSerial);
      },
      [&] { return alive(); });
  int const status = stop();
  EXPECT_TRUE(carried) << twtest::read_file(log);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  aj::expectReportedAndCarriedOut(server, journey::kSerial, twtest::read_file(log));

  // The asset is in the monitor's document, as the page now reads it.
  ASSERT_EQ(tws_load_file(world.c_str(), error, sizeof error), 0) << error;
  tws_reenumerate();
  Answer const read = sync_journey::document(p, journey::kSerial, "GET");
  ASSERT_EQ(read.status, 200) << read.text;
  pocketjson::Value const& assets = read.value()["monitorInformation"]["assetInformation"];
  EXPECT_EQ(assets[0ul].toString(), "Desk 7") << journey::serialize(assets);
  EXPECT_EQ(assets[1ul].toString(), "Room B");
  EXPECT_EQ(read.value()["templateName"].toString(), "Studio");
}

}  // namespace
