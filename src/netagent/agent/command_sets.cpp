// The server's command sets: status queries (A) and actions on monitors (B).
// Each runs its commands, sends their results in one report and lets the
// commands confirm their work once the server has that report; a B set
// whose report does not reach the server is undone.
#include <map>

#include "agent/exchange.h"
#include "libmmc.h"
#include "netagent/api/command_pattern.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "netagent/tasks.h"

namespace tw::netagent::task {
namespace {

using Entry = data::RemoteCommand::Response;
using Record = data::RemoteCommand::Request;

// The commands of one set with what the task keeps of each.
struct Prepared {
  std::unique_ptr<api::ClientReportCommand> command;
  Record* record = nullptr;  // its result, also once the request owns it
  bool refused = false;      // another monitor that could not be locked
};

// An entry for a monitor other than the reported one runs only while this
// process holds that monitor's short lock; the locks last as long as the set.
class OtherMonitorLocks {
public:
  explicit OtherMonitorLocks(MonitorKey reported) : reported_(std::move(reported)) {}
  bool allows(Entry const& entry) {
    MonitorKey const key{entry.MonitorSerial, entry.MonitorProduct};
    if (key == reported_) return true;
    auto it = locks_.find(key);
    if (it == locks_.end()) {
      auto lock = std::make_unique<ShortMonitorLock>(key.first, key.second);
      lock->tryLock();
      it = locks_.emplace(key, std::move(lock)).first;
    }
    return it->second->locked;
  }

private:
  MonitorKey reported_;
  std::map<MonitorKey, std::unique_ptr<ShortMonitorLock>> locks_;
};

void Refuse(Prepared& p, api::ClientReportResponse const& answer, Entry const& entry, api::ClientReportRequest& request) {
  auto record = api::BeginReport(answer, entry);
  record->status.set(api::kStatusFailed);
  p.record = record.get();
  request.monitor.remoteCommand.results.push_back(std::move(record));
  GetLogStream().error() << "<Command> " << entry.MonitorProduct << "(" << entry.MonitorSerial
                         << ") Not run: the monitor is in use." << std::endl;
}

std::vector<Prepared> Prepare(bool commandSetA, api::ClientReportResponse const& answer, OtherMonitorLocks& locks) {
  std::vector<Prepared> prepared;
  for (auto const& entry : answer.remoteCommand.commands) {
    Prepared p;
    p.command = api::MakeCommand(commandSetA, &answer, entry.get());
    p.refused = !locks.allows(*entry);
    if (!p.refused) api::RunIfMatching(*p.command, &api::CommandBase::willExecute);
    prepared.push_back(std::move(p));
  }
  return prepared;
}

void Execute(std::vector<Prepared>& prepared, api::ClientReportResponse const& answer,
             api::ClientReportRequest& request) {
  for (auto& p : prepared) {
    if (p.refused) {
      Refuse(p, answer, *p.command->entry, request);
      continue;
    }
    bool const done = api::RunIfMatching(*p.command, &api::CommandBase::execute);
    if (!p.command->result) continue;
    p.record = p.command->result.get();
    if (done && p.record->command.value != 0)
      request.monitor.remoteCommand.results.push_back(std::move(p.command->result));
  }
}

void AfterReport(std::vector<Prepared>& prepared) {
  for (auto& p : prepared)
    if (!p.refused && p.record && p.record->status.value == 0)
      api::RunIfMatching(*p.command, &api::CommandBase::afterReport);
}

Entry const& FirstEntry(api::ClientReportResponse const& answer) { return *answer.remoteCommand.commands.front(); }

}  // namespace

std::unique_ptr<TaskBase> CreateCommandSetTask(api::ClientReportResponse const& answer, MonitorKey const& reported) {
  if (answer.remoteCommand.commands.empty()) return nullptr;
  if (answer.responseType.value == api::ClientReportResponse::kCommandSetA)
    return std::make_unique<CommandSetATask>(answer, reported);
  if (answer.responseType.value == api::ClientReportResponse::kCommandSetB)
    return std::make_unique<CommandSetBTask>(answer, reported);
  return nullptr;
}

std::unique_ptr<TaskBase> CreateCommandSetBTask(api::ClientReportResponse const& answer, MonitorKey const& reported) {
  if (answer.responseType.value == api::ClientReportResponse::kCommandSetB)
    return std::make_unique<CommandSetBTask>(answer, reported);
  return nullptr;
}

bool CommandSetATask::execute() {
  try {
    if (answer.remoteCommand.commands.empty()) throw Poco::Exception("No command contains in response.");
    OtherMonitorLocks locks(reported);
    std::vector<Prepared> prepared = Prepare(true, answer, locks);
    Entry const& first = FirstEntry(answer);
    api::ClientReportRequest request(api::kReportCommandSetA, first.MonitorSerial, first.MonitorProduct);
    Execute(prepared, answer, request);
    request.collectMonitorInfo();
    std::string const text = SendToServer(request);
    CheckAnswerCommand(text, "ClientReport");
    api::ClientReportResponse second;
    second.parse(text);
    AfterReport(prepared);
    prepared.clear();
    if (auto nested = CreateCommandSetBTask(second, reported)) {
      nested->execute();
      if (nested->failed) throw Poco::Exception("Failed to run task. <" + nested->name + ">");
    }
  } catch (Poco::Exception const& e) {
    GetLogStream().error() << "<CommandSetATask> " << FailureText(e) << std::endl;
    failed = true;
  }
  return true;
}

void CommandSetBTask::cancelAll() {
  OtherMonitorLocks locks(reported);
  for (auto const& entry : answer.remoteCommand.commands) {
    if (!locks.allows(*entry)) continue;  // never run, nothing to undo
    Entry cancel = *entry;
    cancel.Command.set(data::kCommandCancel);
    auto command = api::MakeCommand(false, &answer, &cancel);
    api::RunIfMatching(*command, &api::CommandBase::execute);
  }
}

bool CommandSetBTask::execute() {
  std::vector<Prepared> prepared;
  // Commands that ran but whose report the server never took are undone,
  // also when the report could not even be built.
  bool ran = false, reportDelivered = false;
  try {
    if (answer.remoteCommand.commands.empty()) throw Poco::Exception("No command contains in response.");
    OtherMonitorLocks locks(reported);
    prepared = Prepare(false, answer, locks);
    ran = true;
    Entry const& first = FirstEntry(answer);
    api::ClientReportRequest request(api::kReportCommandSetB, first.MonitorSerial, first.MonitorProduct);
    Execute(prepared, answer, request);
    int32_t const collected = request.collectMonitorInfo();
    auto& log = GetLogStream();
    std::string const monitor = first.MonitorProduct + "(" + first.MonitorSerial + ")";
    for (Record* upload : request.monitor.remoteCommand.findResults(data::kCommandUploadMonitorInfo)) {
      if (IsMmSuccess(collected)) {
        log.information() << "<UploadMonitorInfo> " << monitor << " Command succeed." << std::endl;
      } else {
        upload->status.set(api::kStatusFailed);
        upload->addInformation("MmError", collected);
        device::MonitorControlPtr control = device::CreateMonitorControl(first.MonitorSerial, first.MonitorProduct);
        if (!control) throw Poco::Exception("");
        int32_t power = 0;
        MmCtrlGetPower(first.MonitorSerial.c_str(), first.MonitorProduct.c_str(), &power);
        if (power == 0) upload->addInformation("TWNetError", api::kPowerOff);
        log.error() << "<UploadMonitorInfo> " << monitor << " Command failed." << std::endl;
      }
      if (request.monitor.monitorStore.value.empty()) {
        upload->status.set(api::kStatusNoDocument);
        upload->addInformation("TWNetError", api::kNoDocument);
      }
    }
    std::string const text = SendToServer(request);
    CheckAnswerCommand(text, "ClientReport");
    api::ClientReportResponse second;
    if (!second.parse(text)) throw Poco::Exception("Invalid response received. " + text);
    reportDelivered = true;
    AfterReport(prepared);
  } catch (Poco::Exception const& e) {
    if (ran && !reportDelivered) cancelAll();
    GetLogStream().error() << "<CommandSetBTask> " << FailureText(e) << std::endl;
    failed = true;
  }
  for (auto& p : prepared)
    if (!p.refused) api::RunIfMatching(*p.command, &api::CommandBase::didExecute);
  return true;
}

}  // namespace tw::netagent::task
