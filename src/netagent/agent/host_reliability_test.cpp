// tw_netagent against the fake server through a run of faults: refused
// exchanges, resets mid-answer, hangs past the time-out, 500s, garbage and
// wrong commands. The process keeps ticking, reports every monitor again
// once the server behaves, ends on SIGTERM, keeps config.xml whole through
// SIGKILL, and its threads and descriptors return to their baseline.
// TW_SOAK_FAULTS lengthens the fault run locally.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>

#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include <Poco/Net/ServerSocket.h>

#include "netagent/agent_records.h"
#include "netagent/testing/agent_world.h"
#include "netagent/testing/fake_server.h"
#include "twtest/twtest.h"

namespace tw::netagent::testing {
namespace {

using Clock = std::chrono::steady_clock;

class Host : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "appdata");
    std::filesystem::create_directories(dir / "home");
    std::ofstream(dir / "world.json") << ReportingWorldJson({"V5000001", "V5000002"});
    ASSERT_TRUE(WriteConnectionFile((dir / "Connection.xml").c_str(), server.url().c_str(), "network", "G", 1));
    // The server asks for a report every second tick.
    server.script("ClientReport", "PCInfo", -1,
                  Answer::document("ClientReport", "<PCInfo><PollingInterval>2</PollingInterval></PCInfo>", 0,
                                   "PCInfo"));
  }
  void TearDown() override {
    // What the program wrote besides its log, sanitizer reports included.
    if (HasFailure()) std::cerr << twtest::read_file(dir / "child.out");
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  void start() {
    std::vector<std::string> args = {TW_NETAGENT_PROGRAM,
                                     "-ConnectionFile", dir / "Connection.xml",
                                     "-ConfigFile", dir / "config.xml",
                                     "-ProxyFile", dir / "Proxy.xml",
                                     "-LogFile", dir / "agent.log",
                                     "-AdjustmentDataPath", dir / "adjustment",
                                     "-LogLevel", "debug",
                                     "-ConnectTimeout", "1",
                                     "-ReceiveTimeout", "1",
                                     "-SendTimeout", "1"};
    std::vector<std::string> env = {"TINTWISE_DEVICE_WORLD=" + dir / "world.json",
                                    "TINTWISE_TIME_SCALE=0.002",
                                    "TINTWISE_COMMON_APPDATA_DIR=" + dir / "appdata",
                                    "HOME=" + dir / "home",
                                    "XDG_CONFIG_HOME=" + dir / "home",
                                    "XDG_DATA_HOME=" + dir / "home",
                                    "XDG_RUNTIME_DIR=" + dir.path(),
                                    "TMPDIR=" + dir.path(),
                                    "TINTWISE_LOCK_DIR=" + dir.path()};
    for (char const* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "PATH"})
      if (char const* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    std::string const output = dir / "child.out";
    pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::vector<char*> argv, envp;
      for (auto& a : args) argv.push_back(a.data());
      for (auto& e : env) envp.push_back(e.data());
      argv.push_back(nullptr);
      envp.push_back(nullptr);
      int const out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  bool alive() const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
  // Waits for the request count, the process alive throughout.
  bool waitForRequests(size_t count, int seconds = 60) {
    auto const until = Clock::now() + std::chrono::seconds(seconds);
    while (server.requestCount() < count) {
      if (!alive() || Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  size_t entries(char const* folder) const {
    size_t n = 0;
    for ([[maybe_unused]] auto const& e :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/" + folder))
      ++n;
    return n;
  }
  // At this time scale the agent is nearly always mid-cycle, holding a
  // socket or a monitor's lock file for a moment, so one look lands on one
  // to three of them. What it holds between cycles is the least seen over
  // a while: a leak raises that, a cycle in flight does not.
  size_t settled(char const* folder) const {
    size_t least = entries(folder);
    for (int i = 0; i < 200; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      least = std::min(least, entries(folder));
    }
    return least;
  }
  // The whole log, the parts the logger rotated away at 10 MB included.
  std::string wholeLog() const {
    std::string text;
    for (int i = 4; i >= 0; --i) {
      auto const part = dir / ("agent.log." + std::to_string(i));
      if (std::filesystem::exists(part)) text += twtest::read_file(part);
    }
    return text + twtest::read_file(dir / "agent.log");
  }
  // Whole cycles (PC information followed by both monitors) from `from` on.
  size_t wholeCycles(size_t from) const {
    auto const requests = server.requests();
    size_t whole = 0;
    for (size_t i = from; i + 2 < requests.size(); ++i)
      if (requests[i].type == "PCInfo" && requests[i + 1].param.find("V5000001") != std::string::npos &&
          requests[i + 2].param.find("V5000002") != std::string::npos &&
          requests[i + 1].type.find("MonitorInfo") != std::string::npos)
        ++whole;
    return whole;
  }

  twtest::TempDir dir;
  FakeServer server;
  pid_t pid = -1;
};

TEST_F(Host, KeepsTickingThroughFaultsAndReportsOnceTheServerIsBack) {
  start();
  // Registration, then two whole cycles: the baseline.
  ASSERT_TRUE(waitForRequests(7));
  auto const until = Clock::now() + std::chrono::seconds(30);
  while (wholeCycles(0) < 2 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // At least: a loaded machine may look only after a third.
  ASSERT_GE(wholeCycles(0), 2u);
  size_t const threads = settled("task"), descriptors = settled("fd");
  EXPECT_EQ(server.requests()[0].command, "RegisterPC");
  EXPECT_TRUE(std::filesystem::exists(dir / "config.xml"));

  // A seeded run of faults on every kind of exchange.
  int faults = 40;
  if (char const* soak = std::getenv("TW_SOAK_FAULTS")) faults = std::max(1, std::atoi(soak));
  std::mt19937 random(53);
  auto fault = [&](int kind) {
    Answer a;
    switch (kind) {
      case 0: a.drop = true; break;
      case 1: a = Answer::text("internal", 500); break;
      case 2: a = Answer::text("\x01<<garbage", 200); break;
      case 3: a = Answer::document("RegisterPC", "<PCCode>X</PCCode>"); break;
      case 4: a = Answer::document("ClientReport", ""); a.delayMs = 1300; break;  // past the time-out
      default: a = Answer::text("<Response><Command>ClientReport</Command>", 200); break;
    }
    return a;
  };
  size_t const before = server.requestCount();
  server.clearScripts();
  // Later scripts win: the faults land on every ClientReport in their range,
  // the PC information included; after it the interval answer comes back.
  server.script("ClientReport", "PCInfo", -1,
                Answer::document("ClientReport", "<PCInfo><PollingInterval>2</PollingInterval></PCInfo>", 0, "PCInfo"));
  for (int i = 0; i < faults; ++i) server.script("ClientReport", "", int(before) - 1 + i, fault(int(random() % 6)));
  ASSERT_TRUE(waitForRequests(before + size_t(faults), 300)) << "the agent stopped";
  size_t const back = server.requestCount();
  auto const until2 = Clock::now() + std::chrono::seconds(60);
  while (wholeCycles(back) < 2 && Clock::now() < until2 && alive())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(alive());
  EXPECT_GE(wholeCycles(back), 2u);
  EXPECT_EQ(settled("task"), threads);
  // One over: the least of the baseline may have missed the quiet moment.
  EXPECT_LE(settled("fd"), descriptors + 1);

  // SIGTERM ends the loop through exit.
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  auto const stop = Clock::now() + std::chrono::seconds(20);
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < stop)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(done, pid);
  pid = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string const log = wholeLog();
  EXPECT_NE(log.find("<ClientReport> PCInfo Session failed."), std::string::npos);
  EXPECT_NE(log.find("Session failed."), std::string::npos);
  EXPECT_NE(log.find("Invalid command type received. <RegisterPC>"), std::string::npos);
  EXPECT_NE(log.find("<Application> Run exit process."), std::string::npos);
  EXPECT_NE(log.find("<Application> Exit."), std::string::npos);
}

TEST_F(Host, RefusedConnectionsKeepTheAgentTrying) {
  // A port nobody listens on.
  Poco::Net::ServerSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
  std::string const url = "http://127.0.0.1:" + std::to_string(probe.address().port()) + "/agent/api";
  probe.close();
  ASSERT_TRUE(WriteConnectionFile((dir / "Connection.xml").c_str(), url.c_str(), "network", "G", 1));
  start();
  auto const until = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < until && alive() &&
         twtest::count(twtest::read_file(dir / "agent.log"), "<RegisterPC> ") < 3)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(alive());
  EXPECT_GE(twtest::count(twtest::read_file(dir / "agent.log"), "<RegisterPC> "), 3u);
  EXPECT_FALSE(std::filesystem::exists(dir / "config.xml"));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Host, ConfigSurvivesSigkillMidCycle) {
  start();
  ASSERT_TRUE(waitForRequests(2));  // registered, PC information under way
  server.script("ClientReport", "", -1, [] {
    Answer a = Answer::document("ClientReport", "");
    a.delayMs = 800;
    return a;
  }());
  size_t const now = server.requestCount();
  ASSERT_TRUE(waitForRequests(now + 1));
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
  ConnectionConfig::instance().load(dir / "Connection.xml");
  PCConfig pc;
  EXPECT_TRUE(pc.load(dir / "config.xml"));
  EXPECT_EQ(pc.PCCode.value, "PC-0001");
  ConnectionConfig::instance().reset();
}

}  // namespace
}  // namespace tw::netagent::testing
