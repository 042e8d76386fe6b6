// The agent's tasks: the polling task the loop calls once per tick, the
// sub-monitoring it drives, and the one-run tasks of a server cycle
// (registration, PC information, client report, monitor information and the
// two command sets).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "netagent/api/commands.h"
#include "netagent/api/messages.h"
#include "netagent/monitor_control_lock.h"
#include "netagent/date_time.h"
#include "netagent/device/monitor_control.h"
#include "monitorinfo/monitor_info.h"

namespace tw::netagent::task {

class TaskBase {
public:
  explicit TaskBase(std::string name) : name(std::move(name)) {}
  virtual ~TaskBase() = default;
  TaskBase(TaskBase const&) = delete;
  TaskBase& operator=(TaskBase const&) = delete;
  virtual bool execute() = 0;

  std::string name;
  std::atomic<bool> failed{false};
  int32_t status = 0;  // 1: the server dropped this PC's registration
};

// The cross-process short lock of one monitor for a scope; never waits.
class ShortMonitorLock {
public:
  ShortMonitorLock(std::string serial, std::string product) : serial(std::move(serial)), product(std::move(product)) {}
  ~ShortMonitorLock();
  ShortMonitorLock(ShortMonitorLock const&) = delete;
  ShortMonitorLock& operator=(ShortMonitorLock const&) = delete;
  bool tryLock();

  std::string const serial;
  std::string const product;
  bool locked = false;
};

class RegisterPCTask : public TaskBase {
public:
  RegisterPCTask() : TaskBase("RegisterPCTask") {}
  // False only when the server registered the PC and its code could not be
  // stored.
  bool execute() override;
};

class PCInfoTask : public TaskBase {
public:
  PCInfoTask() : TaskBase("PCInfoTask") {}
  bool execute() override;
};

class MonitorInfoTask : public TaskBase {
public:
  MonitorInfoTask(std::string serial, std::string product, bool detailed)
      : TaskBase("MonitorInfoTask"), serial(std::move(serial)), product(std::move(product)), detailed(detailed) {}
  bool execute() override;

  std::string const serial;
  std::string const product;
  bool const detailed;
};

class ClientReportTask : public TaskBase {
public:
  ClientReportTask() : TaskBase("ClientReportTask") {}
  bool execute() override;

  bool syncClock = true;
  uint32_t failureCount = 0;
};

class CommandSetATask : public TaskBase {
public:
  CommandSetATask(api::ClientReportResponse const& answer, MonitorKey reported)
      : TaskBase("CommandSetATask"), answer(answer), reported(std::move(reported)) {}
  bool execute() override;
  api::ClientReportResponse const& answer;
  MonitorKey const reported;  // the monitor whose report the set answered
};

class CommandSetBTask : public TaskBase {
public:
  CommandSetBTask(api::ClientReportResponse const& answer, MonitorKey reported)
      : TaskBase("CommandSetBTask"), answer(answer), reported(std::move(reported)) {}
  bool execute() override;
  // Runs every entry of the answer as a cancel; the results are not sent.
  void cancelAll();
  api::ClientReportResponse const& answer;
  MonitorKey const reported;  // the monitor whose report the set answered
};

// A command-set task for an answer that carries one (type CommandSetA or
// CommandSetB, with at least one entry); none otherwise.
std::unique_ptr<TaskBase> CreateCommandSetTask(api::ClientReportResponse const& answer, MonitorKey const& reported);
// A CommandSetB task for an answer of that type, entries or not.
std::unique_ptr<TaskBase> CreateCommandSetBTask(api::ClientReportResponse const& answer, MonitorKey const& reported);

class SubPollingTask : public TaskBase {
public:
  SubPollingTask();
  bool execute() override;

  void createProfilesForNewMonitors();
  void checkColorModes();
  void checkProfiles();
  void checkSignals();
  void onColorModeChanged(std::string const& serial, std::string const& product, int32_t index,
                          device::MonitorControlPtr control);

  uint32_t colorModeTicks;
  uint32_t profileTicks;
  uint32_t signalTicks;
  std::map<MonitorKey, int32_t, bool (*)(MonitorKey const&, MonitorKey const&)> lastColorModes{MonitorKeyLess};
  std::vector<MonitorKey> knownMonitors;
};

class MainPollingTask : public TaskBase {
public:
  MainPollingTask();
  bool execute() override;
  MonitorControlLock& monitorControlLock() { return *lock_; }

  bool registered = false;
  bool reloadFiles = true;
  std::atomic<bool> active{true};
  std::atomic<bool> busy{false};
  bool initialProcessPosted = false;
  uint32_t tickCount;
  ClientReportTask clientReport;
  SubPollingTask subPolling;

private:
  std::unique_ptr<MonitorControlLock> lock_;
};

// The monitor's information as the control layer's cache or the monitor
// holds it; a default document when neither can be read.
tw::MonitorInfo ReadMonitorInfo(device::MonitorControl* control);
std::string ColorModeCurveKind(tw::ColorModeSettingsObject const& entry);
bool IsColorDepthMatched(tw::ColorModeSettingsObject const& entry, uint32_t colorDepth);
bool IsEotfMatched(tw::ColorModeSettingsObject const& entry, int32_t eotf);

}  // namespace tw::netagent::task
