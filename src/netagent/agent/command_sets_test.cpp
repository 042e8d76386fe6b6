// Command sets end to end on world monitors: the server's answer, the
// commands, their report, the steps after it, the undo of a B set whose
// report failed, a B set inside an A set, and entries for another monitor.
#include "agent/agent_test_support.h"

#include <thread>

#include "netagent/tasks.h"

namespace tw::netagent::testing {
namespace {

std::string const kAsset =
    "<Record><Command>2</Command><RemoteIDCode>RID-2</RemoteIDCode>"
    "<AssetInfo Version=\"1\" MinorVersion=\"0\"><Asset1>Desk 4</Asset1></AssetInfo></Record>";
std::string const kStatus = "<Record><Command>4</Command><RemoteIDCode>RID-4</RemoteIDCode></Record>";
std::string const kNullInA = "<Record><Command>5</Command><RemoteIDCode>RID-5</RemoteIDCode></Record>";

std::string const kStored =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorInfo Version=\"2\" MinorVersion=\"2\">"
    "<UUID>0f2c</UUID><AssetInfo Version=\"1\" MinorVersion=\"0\"><Asset1>Old desk</Asset1></AssetInfo>"
    "</MonitorInfo>\n";

class CommandSets : public AgentTest {
protected:
  void SetUp() override {
    AgentTest::SetUp();
    DetailConfig::instance().EnableMonitorManagement.set(false);
    writeConnection();
    ConnectionConfig::instance().load(DetailConfig::instance().ConnectionFile.value);
    for (auto m : {world::kG5Plus, world::kG5PlusFlat})
      ASSERT_EQ(device::CreateMonitorControl(m.serial, m.product)->saveMonitorInfoModeData(kStored), 0);
  }
  // One cycle in which the flat monitor (third in the list) gets the answer.
  // The server counts calls over the whole test; `position` is the flat
  // monitor's place among this cycle's reports.
  void cycle(Answer answer, int position = 2) {
    int earlier = 0;
    for (auto const& r : server.requests()) earlier += r.type == "DetailMonitorInfo";
    server.script("ClientReport", "DetailMonitorInfo", earlier + position, std::move(answer));
    task::ClientReportTask report;
    report.execute();
  }
  RecordedRequest const* request(std::string const& type) const {
    static std::vector<RecordedRequest> kept;
    kept = server.requests();
    for (auto const& r : kept)
      if (r.type == type) return &r;
    return nullptr;
  }
};

TEST_F(CommandSets, SetBRunsReportsAndConfirms) {
  cycle(CommandSet("CommandSetB", world::kG5PlusFlat, kAsset));
  EXPECT_EQ(requestKinds(), (std::vector<std::string>{
                                "ClientReport/PCInfo", "ClientReport/DetailMonitorInfo", "ClientReport/DetailMonitorInfo",
                                "ClientReport/DetailMonitorInfo", "ClientReport/CommandSetB",
                                "ClientReport/DetailMonitorInfo"}));
  auto const* b = request("CommandSetB");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->param.find("<MonitorSerial>G5F00001</MonitorSerial>"), std::string::npos);
  EXPECT_NE(b->param.find("<RemoteIDCode>RID-2</RemoteIDCode>"), std::string::npos) << b->param;
  EXPECT_NE(b->param.find("<CommandResult>0</CommandResult>"), std::string::npos) << catcher->all();
  EXPECT_EQ(callCount("AssetInfoChange G5F00001 TW2750F"), 1u);
  EXPECT_EQ(callCount("CancelExecute"), 0u);
  EXPECT_TRUE(catcher->has("<MonitorInfo> TW2750F(G5F00001) Session succeed.", Poco::Message::PRIO_INFORMATION));
}

TEST_F(CommandSets, SetBWhoseReportFailsIsUndone) {
  struct Case {
    char const* name;
    Answer answer;
    char const* line;
  } const cases[] = {
      {"dropped", [] {
         Answer a;
         a.drop = true;
         return a;
       }(), "<CommandSetBTask> "},
      {"wrong command", Answer::document("RegisterPC", ""), "<CommandSetBTask> Invalid command type received. <RegisterPC>"},
      {"server error", Answer::text("busy", 500), "<CommandSetBTask> "},
      {"hang past the time-out", [] {
         Answer a = Answer::document("ClientReport", "");
         a.delayMs = 1500;
         return a;
       }(), "<CommandSetBTask> "},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    calls->clear();
    catcher->clear();
    server.clearScripts();
    server.script("ClientReport", "CommandSetB", -1, c.answer);
    cycle(CommandSet("CommandSetB", world::kG5PlusFlat, kAsset));
    EXPECT_EQ(callCount("CancelExecute G5F00001 TW2750F"), 1u);
    EXPECT_TRUE(catcher->has(c.line, Poco::Message::PRIO_ERROR));
    EXPECT_TRUE(catcher->has("<MonitorInfoTask> Failed to run task. <CommandSetBTask>", Poco::Message::PRIO_ERROR));
    EXPECT_TRUE(catcher->has("<ClientReport> TW2750F(G5F00001) Session failed.", Poco::Message::PRIO_ERROR));
  }
}

TEST_F(CommandSets, SetBInsideSetA) {
  server.script("ClientReport", "CommandSetA", -1, CommandSet("CommandSetB", world::kG5PlusFlat, kAsset));
  cycle(CommandSet("CommandSetA", world::kG5PlusFlat, kStatus));
  auto kinds = requestKinds();
  auto const a = std::find(kinds.begin(), kinds.end(), "ClientReport/CommandSetA");
  ASSERT_NE(a, kinds.end());
  ASSERT_NE(a + 1, kinds.end());
  EXPECT_EQ(*(a + 1), "ClientReport/CommandSetB");
  EXPECT_NE(request("CommandSetA")->param.find("<RemoteIDCode>RID-4</RemoteIDCode>"), std::string::npos);
  EXPECT_EQ(callCount("AssetInfoChange G5F00001 TW2750F"), 1u);
}

TEST_F(CommandSets, SetAAnsweredWithAnEmptySetBFails) {
  server.script("ClientReport", "CommandSetA", -1, CommandSet("CommandSetB", world::kG5PlusFlat, ""));
  cycle(CommandSet("CommandSetA", world::kG5PlusFlat, kNullInA));
  auto const* a = request("CommandSetA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->param.find("<Record>"), std::string::npos);  // the null command reports nothing
  EXPECT_EQ(request("CommandSetB"), nullptr);
  EXPECT_TRUE(catcher->has("<CommandSetBTask> No command contains in response.", Poco::Message::PRIO_ERROR));
  EXPECT_TRUE(catcher->has("<CommandSetATask> Failed to run task. <CommandSetBTask>", Poco::Message::PRIO_ERROR));
}

TEST_F(CommandSets, AnswerWithoutEntriesOrOfAnotherTypeRunsNothing) {
  cycle(CommandSet("CommandSetB", world::kG5PlusFlat, ""));
  cycle(CommandSet("PCInfo", world::kG5PlusFlat, kAsset));
  EXPECT_EQ(request("CommandSetB"), nullptr);
  EXPECT_EQ(callCount("AssetInfoChange"), 0u);
  EXPECT_EQ(catcher->count("Session succeed."), 2u * 5u);
}

TEST_F(CommandSets, EntryForAnotherMonitorRunsOnlyUnderItsShortLock) {
  Answer const other = CommandSet("CommandSetB", world::kG5Plus, kAsset);
  // Free: it runs on its own monitor.
  cycle(other);
  EXPECT_EQ(callCount("AssetInfoChange G5P00001 TW2450P"), 1u);

  // Held by another party: not run, reported as failed.
  calls->clear();
  std::atomic<bool> locked{false}, release{false};
  std::thread holder([&] {
    locked = MMLShortProcLock("other", world::kG5Plus.product, world::kG5Plus.serial, 0) == 0;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MMLShortProcUnlock("other", world::kG5Plus.product, world::kG5Plus.serial);
  });
  while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  size_t const before = server.requestCount();
  cycle(other, 1);  // the held monitor itself is skipped by the cycle
  release = true;
  holder.join();
  auto const requests = server.requests();
  RecordedRequest const* b = nullptr;
  for (size_t i = before; i < requests.size(); ++i)
    if (requests[i].type == "CommandSetB") b = &requests[i];
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->param.find("<CommandResult>1073741825</CommandResult>"), std::string::npos) << b->param;
  EXPECT_EQ(callCount("AssetInfoChange"), 0u);
  EXPECT_EQ(callCount("CancelExecute"), 0u);
}

}  // namespace
}  // namespace tw::netagent::testing
