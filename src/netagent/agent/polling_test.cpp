// The polling task against the fake server: files, registration, the
// interval, one initial-process notification, the client-report cycle with
// its skips and clock synchronisation, and a dropped registration.
#include "agent/agent_test_support.h"

#include <Poco/File.h>

#include <thread>

#include "netagent/client_session.h"
#include "netagent/tasks.h"

namespace tw::netagent::testing {
namespace {

using task::MainPollingTask;

// Drives the polling and client-report tasks one execute call at a time, with scripted server
// answers and simulated monitors, and checks the requests sent, the log lines caught and the
// tasks' own fields. The fixture turns sub-monitoring off, so traffic and log lines come from the
// server cycle unless a test turns it on again. Tests of the polling task let it load the files
// and register; tests that run the client-report task directly load the connection themselves
// first.
class Polling : public AgentTest {
protected:
  void SetUp() override {
    AgentTest::SetUp();
    DetailConfig::instance().EnableSubMonitoring.set(false);
    DetailConfig::instance().EnableMonitorManagement.set(false);
  }
  // The traffic of a full cycle while clocks are being synchronised: one PC information request,
  // then one detailed report for each of the four monitors.
  std::vector<std::string> const allDetailed = {"ClientReport/PCInfo", "ClientReport/DetailMonitorInfo",
                                                "ClientReport/DetailMonitorInfo", "ClientReport/DetailMonitorInfo",
                                                "ClientReport/DetailMonitorInfo"};
};

TEST_F(Polling, WithoutConnectionFileTheFirstCycleEndsTheAgent) {
  MainPollingTask polling;
  // The failed load returns before the tick is counted, so neither the server nor the notification
  // is reached.
  EXPECT_FALSE(polling.execute());
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(callCount("InitialProcess"), 0u);
}

TEST_F(Polling, RunWithoutConnectionFileKeepsTickingWithoutServer) {
  DetailConfig::instance().RunWithoutConnectionFile.set(true);
  DetailConfig::instance().EnableSubMonitoring.set(true);
  MainPollingTask polling;
  // The first call clears reloadFiles, which is why the log line is expected once for three ticks.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(polling.execute());
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(callCount("InitialProcess"), 1u);
  EXPECT_EQ(catcher->count("<Application> Run without Connection file."), 1u);
  EXPECT_EQ(callCount("SignalMatching"), 4u);  // sub-monitoring ran
}

TEST_F(Polling, RegistersWhenConfigIsMissingThenReportsEveryMonitorInOrder) {
  writeConnection();
  MainPollingTask polling;
  ASSERT_TRUE(polling.execute());
  std::vector<std::string> expected = {"RegisterPC/"};
  expected.insert(expected.end(), allDetailed.begin(), allDetailed.end());
  ASSERT_EQ(requestKinds(), expected) << catcher->all();
  EXPECT_TRUE(polling.registered);
  EXPECT_TRUE(Poco::File(configPath()).exists());
  auto const requests = server.requests();
  // Request 0 is the registration and request 1 the PC information, so monitor i is found at i +
  // 2.
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NE(requests[i + 2].param.find(std::string("<MonitorSerial>") + kMonitors[i].serial), std::string::npos)
        << requests[i + 2].param;
  EXPECT_TRUE(catcher->has("<RegisterPC> Session succeed.", Poco::Message::PRIO_INFORMATION));
  EXPECT_TRUE(catcher->has("<PCInfo> Session succeed.", Poco::Message::PRIO_INFORMATION));
  // Four monitor sessions, plus registration and PC information.
  EXPECT_EQ(catcher->count("Session succeed."), 4u + 2u);
  EXPECT_EQ(callCount("InitialProcess"), 1u);
  // Every monitor reported: the clocks are in step, reports are simple now.
  EXPECT_FALSE(polling.clientReport.syncClock);
}

TEST_F(Polling, IntervalInTicksIsTakenFromTheServer) {
  writeConnection();
  // Differs from the 3 in the scripted answer, so the check below proves that the server's value
  // replaced the local one.
  DetailConfig::instance().PollingInterval.set(2);
  server.script("ClientReport", "PCInfo", 0,
                Answer::document("ClientReport", "<PCInfo><PollingInterval>3</PollingInterval></PCInfo>", 0, "PCInfo"));
  MainPollingTask polling;
  ASSERT_TRUE(polling.execute());  // registration and the first report
  EXPECT_EQ(DetailConfig::instance().PollingInterval.value, 3);
  size_t const first = server.requestCount();
  EXPECT_TRUE(polling.execute());
  EXPECT_TRUE(polling.execute());
  // The first call set the count back to 0, so these two calls bring it to 1 and 2, both below 3.
  EXPECT_EQ(server.requestCount(), first);  // ticks 1 and 2 of 3
  EXPECT_TRUE(polling.execute());
  // The count reaches 3 and the cycle is due: one PC information request and four monitor reports.
  EXPECT_EQ(server.requestCount(), first + 5);
  // The first cycle succeeded for all monitors and cleared syncClock, which also selects the
  // simple report.
  EXPECT_EQ(server.requests()[first + 1].type, "SimpleMonitorInfo");
  EXPECT_EQ(callCount("InitialProcess"), 1u);
}

TEST_F(Polling, ConfigReadOnceAndFilesNotReadAgain) {
  writeConnection();
  // A saved config makes the load succeed, and the task then starts out as registered.
  PCConfig::instance().PCCode.set("PC-7");
  PCConfig::instance().ConnectionCode.set("network");
  ASSERT_TRUE(PCConfig::instance().save(configPath()));
  DetailConfig::instance().PollingInterval.set(1);
  // Index -1 gives this answer to every PC information request, which holds the interval at 1 and
  // makes each call a server cycle.
  server.script("ClientReport", "PCInfo", -1,
                Answer::document("ClientReport", "<PCInfo><PollingInterval>1</PollingInterval></PCInfo>", 0, "PCInfo"));
  MainPollingTask polling;
  ASSERT_TRUE(polling.execute());
  EXPECT_EQ(requestKinds(), allDetailed);  // no registration
  // By now reloadFiles is false, so the second call does not look for the file.
  std::filesystem::remove(DetailConfig::instance().ConnectionFile.value);
  EXPECT_TRUE(polling.execute());  // the connection record stays as read
  // Two cycles of five requests.
  EXPECT_EQ(server.requestCount(), 10u);
}

TEST_F(Polling, DroppedRegistrationDeletesConfigAndRegistersOnTheNextServerCycle) {
  // The code matters: PCInfoTask takes the scripted result as a dropped registration only when the
  // connection code is "network".
  writeConnection("network");
  DetailConfig::instance().PollingInterval.set(1);
  // Index 0 covers the first request alone, so the second cycle gets an ordinary answer and the
  // new config survives.
  server.script("ClientReport", "PCInfo", 0,
                Answer::document("ClientReport", "", int64_t(0x80000005u), "PCInfo"));
  MainPollingTask polling;
  ASSERT_TRUE(polling.execute());
  // No monitor report follows, because the cycle returns on status 1 before it lists the monitors.
  EXPECT_EQ(requestKinds(), (std::vector<std::string>{"RegisterPC/", "ClientReport/PCInfo"}));
  EXPECT_FALSE(Poco::File(configPath()).exists());
  EXPECT_FALSE(polling.registered);
  EXPECT_TRUE(catcher->has("<PCInfoTask> Config is deleted.", Poco::Message::PRIO_WARNING));
  ASSERT_TRUE(polling.execute());
  auto kinds = requestKinds();
  // Stops the test here if requests are missing, before the indexing below.
  ASSERT_GE(kinds.size(), 4u);
  EXPECT_EQ(kinds[2], "RegisterPC/");
  EXPECT_EQ(kinds[3], "ClientReport/PCInfo");
  EXPECT_TRUE(Poco::File(configPath()).exists());
}

TEST_F(Polling, DroppedRegistrationOfAnotherConnectionCodeIsAnOrdinaryAnswer) {
  writeConnection("other-code");
  server.script("ClientReport", "PCInfo", 0,
                Answer::document("ClientReport", "", int64_t(0x80000005u), "PCInfo"));
  MainPollingTask polling;
  // A failed report does not end polling: the main task looks at the report's status, not at its
  // failure.
  ASSERT_TRUE(polling.execute());
  EXPECT_TRUE(Poco::File(configPath()).exists());
  EXPECT_TRUE(catcher->has("<ClientReport> PCInfo Session failed.", Poco::Message::PRIO_ERROR));
}

TEST_F(Polling, FailedRegistrationEndsTheAgentOnlyWhenTheCodeWasGivenButNotStored) {
  writeConnection();
  // Result 0 with a code, but config.xml cannot be written.
  DetailConfig::instance().ConfigFile.set(dir / "missing-folder/config.xml");
  MainPollingTask polling;
  // Registration returns false here, and without RunWithoutConnectionFile the polling task passes
  // that on.
  EXPECT_FALSE(polling.execute());
  EXPECT_TRUE(catcher->has("<RegisterPC> Failed to execute command.", Poco::Message::PRIO_ERROR));

  // With no code in the answer, registration returns true and only sets failed, so polling goes
  // on.
  server.script("RegisterPC", "", -1, Answer::document("RegisterPC", "<PCCode></PCCode>"));
  MainPollingTask again;
  EXPECT_TRUE(again.execute());  // empty code: retried on the next server cycle
  EXPECT_FALSE(again.registered);
}

TEST_F(Polling, BusyOffAndLockedMonitorsAreSkipped) {
  writeConnection();
  // Three of the four monitors are stopped at different steps: one is off, one is calibrating, and
  // one is locked by another owner.
  world::set(world::kG5, "power", {0});
  world::set(world::kG5PlusFlat, "selfCalibrationState", {1});
  std::thread holder;
  // The two flags bracket the cycle: it starts after locked is set, and the thread keeps the lock
  // until release is set.
  std::atomic<bool> locked{false}, release{false};
  holder = std::thread([&] {
    locked = MMLShortProcLock("other", world::kSelfV5.product, world::kSelfV5.serial, 0) == 0;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MMLShortProcUnlock("other", world::kSelfV5.product, world::kSelfV5.serial);
  });
  while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  task::ClientReportTask cycle;
  // Set by hand, as no registration runs in this test.
  PCConfig::instance().ConnectionCode.set("network");
  ConnectionConfig::instance().load(DetailConfig::instance().ConnectionFile.value);
  cycle.execute();
  release = true;
  holder.join();
  // Only the one undisturbed monitor gets as far as its report.
  EXPECT_EQ(requestKinds(), (std::vector<std::string>{"ClientReport/PCInfo", "ClientReport/DetailMonitorInfo"}));
  EXPECT_TRUE(catcher->has("<ClientReport> TW2750F(G5F00001) SelfCalibration is running.",
                           Poco::Message::PRIO_INFORMATION));
  EXPECT_TRUE(catcher->has("<ClientReport> TW2450G(G5000001) Power is off.", Poco::Message::PRIO_INFORMATION));
  EXPECT_TRUE(catcher->has("TW2750V(V5000001) Lock failed.", Poco::Message::PRIO_WARNING));
  // The lock is tried before the start line is written.
  EXPECT_EQ(catcher->count("TW2750V(V5000001) Session start."), 0u);
  // Counts cycles, not monitors: two monitors threw in this cycle, yet it adds one. The locked
  // monitor is skipped without marking the cycle as failed.
  EXPECT_EQ(cycle.failureCount, 1u);
  EXPECT_TRUE(cycle.syncClock);
}

TEST_F(Polling, ClockSynchronisationFollowsTheFailureCount) {
  writeConnection();
  ConnectionConfig::instance().load(DetailConfig::instance().ConnectionFile.value);
  // One monitor that stays off is enough to make each cycle in the loop count as failed.
  world::set(world::kG5Plus, "power", {0});
  task::ClientReportTask cycle;
  std::vector<std::pair<uint32_t, bool>> seen;
  for (int i = 0; i < 5; ++i) {
    cycle.execute();
    seen.emplace_back(cycle.failureCount, cycle.syncClock);
  }
  // Failures one to three keep synchronisation on. The fourth sets the count back to 0 and turns
  // it off for one cycle, and the fifth starts again at 1.
  EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, bool>>{{1, true}, {2, true}, {3, true}, {0, false}, {1, true}}));
  // A cycle with no failed monitor clears both values, whatever the count was.
  world::set(world::kG5Plus, "power", {1});
  cycle.execute();
  EXPECT_EQ(cycle.failureCount, 0u);
  EXPECT_FALSE(cycle.syncClock);
}

TEST_F(Polling, FailedPcInformationEndsTheCycleWithoutTheClosingLine) {
  writeConnection();
  ConnectionConfig::instance().load(DetailConfig::instance().ConnectionFile.value);
  // The first two answers arrive but fail the command name check, with the name that was read
  // shown in brackets. For the last two only the prefix is checked, leaving the text of the
  // failure open.
  struct Case {
    char const* name;
    Answer answer;
    char const* line;
  } const cases[] = {
      {"garbage", Answer::text("no xml at all"), "<PCInfoTask> Invalid command type received. <>"},
      {"wrong command", Answer::document("RegisterPC", "<PCCode>X</PCCode>"),
       "<PCInfoTask> Invalid command type received. <RegisterPC>"},
      {"server error", Answer::text("", 500), "<PCInfoTask> "},
      {"dropped", [] {
         Answer a;
         a.drop = true;
         return a;
       }(), "<PCInfoTask> "},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // Scripts and log are emptied for each case, so the last line and the counts below belong to
    // this case alone.
    server.clearScripts();
    server.script("ClientReport", "PCInfo", -1, c.answer);
    catcher->clear();
    task::ClientReportTask cycle;
    // The return value is true even for a failed cycle; failed carries the outcome.
    EXPECT_TRUE(cycle.execute());
    EXPECT_TRUE(cycle.failed);
    EXPECT_TRUE(catcher->has(c.line, Poco::Message::PRIO_ERROR));
    auto const texts = catcher->texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "<ClientReport> PCInfo Session failed.") << "no closing line after a failed cycle";
    EXPECT_EQ(catcher->count("----------"), 0u);
    EXPECT_EQ(catcher->count("Session start."), 0u);
  }
}

TEST_F(Polling, FailedMonitorSessionIsAnErrorAndOthersStillReport) {
  writeConnection();
  ConnectionConfig::instance().load(DetailConfig::instance().ConnectionFile.value);
  // Index 1 is the second detailed report, which belongs to the TW2450P; the other three get their
  // usual answers.
  server.script("ClientReport", "DetailMonitorInfo", 1, Answer::text("<broken"));
  task::ClientReportTask cycle;
  cycle.execute();
  // One PC information request and all four reports: the broken answer does not stop the loop.
  EXPECT_EQ(server.requestCount(), 5u);
  EXPECT_TRUE(catcher->has("<ClientReport> TW2450P(G5P00001) Session failed.", Poco::Message::PRIO_ERROR));
  EXPECT_TRUE(catcher->has("<MonitorInfoTask> Invalid command type received. <>", Poco::Message::PRIO_ERROR));
  // PC information and the three other monitors.
  EXPECT_EQ(catcher->count("Session succeed."), 1u + 3u);
  // A monitor's failure counts towards failureCount; failed is kept for a cycle that broke off.
  EXPECT_FALSE(cycle.failed);
}

}  // namespace
}  // namespace tw::netagent::testing
