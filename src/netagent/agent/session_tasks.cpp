// Registration, PC information, the client-report cycle over the connected
// monitors and the monitor-information report of one monitor.
#include <Poco/File.h>
#include <Poco/URI.h>

#include <algorithm>

#include "agent/exchange.h"
#include "libmmc.h"
#include "mmlock/mmlock.h"
#include "netagent/agent_files.h"
#include "netagent/agent_records.h"
#include "netagent/client_session.h"
#include "netagent/detail_config.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "netagent/tasks.h"

namespace tw::netagent::task {
namespace {

// Sends requests to the server, checks that each answer names the expected command, and runs what
// the answer asks for. A report cycle exchanges PC information first, and only if that succeeds
// goes on to the connected monitors, each under its own short lock. Poco exceptions leave a step
// early and are caught and logged in the task's own execute. Callers therefore read failed and
// status, where 1 means a dropped registration, rather than the return value; registration uses
// both. The server address comes from ConnectionConfig at each send, so that record must be loaded
// first.
constexpr char kLockOwner[] = "Tintwise";
// The cast gives -2147483643, the form in which the signed result is compared.
constexpr int32_t kDroppedRegistration = int32_t(0x80000005u);
// Products the agent never reports on; none at present.
constexpr char const* kUnreportedProducts[] = {""};

std::string Monitor(std::string const& product, std::string const& serial) { return product + "(" + serial + ")"; }

bool Unreported(std::string const& product) {
  return !product.empty() &&
         std::find(std::begin(kUnreportedProducts), std::end(kUnreportedProducts), product) !=
             std::end(kUnreportedProducts);
}

}  // namespace

std::string SendToServer(api::RequestBase const& request) {
  return ClientSession::sendRequest(Poco::URI(ConnectionConfig::instance().URL.value), request);
}

// Call it before parsing an answer, since it throws when the command name differs. Carriage
// returns are dropped and connection codes masked in the logged copy only; the name is read from
// the untouched answer.
void CheckAnswerCommand(std::string const& answer, std::string const& expected) {
  std::string shown = answer;
  shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
  GetLogStream().debug() << "[Received XML data]\n" << api::MaskConnectionCodes(shown) << std::endl;
  std::string const name = api::ReadCommandName(answer);
  if (name != expected) throw Poco::Exception("Invalid command type received. <" + name + ">");
}

// Poco exceptions thrown without a message would log as nothing, so their display text, which
// includes the exception's name, stands in.
std::string FailureText(Poco::Exception const& e) { return e.message().empty() ? e.displayText() : e.message(); }

bool RunCommand(api::CommandBase& command) { return api::RunIfMatching(command, &api::CommandBase::execute); }

// The return value and failed say different things. False is kept for an answer with result 0 and
// a code whose command still failed; other failures caught here return true with failed set, so
// the caller can try again later.
bool RegisterPCTask::execute() {
  auto& log = GetLogStream();
  bool result = true;
  try {
    api::RegisterPCRequest request;
    std::string const answer = SendToServer(request);
    if (answer.empty()) throw Poco::Exception("Connection failed.");
    CheckAnswerCommand(answer, "RegisterPC");
    api::RegisterPCResponse response;
    response.parse(answer);
    api::RegisterPCCommand command(&response);
    if (RunCommand(command)) {
      log.information() << "<RegisterPC> Session succeed." << std::endl;
    } else {
      // With result 0, a code such as "PC-7" gives false, and an empty code gives true.
      if (response.result.value == 0) result = response.pcCode.value.empty();
      throw Poco::Exception("Failed to execute command.");
    }
  } catch (Poco::Exception const& e) {
    PCConfig& pc = PCConfig::instance();
    // Saved only when both codes are present, so a half-filled record is not written here.
    if (pc.PCCode.present && pc.ConnectionCode.present) pc.save(DetailConfig::instance().ConfigFile.value);
    log.error() << "<RegisterPC> " << FailureText(e) << std::endl;
    failed = true;
  }
  log.information() << "----------" << std::endl;
  return result;
}

// Returns true on every path that returns. status is reset here but failed is not, so the cycle
// uses a new object each time.
bool PCInfoTask::execute() {
  auto& log = GetLogStream();
  status = 0;
  try {
    api::ClientReportRequest request(api::kReportPCInfo, "", "");
    std::string const answer = SendToServer(request);
    if (answer.empty()) throw Poco::Exception("Connection failed.");
    CheckAnswerCommand(answer, "ClientReport");
    api::ClientReportResponse response;
    response.parse(answer);
    // Both conditions are needed: with another connection code the same result goes on to the
    // command like any other answer.
    if (response.result.value == kDroppedRegistration && PCConfig::instance().ConnectionCode.value == "network") {
      log.warning() << "<PCInfoTask> Config is deleted." << std::endl;
      // Always the agent folder's file: that is where registration keeps it.
      Poco::File(GetAgentDataFolder(false) + "/config.xml").remove();
      status = 1;
      return true;
    }
    api::PCInfoCommand command(&response);
    if (RunCommand(command)) return true;
    throw Poco::Exception("Failed to execute command.");
  } catch (Poco::Exception const& e) {
    log.error() << "<PCInfoTask> " << FailureText(e) << std::endl;
    failed = true;
  }
  return true;
}

bool ShortMonitorLock::tryLock() {
  int32_t const code = MMLShortProcLock(kLockOwner, product.c_str(), serial.c_str(), 0);
  // Remembered for the destructor, which must unlock only what this object locked.
  locked = IsMmSuccess(code);
  if (!locked) GetLogStream().warning() << Monitor(product, serial) << " Lock failed." << std::endl;
  return locked;
}

ShortMonitorLock::~ShortMonitorLock() {
  if (!locked) return;
  if (!IsMmSuccess(MMLShortProcUnlock(kLockOwner, product.c_str(), serial.c_str())))
    GetLogStream().warning() << Monitor(product, serial) << " Unlock failed." << std::endl;
}

// failed and status describe this cycle alone and are reset, while failureCount and syncClock
// carry over from one cycle to the next. The same object must therefore be kept between cycles.
bool ClientReportTask::execute() {
  auto& log = GetLogStream();
  failed = false;
  status = 0;
  try {
    PCInfoTask pcInfo;
    pcInfo.execute();
    if (pcInfo.status == 1) {
      status = 1;
      return true;
    }
    if (pcInfo.failed) throw Poco::Exception("PCInfo Session failed.");
    log.information() << "<PCInfo> Session succeed." << std::endl;
    bool allGood = true;
    for (auto const& [serial, product] :
         device::GetConnectedMonitors(DetailConfig::instance().EnableMonitorManagement.value)) {
      // Lives for one pass of the loop, so the monitor is unlocked before the next one is tried,
      // also after an exception.
      ShortMonitorLock lock(serial, product);
      // Leaves allGood as it is: a monitor locked elsewhere does not count as a failure.
      if (!lock.tryLock()) continue;
      try {
        device::MonitorControlPtr control = device::CreateMonitorControl(serial, product);
        if (Unreported(product)) control.reset();
        log.information() << "<MonitorInfo> " << Monitor(product, serial) << " Session start." << std::endl;
        if (!control) throw Poco::Exception("");
        bool running = false;
        if (!IsMmSuccess(control->getSelfCalibrationState(running))) throw Poco::Exception("Failed to get status.");
        // Code 1 marks a state that will pass, not an error, and the handler below logs it as
        // information.
        if (running) throw Poco::Exception("SelfCalibration is running.", 1);
        int32_t const cleaning = control->isPixelCleaningRunning(running);
        // A monitor without this function is no failure, and the value of running is then not
        // looked at.
        if (cleaning != kMmUnsupported) {
          if (!IsMmSuccess(cleaning)) throw Poco::Exception("Failed to get Pixel Cleaning status.");
          if (running) throw Poco::Exception("Pixel Cleaning is running.", 1);
        }
        int32_t power = 0;
        if (!IsMmSuccess(MmCtrlGetPower(serial.c_str(), product.c_str(), &power)))
          throw Poco::Exception("Failed to get power status.");
        if (power == 0) throw Poco::Exception("Power is off.", 1);
        // The clock is set before the report is collected; the same flag makes that report a
        // detailed one.
        if (syncClock) control->setSelfCalibrationClock();
        MonitorInfoTask report(serial, product, syncClock);
        report.execute();
        if (report.failed) throw Poco::Exception("Session failed.");
        log.information() << "<MonitorInfo> " << Monitor(product, serial) << " Session succeed." << std::endl;
      } catch (Poco::Exception const& e) {
        std::string const line = "<ClientReport> " + Monitor(product, serial) + " " + FailureText(e);
        if (e.code() == 1)
          log.information() << line << std::endl;
        else
          log.error() << line << std::endl;
        // Applies to code 1 as well, so a monitor that is merely off also keeps clock
        // synchronisation going.
        allGood = false;
      }
    }
    if (allGood) {
      failureCount = 0;
      // For four failed cycles in a row the count goes 1, 2, 3 and then back to 0, and
      // synchronisation pauses after the fourth. A monitor that stays off thus does not keep it on
      // without a break.
      syncClock = false;
    } else if (++failureCount < 4) {
      syncClock = true;
    } else {
      failureCount = 0;
      syncClock = false;
    }
    log.information() << "----------" << std::endl;
  } catch (Poco::Exception const& e) {
    // A cycle that ended early has no closing line.
    log.error() << "<ClientReport> " << FailureText(e) << std::endl;
    failed = true;
  }
  return true;
}

bool MonitorInfoTask::execute() {
  try {
    api::ClientReportRequest request(detailed ? api::kReportDetailMonitorInfo : api::kReportSimpleMonitorInfo, serial,
                                     product);
    // Nothing is sent when the monitor's data cannot be collected.
    if (!IsMmSuccess(request.collectMonitorInfo())) throw Poco::Exception("Cannot get monitor info.");
    std::string const answer = SendToServer(request);
    CheckAnswerCommand(answer, "ClientReport");
    api::ClientReportResponse response;
    response.parse(answer);
    // A null task is a normal outcome: there is nothing to run and the report counts as
    // successful.
    if (auto commandSet = CreateCommandSetTask(response, {serial, product})) {
      commandSet->execute();
      // A failed command set fails the whole report, although the server has already received it.
      if (commandSet->failed) throw Poco::Exception("Failed to run task. <" + commandSet->name + ">");
    }
  } catch (Poco::Exception const& e) {
    GetLogStream().error() << "<MonitorInfoTask> " << FailureText(e) << std::endl;
    failed = true;
  }
  return true;
}

}  // namespace tw::netagent::task
