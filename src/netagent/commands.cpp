// The command framework, the monitor command pattern and the asset, upload,
// PC information and registration commands.
#include "netagent/api/commands.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>

#include "libmmc.h"
#include "monitorinfo/monitor_info.h"
#include "netagent/agent_records.h"
#include "netagent/api/command_pattern.h"
#include "netagent/detail_config.h"
#include "netagent/device/conversions.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "netagent/notifications.h"

namespace tw::netagent::api {

// Calls the member function only when the answer's type matches; a mismatch returns false, just as
// a failed operation may.
bool RunIfMatching(CommandBase& command, bool (CommandBase::*operation)()) {
  if (!command.matchesAnswer()) {
    GetLogStream().warning() << "<Command> No matching command type." << std::endl;
    return false;
  }
  return (command.*operation)();
}

// Works on the text and not on a parsed document, so whatever lies outside the element stays as it
// was. An element starting at 3 whose 4-character closing tag starts at 7 ends at 11, so 8
// characters are replaced.
std::string ReplaceElement(std::string const& text, std::string const& name, std::string const& replacement) {
  std::string result = text;
  std::string::size_type const begin = result.find("<" + name);
  if (begin == std::string::npos) return result;
  std::string const closing = "</" + name + ">";
  std::string::size_type end = result.find(closing, begin);
  if (end != std::string::npos) {
    end += closing.size();
  } else {
    // No closing tag means an element closed in itself; with neither ending, the rest of the text
    // is replaced.
    end = result.find("/>", begin);
    end = end == std::string::npos ? result.size() : end + 2;
  }
  result.replace(begin, end - begin, replacement);
  return result;
}

std::string PrintedElement(tw::DataObject const& object) {
  std::string text = object.toXMLString(false);
  // The line feed goes first and then a carriage return, so both CR LF and LF vanish and the
  // element fits into the middle of a document.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// ---------------------------------------------------------------- Pattern

std::string MonitorText(std::string const& format, data::RemoteCommand::Response const& entry) {
  // The product fills the first placeholder and the serial the second, as in TW24FL1(F1000001).
  return Poco::format(format, entry.MonitorProduct, entry.MonitorSerial);
}

// Turns a missing control into an exception. AssetInfoCommand calls it outside Guarded, so there
// the exception leaves execute and no report is made.
device::MonitorControlPtr RequireMonitorControl(data::RemoteCommand::Response const& entry) {
  device::MonitorControlPtr control = device::CreateMonitorControl(entry.MonitorSerial, entry.MonitorProduct);
  if (!control) throw Poco::NullPointerException("No monitor control for " + MonitorText("%s(%s)", entry));
  return control;
}

// Turns exceptions into a code: 0 for work that returns, the exception's own code for an
// MmErrorException, and kMmFailed for other standard exceptions, Poco's among them.
int32_t Guarded(std::function<void()> const& work) {
  try {
    work();
    return 0;
  } catch (MmErrorException const& e) {
    return int32_t(e.code());
  } catch (std::exception const&) {
    return kMmFailed;
  }
}

// Starts a record that counts as successful; FinishReport changes the status only on failure. The
// caller owns the record.
std::unique_ptr<data::RemoteCommand::Request> BeginReport(ResponseBase const& answer,
                                                          data::RemoteCommand::Response const& entry) {
  auto record = std::make_unique<data::RemoteCommand::Request>();
  record->assignCommand(entry, answer.received);
  record->status.set(0);
  return record;
}

void FinishReport(data::RemoteCommand::Request& record, data::RemoteCommand::Response const& entry, char const* tag,
                  int32_t code) {
  auto& log = GetLogStream();
  if (!IsMmSuccess(code)) {
    record.addInformation("MmError", code);
    record.status.set(kStatusFailed);
    // Starts at 0, so the monitor is also reported as off when the call leaves the value
    // unwritten.
    int32_t power = 0;
    MmCtrlGetPower(entry.MonitorSerial.c_str(), entry.MonitorProduct.c_str(), &power);
    if (power == 0) record.addInformation("TWNetError", kPowerOff);
    log.error() << tag << MonitorText("%s(%s) Command failed.", entry) << std::endl;
  } else {
    log.information() << tag << MonitorText("%s(%s) Command succeed.", entry) << std::endl;
  }
}

void PostOrLog(char const* tag, data::RemoteCommand::Response const& entry, char const* failure,
               std::function<Poco::Notification*()> const& make) {
  // The notification is built inside the try too, so a failure in make is logged like a failure to
  // post and stays here.
  try {
    PostNotification(make());
  } catch (std::exception const&) {
    GetLogStream().error() << tag << MonitorText(failure, entry) << std::endl;
  }
}

// ---------------------------------------------------------------- AssetInfo

bool AssetInfoCommand::execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) {
  char const* const tag = "<AssetInfo> ";
  // Nothing to do is known before the monitor is looked at.
  if (entry->MonitorProduct.empty() || !entry->AssetInfo.present) return false;
  device::MonitorControlPtr const control = RequireMonitorControl(*entry);
  std::string text;
  tw::MonitorInfo info;
  info.writeHlgSystemGamma = device::IsMonitorInfoFlagModel(entry->MonitorProduct);
  // text is filled here and read again after the lambda: if it is still empty, whether the load
  // failed or nothing was stored, the report says so.
  int32_t const code = Guarded([&] {
    TW_MM_CHECK(control->loadMonitorInfoModeData(text));
    if (text.empty()) return;
    tw::XMLDocument document;
    if (document.parse(text)) info.fromXML(document.rootElement());
    auto const& stored = info.assetInfo.value.assets;
    auto const& incoming = entry->AssetInfo.value.assets;
    bool same = true;
    for (size_t i = 0; i < stored.size(); ++i) same = same && stored[i].value == incoming[i].value;
    // Equal assets end the work with code 0: the command succeeds, but nothing is written and no
    // notification is posted.
    if (same) return;
    info.assetInfo.set(entry->AssetInfo.value);
    info.monitorConfiguration.value.colorModeSettings.value.leaveOutAbsent = true;
    // Printed even when only the element is spliced in below, so a document that cannot be printed
    // fails before anything is saved.
    std::string const full = info.toXMLString(true);
    if (full.empty()) throw Poco::Exception("Cannot create data xml.");
    // Without the element the whole document is written anew; with it only that element is
    // swapped, which leaves the rest of the stored text untouched.
    if (text.find("<AssetInfo") == std::string::npos) {
      TW_MM_CHECK(control->saveMonitorInfoModeData(full));
    } else {
      text = ReplaceElement(text, "AssetInfo", PrintedElement(entry->AssetInfo.value));
      TW_MM_CHECK(control->saveMonitorInfoModeData(text));
    }
    PostNotification(new MonitorInfoXMLChangeNotification(entry->MonitorSerial, entry->MonitorProduct));
    PostNotification(new AssetInfoChangeNotification(entry->MonitorSerial, entry->MonitorProduct,
                                                     entry->AssetInfo.value.toXMLString(true)));
  });
  auto record = BeginReport(*answer, *entry);
  FinishReport(*record, *entry, tag, code);
  // Comes after FinishReport because this status must replace the one set there.
  if (text.empty()) {
    record->addInformation("TWNetError", kNoDocument);
    record->status.set(kStatusNoDocument);
  }
  result = std::move(record);
  return true;
}

bool UploadMonitorInfoCommand::execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) {
  result = std::make_unique<data::RemoteCommand::Request>();
  result->assignCommand(*entry, answer->received);
  return true;
}

bool PCInfoCommand::execute(ResponseBase const* answer, data::RemoteCommand::Response const*) {
  auto const* report = dynamic_cast<ClientReportResponse const*>(answer);
  if (!report || report->result.value != 0) return false;
  uint32_t const interval = report->pcInfo.pollingInterval.value;
  // Zero keeps the interval in use and still counts as success.
  if (interval == 0) return true;
  // The setting is signed, so 3000000000 is cut to 2147483647 instead of turning negative.
  DetailConfig::instance().PollingInterval.set(int32_t(std::min<uint32_t>(interval, INT32_MAX)));
  return true;
}

bool RegisterPCCommand::execute() {
  auto const* registered = dynamic_cast<RegisterPCResponse const*>(answer);
  auto& log = GetLogStream();
  if (!registered || registered->result.value != 0) {
    log.error() << "<RegisterPC> Failed to register PC." << std::endl;
    return false;
  }
  if (registered->pcCode.value.empty()) {
    log.error() << "<RegisterPC> PC code is empty." << std::endl;
    return false;
  }
  PCConfig& pc = PCConfig::instance();
  pc.PCCode.set(registered->pcCode.value);
  // The connection code in use is saved with the PC code. Both are set in memory before the save
  // and stay set if it returns false.
  pc.ConnectionCode.set(ConnectionConfig::instance().ConnectionCode.value);
  return pc.save(DetailConfig::instance().ConfigFile.value);
}

// A missing entry or code counts as 0, and a code that a set does not handle becomes a
// NullCommand, so the result is never null. Set A handles only the status command, which the
// switch does not list.
std::unique_ptr<ClientReportCommand> MakeCommand(bool commandSetA, ResponseBase const* answer,
                                                 data::RemoteCommand::Response const* entry) {
  uint32_t const code = entry && entry->Command.present ? entry->Command.value : 0;
  if (commandSetA) {
    if (code == data::kCommandSelfCalibrationStatus) return std::make_unique<SelfCalibrationStatusCommand>(answer, entry);
    return std::make_unique<NullCommand>(answer, entry);
  }
  switch (code) {
    case data::kCommandCancel: return std::make_unique<CancelCommand>(answer, entry);
    case data::kCommandAssetInfo: return std::make_unique<AssetInfoCommand>(answer, entry);
    case data::kCommandUploadMonitorInfo: return std::make_unique<UploadMonitorInfoCommand>(answer, entry);
    case data::kCommandPreProcess: return std::make_unique<PreProcessCommand>(answer, entry);
    case data::kCommandPostProcess: return std::make_unique<PostProcessCommand>(answer, entry);
    default: return std::make_unique<NullCommand>(answer, entry);
  }
}

}  // namespace tw::netagent::api
