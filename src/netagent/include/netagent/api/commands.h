// The remote commands: each binds to the answer it came in and, for the
// ClientReport family, to one remote-command entry naming a monitor. A
// command runs willExecute, execute, possibly afterReport, then didExecute;
// its report record goes to the task that reads `result`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "netagent/api/envelope.h"
#include "netagent/api/messages.h"
#include "netagent/data/records.h"
#include "netagent/device/monitor_control.h"

namespace tw::netagent::api {

// Report statuses (the monitor's own self-calibration states among them)
// and information codes.
using device::kStatusCancelled;
using device::kStatusError;
using device::kStatusNotExecuted;
inline constexpr int32_t kStatusFailed = 0x40000001;
inline constexpr int32_t kStatusNothingToCancel = 0x40000005;
inline constexpr int32_t kStatusNoDocument = 0x40000006;
inline constexpr int32_t kPowerOff = 70100;
inline constexpr int32_t kNoDocument = 70030;

class CommandBase {
public:
  CommandBase(std::string name, ResponseBase const* answer) : name(std::move(name)), answer(answer) {}
  virtual ~CommandBase() = default;
  CommandBase(CommandBase const&) = delete;
  CommandBase& operator=(CommandBase const&) = delete;

  virtual bool execute() = 0;
  virtual bool willExecute() { return true; }
  virtual bool afterReport() { return true; }
  virtual bool didExecute() { return true; }

  // The answer is there and names this command's family.
  bool matchesAnswer() const { return answer && answer->command.value == name; }

  std::string name;
  ResponseBase const* answer;
};

// Calls the operation when the command matches its answer; otherwise logs
// "<Command> No matching command type." and gives false.
bool RunIfMatching(CommandBase& command, bool (CommandBase::*operation)());

class ClientReportCommand : public CommandBase {
public:
  ClientReportCommand(ResponseBase const* answer, data::RemoteCommand::Response const* entry)
      : CommandBase("ClientReport", answer), entry(entry) {}

  bool execute() override { return execute(answer, entry); }
  bool willExecute() override { return willExecute(answer, entry); }
  bool afterReport() override { return afterReport(answer, entry); }
  bool didExecute() override { return didExecute(answer, entry); }

  virtual bool willExecute(ResponseBase const*, data::RemoteCommand::Response const*) { return true; }
  virtual bool execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) = 0;
  virtual bool afterReport(ResponseBase const*, data::RemoteCommand::Response const*) { return true; }
  virtual bool didExecute(ResponseBase const*, data::RemoteCommand::Response const*) { return true; }

  // The report record; the task takes it over.
  std::unique_ptr<data::RemoteCommand::Request> result;
  data::RemoteCommand::Response const* entry;
};

class CancelCommand : public ClientReportCommand {
public:
  using ClientReportCommand::ClientReportCommand;
  using ClientReportCommand::execute;
  bool execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
};

class AssetInfoCommand : public ClientReportCommand {
public:
  using ClientReportCommand::ClientReportCommand;
  using ClientReportCommand::execute;
  bool execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
};

class UploadMonitorInfoCommand : public ClientReportCommand {
public:
  using ClientReportCommand::ClientReportCommand;
  using ClientReportCommand::execute;
  bool execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
};

class SelfCalibrationStatusCommand : public ClientReportCommand {
public:
  using ClientReportCommand::ClientReportCommand;
  using ClientReportCommand::execute;
  bool execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
};

class PreProcessCommand : public ClientReportCommand {
public:
  using ClientReportCommand::ClientReportCommand;
  using ClientReportCommand::afterReport;
  using ClientReportCommand::didExecute;
  using ClientReportCommand::execute;
  using ClientReportCommand::willExecute;
  bool willExecute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
  bool execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
  bool afterReport(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
  bool didExecute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;

  int32_t lastResult = int32_t(0x80000000u);
};

class PostProcessCommand : public ClientReportCommand {
public:
  using ClientReportCommand::ClientReportCommand;
  using ClientReportCommand::didExecute;
  using ClientReportCommand::execute;
  using ClientReportCommand::willExecute;
  bool willExecute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
  bool execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
  bool didExecute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;

  int32_t lastResult = int32_t(0x80000000u);
  std::string monitorInfoText;
};

class NullCommand : public ClientReportCommand {
public:
  using ClientReportCommand::ClientReportCommand;
  using ClientReportCommand::execute;
  bool execute(ResponseBase const*, data::RemoteCommand::Response const*) override { return true; }
};

// Takes over the polling interval of a PC information answer.
class PCInfoCommand : public ClientReportCommand {
public:
  explicit PCInfoCommand(ClientReportResponse const* answer) : ClientReportCommand(answer, nullptr) {}
  using ClientReportCommand::execute;
  bool execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) override;
};

// Stores the PC code of a RegisterPC answer in config.xml.
class RegisterPCCommand : public CommandBase {
public:
  explicit RegisterPCCommand(RegisterPCResponse const* answer) : CommandBase("RegisterPC", answer) {}
  bool execute() override;
};

// The command object of an entry: CommandSetB runs codes 1, 2, 3, 5, 6,
// CommandSetA code 4; everything else is the null command.
std::unique_ptr<ClientReportCommand> MakeCommand(bool commandSetA, ResponseBase const* answer,
                                                 data::RemoteCommand::Response const* entry);

// Replaces the first element `name` of the text (up to its closing tag, or
// its "/>") by the replacement; the text unchanged when there is none.
std::string ReplaceElement(std::string const& text, std::string const& name, std::string const& replacement);

// A data object printed without declaration, one trailing line break and
// then one carriage return removed.
std::string PrintedElement(tw::DataObject const& object);

}  // namespace tw::netagent::api
