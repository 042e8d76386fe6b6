// The facade: calling order, single options, run's refusals, exit, pause and
// resume from another thread, shared implementation and the monitor-control
// lock; the loop's first cycle, ticks and a leftover exit request.
#include "netagent/application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "agent/agent_test_support.h"
#include "netagent/client_session.h"
#include "netagent/device/monitor_control.h"
#include "netagent/log.h"

namespace tw::netagent::testing {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

template <class F>
bool WaitFor(F done, int ms = 10000) {
  auto const start = Clock::now();
  while (!done()) {
    if (MsSince(start) > ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::string const kModules = "/usr/lib/x86_64-linux-gnu/ossl-modules";

class Facade : public AgentTest {
protected:
  void SetUp() override {
    AgentTest::SetUp();
    SetExitRequested(false);
  }
  void TearDown() override {
    SetExitRequested(false);
    AgentTest::TearDown();
  }
  // Initialised from an empty detail file and set up for the test's folders.
  void prepare(Application& app) {
    app.initWithDetailConfigFile((dir / "none.xml").c_str());
    app.setOption("ConnectionFile", (dir / "Connection.xml").c_str());
    app.setOption("ConfigFile", (dir / "config.xml").c_str());
    app.setOption("LogFile", (dir / "agent.log").c_str());
    app.setOption("ProfileDirectory", (dir / "profiles").c_str());
    app.setOption("AdjustmentDataPath", (dir / "adjustment").c_str());
    app.setOption("EnableMonitorManagement", "false");
    app.setOption("EnableSubMonitoring", "false");
    ASSERT_EQ(app.setOpenSSLLegacySearchPath(kModules.c_str()), 1);
  }
};

TEST_F(Facade, SingleOptionsAreReadByTheirForm) {
  Application app;
  app.init();
  DetailConfig& c = DetailConfig::instance();
  struct Case {
    char const* key;
    char const* value;
    std::function<bool()> check;
  } const cases[] = {
      {"EnableSubMonitoring", "tRuE", [&] { return c.EnableSubMonitoring.value; }},
      {"EnableSubMonitoring", "1", [&] { return !c.EnableSubMonitoring.value; }},
      {"EnableSubMonitoring", "yes", [&] { return !c.EnableSubMonitoring.value; }},
      {"EnableSubMonitoring", "", [&] { return !c.EnableSubMonitoring.value; }},
      {"PollingInterval", "letters", [&] { return c.PollingInterval.value == 0; }},
      {"PollingInterval", " 60", [&] { return c.PollingInterval.value == 60; }},
      {"PollingInterval", "60s", [&] { return c.PollingInterval.value == 60; }},
      {"pollinginterval", "5", [&] { return c.PollingInterval.value == 60; }},
      {"PollingIntervals", "5", [&] { return c.PollingInterval.value == 60; }},
      {"RunWithoutConnectionFile", "TRUE", [&] { return c.RunWithoutConnectionFile.value; }},
      {"ApplicationVersion", "9.9", [&] { return c.ApplicationVersion.value == "9.9"; }},
      {"Application", "4", [&] { return c.Application.value == 4; }},
  };
  for (auto const& k : cases) {
    app.setOption(k.key, k.value);
    EXPECT_TRUE(k.check()) << k.key << " = '" << k.value << "'";
  }
  // Initialisation resets what was set before it.
  app.setOption("PollingInterval", "7");
  app.init();
  EXPECT_EQ(c.PollingInterval.value, 180);
}

TEST_F(Facade, RefusedLogLevelIsAWarningAndTheLevelStays) {
  Application app;
  app.init();
  SetLogLevel("debug");
  EXPECT_NO_THROW(app.setOption("LogLevel", "loud"));
  EXPECT_TRUE(catcher->has("<Application> Invalid option value: LogLevel = loud", Poco::Message::PRIO_WARNING));
  EXPECT_EQ(Poco::Logger::root().getLevel(), Poco::Message::PRIO_DEBUG);
  EXPECT_EQ(DetailConfig::instance().LogLevel.value, "loud");
  app.setOption("LogFile", (dir / "agent.log").c_str());
  app.setOption("ProfileDirectory", (dir / "profiles").c_str());
  EXPECT_NO_THROW(app.applyConfig());
  EXPECT_NE(log().find("<Application> Invalid log level: loud"), std::string::npos);
}

TEST_F(Facade, RunRefusesWithoutTlsThenWithoutInitialisation) {
  {
    Application app;
    EXPECT_EQ(app.run(false), 2);
    EXPECT_TRUE(catcher->has("<Application> Did not set the required OpenSSL settings.", Poco::Message::PRIO_ERROR));
    EXPECT_EQ(app.setOpenSSLLegacySearchPath(kModules.c_str()), 1);
    EXPECT_EQ(app.run(false), 1);
    EXPECT_TRUE(catcher->has("<Application> Not initialized yet.", Poco::Message::PRIO_WARNING));
  }
  EXPECT_STREQ(Application::Version(), "1.2.10.1");
}

TEST_F(Facade, TwoFacadesShareOneImplementation) {
  auto first = std::make_unique<Application>();
  Application second;
  prepare(*first);
  second.setOption("PollingInterval", "9");
  EXPECT_EQ(DetailConfig::instance().PollingInterval.value, 9);
  first.reset();
  EXPECT_EQ(second.run(false), 1);
  EXPECT_FALSE(second.tryLockMonitorControl(0));
  second.lockMonitorControl();  // nothing happens
  second.exit();
  Application third;  // a new implementation
  EXPECT_TRUE(second.tryLockMonitorControl(0));
  second.unlockMonitorControl();
}

TEST_F(Facade, TryLockAttemptsFollowTheTimeOut) {
  Application app;
  EXPECT_TRUE(app.tryLockMonitorControl(0));
  EXPECT_TRUE(app.tryLockMonitorControl(250));  // nested on the holding thread
  std::atomic<int> phase{0};
  std::thread other([&] {
    auto start = Clock::now();
    EXPECT_FALSE(app.tryLockMonitorControl(0));
    EXPECT_LT(MsSince(start), 90);
    start = Clock::now();
    EXPECT_FALSE(app.tryLockMonitorControl(50));  // no attempt at all
    EXPECT_LT(MsSince(start), 90);
    start = Clock::now();
    EXPECT_FALSE(app.tryLockMonitorControl(250));  // two attempts, 100 ms apart
    EXPECT_GE(MsSince(start), 190);
    phase = 1;
    while (phase != 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(app.tryLockMonitorControl(0));  // still held once
    phase = 3;
    while (phase != 4) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(app.tryLockMonitorControl(0));
    app.unlockMonitorControl();
  });
  while (phase != 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  app.unlockMonitorControl();
  phase = 2;
  while (phase != 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  app.unlockMonitorControl();
  phase = 4;
  other.join();
  EXPECT_TRUE(catcher->has("<Application> Try lock monitor control (1).", Poco::Message::PRIO_DEBUG));
  EXPECT_TRUE(catcher->has("<Application> Try lock monitor control (0).", Poco::Message::PRIO_DEBUG));
}

// A take whose thread has ended stays held until a release from another
// thread; exit ends a long try in progress, and until the next run a try
// makes its first attempt only.
TEST_F(Facade, ExitEndsTheLockWaitsUntilTheNextRun) {
  Application app;
  prepare(app);
  std::thread([&] { EXPECT_TRUE(app.tryLockMonitorControl(0)); }).join();
  EXPECT_FALSE(app.tryLockMonitorControl(0));
  bool waited = true;
  std::thread waiter([&] { waited = app.tryLockMonitorControl(600000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  app.exit();
  waiter.join();
  EXPECT_FALSE(waited);
  auto start = Clock::now();
  // Fifty attempts would take five seconds; only the first is made.
  EXPECT_FALSE(app.tryLockMonitorControl(5000));
  EXPECT_LT(MsSince(start), 2000);
  app.unlockMonitorControl();  // the ended thread's take
  EXPECT_TRUE(catcher->has("<Application> Unlock monitor control.", Poco::Message::PRIO_DEBUG));
  EXPECT_TRUE(app.tryLockMonitorControl(0));
  app.unlockMonitorControl();
  app.unlockMonitorControl();  // nothing left: ignored
  EXPECT_TRUE(catcher->has("<Application> Unlock monitor control ignored: no take to release.",
                           Poco::Message::PRIO_WARNING));

  EXPECT_EQ(app.run(false), 0);  // ends at once without a connection file
  ASSERT_TRUE(app.tryLockMonitorControl(0));
  std::thread other([&] {
    start = Clock::now();
    EXPECT_FALSE(app.tryLockMonitorControl(250));
    EXPECT_GE(MsSince(start), 190);
  });
  other.join();
  app.unlockMonitorControl();
}

TEST_F(Facade, LoopEndsWithoutConnectionFile) {
  Application app;
  prepare(app);
  app.applyConfig();
  EXPECT_EQ(app.run(false), 0);
  EXPECT_EQ(server.requestCount(), 0u);
  std::string const text = log();
  EXPECT_NE(text.find("<Application> Run TWNetAgent v1.2.10.1 (Linux)"), std::string::npos);
  EXPECT_NE(text.find("<Application> Exit."), std::string::npos);
}

TEST_F(Facade, RunOnItsThreadPausesResumesAndExits) {
  Application app;
  prepare(app);
  app.setOption("RunWithoutConnectionFile", "true");
  app.setOption("EnableSubMonitoring", "true");
  app.setOption("SignalCheckInterval", "1");
  app.applyConfig();
  auto seen = std::make_shared<std::vector<std::string>>();
  app.addObserver(new RecordingObserver(seen));
  auto signals = [&] {
    size_t n = 0;
    for (auto const& c : RecordingObserver::snapshot(*seen)) n += c.rfind("SignalMatching", 0) == 0;
    return n;
  };
  ASSERT_EQ(app.run(true), 0);
  EXPECT_EQ(app.run(true), 1);  // already running
  ASSERT_TRUE(WaitFor([&] { return signals() >= 8; }));
  app.pause();
  size_t const paused = signals();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(signals(), paused);
  app.resume();
  ASSERT_TRUE(WaitFor([&] { return signals() > paused; }));
  app.exit();
  size_t initial = 0;
  for (auto const& c : *seen) initial += c == "InitialProcess  ";
  EXPECT_EQ(initial, 1u);
  EXPECT_EQ(app.run(true), 0);  // runs again after exit
  app.exit();
}

TEST_F(Facade, ExitFromAnObserverOnlyAsks) {
  Application app;
  prepare(app);
  app.setOption("RunWithoutConnectionFile", "true");
  app.applyConfig();
  struct Exiting : RecordingObserver {
    Exiting(Application& app, std::shared_ptr<std::vector<std::string>> calls)
        : RecordingObserver(std::move(calls)), app(app) {}
    void onInitialProcess() override {
      RecordingObserver::onInitialProcess();
      app.exit();
    }
    Application& app;
  };
  auto own = std::make_shared<std::vector<std::string>>();
  app.addObserver(new Exiting(app, own));
  EXPECT_EQ(app.run(false), 0);  // returns instead of waiting for itself
  EXPECT_EQ(*own, std::vector<std::string>{"InitialProcess  "});
}

// The profile pass of a new monitor throws a file-system error when the
// profile folder cannot be made; the loop reports on and can be restarted.
TEST_F(Facade, UncreatableProfileFolderCostsNeitherReportsNorARestart) {
  writeConnection();
  auto flat = device::CreateMonitorControl(world::kG5PlusFlat.serial, world::kG5PlusFlat.product);
  ASSERT_EQ(flat->saveMonitorInfoModeData(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorInfo Version=\"2\" MinorVersion=\"2\">"
                "<UUID>a1</UUID><MonitorConfiguration Version=\"2\" MinorVersion=\"0\"><ColorModeSettings "
                "Version=\"2\" MinorVersion=\"0\"></ColorModeSettings></MonitorConfiguration></MonitorInfo>\n"),
            0);
  twtest::write_file(dir / "blocked", "a file, not a folder");
  Application app;
  prepare(app);
  app.setOption("ProfileDirectory", (dir / "blocked/profiles").c_str());
  app.setOption("EnableSubMonitoring", "true");
  app.setOption("PollingInterval", "1");
  app.applyConfig();
  auto reports = [&] {
    size_t n = 0;
    for (auto const& r : server.requests()) n += r.command == "ClientReport" && r.type == "PCInfo";
    return n;
  };
  ASSERT_EQ(app.run(true), 0);
  ASSERT_TRUE(WaitFor([&] { return reports() >= 3; })) << ::testing::PrintToString(requestKinds()) << log();
  app.exit();
  EXPECT_GE(twtest::count(log(), "<Profile> TW2750F(G5F00001) Failed to create profiles."), 1u) << log();
  size_t const before = reports();
  app.applyConfig();
  ASSERT_EQ(app.run(true), 0) << "not left marked as running";
  ASSERT_TRUE(WaitFor([&] { return reports() > before; }));
  app.exit();
}

TEST_F(Facade, LeftoverExitRequestEndsTheNextRunBeforeItsFirstCycle) {
  writeConnection();
  Application app;
  prepare(app);
  app.applyConfig();
  app.exit();  // no loop: returns at once, the request stays
  EXPECT_EQ(app.run(false), 0);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_FALSE(IsExitRequested());
}

}  // namespace
}  // namespace tw::netagent::testing
