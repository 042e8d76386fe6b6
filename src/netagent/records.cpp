/*
 * Gathers facts about the PC and converts the agent's records between XML and memory. Incoming
 * commands are read by RemoteCommand::fromXML, which sorts them by priority, and finished ones are
 * printed from its results list. Monitor::write prints a monitor's identity, then its state and
 * settings as asked, and ends with those command results. The writers create their own element
 * below the given parent and hand it back, empty if it could not be created. The source of the PC
 * facts is shared state behind a mutex, so a test can replace it.
 */
#include "netagent/data/records.h"

#include <sys/utsname.h>

#include <Poco/Net/IPAddress.h>
#include <Poco/Net/NetworkInterface.h>

#include <algorithm>
#include <mutex>

#include "monitorinfo/monitor_info.h"
#include "netagent/agent_records.h"
#include "netagent/clock.h"
#include "netagent/date_time.h"
#include "netagent/detail_config.h"
#include "sightsys/sightsys.h"

namespace tw::netagent::data {

namespace {

// Guards factsSource, the replaceable source of the PC facts.
std::mutex factsMutex;
std::function<PCFacts()> factsSource;

// Building a std::string from a null pointer is undefined, so a null from the system library
// becomes an empty string here.
std::string text(char const* value) { return value ? std::string(value) : std::string(); }

// Walks the IP interfaces that are up and passes over those with no address or whose first address
// is a wildcard or loopback one. A Poco error while listing them is swallowed, so the caller gets
// "Unknown" rather than an exception.
std::string firstIPv4InterfaceAddress() {
  try {
    for (auto const& nic : Poco::Net::NetworkInterface::list(true, true)) {
      auto const& addresses = nic.addressList();
      if (addresses.empty()) continue;
      Poco::Net::IPAddress const& first = addresses.front().get<Poco::Net::NetworkInterface::IP_ADDRESS>();
      if (first.isWildcard() || first.isLoopback()) continue;
      bool const hasV4 = std::any_of(addresses.begin(), addresses.end(), [](auto const& entry) {
        return entry.template get<Poco::Net::NetworkInterface::IP_ADDRESS>().family() ==
               Poco::Net::IPAddress::IPv4;
      });
      if (hasV4) return first.toString();
    }
  } catch (Poco::Exception const&) {
  }
  return "Unknown";
}

// Lower numbers sort first, so asset info (200) comes ahead of a cancel (211), and a pre-process
// (210) ahead of a post-process (212). A command without a case gets 0 and goes before all of
// these.
uint32_t priorityOf(RemoteCommand::Response const& r) {
  switch (r.Command.value) {
    case kCommandSelfCalibrationStatus: return 110;
    case kCommandAssetInfo: return 200;
    case kCommandUploadMonitorInfo: return 201;
    case kCommandPreProcess: return 210;
    case kCommandCancel: return 211;
    case kCommandPostProcess: return 212;
    default: return 0;
  }
}

// The text is formatted as local time, so the offset in minutes travels with it as an attribute.
void addDate(tw::XMLElement const& parent, char const* name, Poco::DateTime const& utc) {
  tw::XMLElement const e = parent.addChildElement(name, FormatAsLocal(utc));
  e.setAttribute("TimezoneOffset", tw::ToString(int32_t(StandardUtcOffsetMinutes())));
}

}  // namespace

PCFacts GatherPCFacts() {
  {
    // The lock is held while the replacement source runs. That source must not call GatherPCFacts
    // or SetPCFactsForTesting itself, since std::mutex is not recursive and the thread would block
    // on itself. The inner scope releases the lock before the real facts are gathered.
    std::lock_guard lock(factsMutex);
    if (factsSource) return factsSource();
  }
  PCFacts facts;
  struct utsname u {};
  // If uname fails the name stays empty and the other facts are still collected.
  if (::uname(&u) == 0) facts.name = u.nodename;
  facts.osName = text(SgSysGetOSNameShort());
  facts.osVersion = text(SgSysGetOSName());  // already UTF-8 here
  facts.cpuArchitecture = text(SgSysGetCPUArchitectureName());
  facts.ipAddress = firstIPv4InterfaceAddress();
  facts.language = text(SgSysEnumLocaleLanguage(0));
  return facts;
}

// Passing an empty function restores the real facts, because GatherPCFacts tests the source before
// it calls it.
void SetPCFactsForTesting(std::function<PCFacts()> source) {
  std::lock_guard lock(factsMutex);
  factsSource = std::move(source);
}

// ---------------------------------------------------------------- PCInfo

bool PCInfo::fromXML(tw::XMLElement const& element) {
  std::string value;
  // Reset first, so an interval from an earlier answer does not survive when the element is
  // missing or empty. Neither case counts as a failure.
  pollingInterval.present = false;
  if (element.getChildText("PollingInterval", value) && !value.empty()) pollingInterval.set(tw::ToUInt(value));
  return true;
}

// Writes one of three forms: the two codes alone, the full facts for a registration, or the full
// facts for an ordinary report. The registration form differs from the ordinary one in when it
// includes PCCode.
tw::XMLElement PCInfo::write(tw::XMLNode const& parent, bool forRegistration, bool codesOnly) const {
  tw::XMLElement const e = tw::CreateChildElement("PCInfo", parent);
  if (!e) return e;
  PCConfig const& pc = PCConfig::instance();
  ConnectionConfig const& connection = ConnectionConfig::instance();
  if (codesOnly) {
    e.addChildElement("PCCode", pc.PCCode.value);
    e.addChildElement("ConnectionCode", connection.ConnectionCode.value);
  } else {
    PCFacts const facts = GatherPCFacts();
    e.addChildElement("Name", facts.name);
    e.addChildElement("OSName", facts.osName);
    e.addChildElement("OSVersion", facts.osVersion);
    e.addChildElement("CPUArchitecture", facts.cpuArchitecture);
    e.addChildElement("ConnectionCode", connection.ConnectionCode.value);
    if (forRegistration) {
      // A registration sends the PC code only if it was stored together with a different
      // connection code. Stored "A" and current "B" sends it; "A" and "A", or no stored connection
      // code, leaves it out.
      if (pc.ConnectionCode.present && pc.ConnectionCode.value != connection.ConnectionCode.value && pc.PCCode.present)
        e.addChildElement("PCCode", pc.PCCode.value);
    } else {
      e.addChildElement("PCCode", pc.PCCode.value);
    }
    e.addChildElement("IPAddress", facts.ipAddress);
    e.addChildElement("MACAddress", "Unknown");
    e.addChildElement("TimezoneOffset", int32_t(StandardUtcOffsetMinutes()));
    e.addChildElement("Language", facts.language);
  }
  // The client fields go into all three forms, the short one with just the codes included.
  DetailConfig const& config = DetailConfig::instance();
  e.addChildElement("ClientSoftware", config.Application.value);
  e.addChildElement("ClientVersion", config.ApplicationVersion.value);
  e.addChildElement("NetAgentVersion", kNetAgentVersion);
  return e;
}

// ---------------------------------------------------------------- Self-calibration result

tw::XMLElement SelfCalibrationResult::toXML(tw::XMLNode const& parent) const {
  tw::XMLElement const e = tw::CreateChildElement("SelfCalibrationResult", parent);
  if (!e) return e;
  for (auto const& entry : entries) {
    // A standard-mode entry has no index, target or measurement to report, so those are printed
    // for colour modes alone.
    if (entry.standardMode) {
      tw::XMLElement const s = e.addChildElement("StandardMode");
      s.addChildElement("Availability", entry.availability);
      s.addChildElement("Date", entry.date);
      s.addChildElement("UsageTime", entry.usageTime);
      s.addChildElement("ResultCode", entry.resultCode);
    } else {
      tw::XMLElement const c = e.addChildElement("ColorMode");
      c.addChildElement("Index", entry.index);
      c.addChildElement("Availability", entry.availability);
      c.addChildElement("TargetID", entry.targetId);
      c.addChildElement("Date", entry.date);
      c.addChildElement("UsageTime", entry.usageTime);
      c.addChildElement("ResultCode", entry.resultCode);
      entry.measurement.toXML(c);
    }
  }
  return e;
}

// ---------------------------------------------------------------- Remote commands

RemoteCommand::Response::Response() : ForceExecutionDate(AgentNow()) {}

RemoteCommand::Request::Request() {
  // Read once, so both dates start out equal. They carry a value but are not marked as present;
  // toXML prints the value without looking at that mark.
  Poco::DateTime const now(AgentNow());
  clientSendDate = {now, false};
  completionDate = {now, false};
}

// Copies the command number and remote ID that identify the request in the report. The completion
// date is the moment of this call, so it belongs after the command's work has been done.
void RemoteCommand::Request::assignCommand(Response const& received, Poco::DateTime const& sent) {
  command.set(received.Command.value);
  remoteIdCode.set(received.RemoteIDCode.value);
  clientSendDate.set(sent);
  completionDate.set(Poco::DateTime(AgentNow()));
}

void RemoteCommand::Request::addInformation(std::string const& type, int32_t code) {
  information.emplace_back(type, tw::ToString(code));
}

bool CompareCommandPriority(RemoteCommand::Response const& a, RemoteCommand::Response const& b) {
  // Strictly less, as sorting requires: two commands of equal priority both compare as false.
  return priorityOf(a) < priorityOf(b);
}

bool RemoteCommand::fromXML(tw::XMLElement const& element) {
  // Serial and product stand once on the parent element. They are copied into every response, so
  // each can be executed without looking back at its siblings.
  std::string serial, product;
  element.getChildText("MonitorSerial", serial);
  element.getChildText("MonitorProduct", product);
  for (tw::XMLElement const& record : element.childElements("Record")) {
    auto received = std::make_unique<Response>();
    received->MonitorSerial = serial;
    received->MonitorProduct = product;
    std::string value;
    if (record.getChildText("Command", value) && !value.empty()) received->Command.set(tw::ToUInt(value));
    record.getChildText("RemoteIDCode", received->RemoteIDCode);
    // The same string serves several children, so it is emptied between them; otherwise text left
    // from the last one could be taken for the next.
    value.clear();
    if (record.getChildText("ReflectTiming", value) && !value.empty()) received->ReflectTiming.set(tw::ToUInt(value));
    value.clear();
    if (record.getChildText("ForceExecutionDate", value)) {
      Poco::DateTime date;
      // A date that cannot be parsed leaves the time set by the constructor and the presence flag
      // unset, so the record itself is still accepted.
      if (ParseSortableDateTime(value, date)) {
        received->ForceExecutionDate = date;
        received->ForceExecutionDatePresent = true;
      }
    }
    received->MonitorConfiguration.present =
        received->MonitorConfiguration.value.fromXML(record.firstChildElement("MonitorConfiguration"));
    received->AssetInfo.present = received->AssetInfo.value.fromXML(record.firstChildElement("AssetInfo"));
    commands.push_back(std::move(received));
  }
  // The stable sort keeps commands of equal priority in their order of arrival. Two asset-info
  // records followed by a status query come out as the query, then the two records as they were
  // sent. It covers the whole list, including commands from an earlier call.
  std::stable_sort(commands.begin(), commands.end(),
                   [](auto const& a, auto const& b) { return CompareCommandPriority(*a, *b); });
  return true;
}

tw::XMLElement RemoteCommand::toXML(tw::XMLNode const& parent) const {
  // Without results no element is created at all, so a report does not carry an empty
  // RemoteCommand.
  if (results.empty()) return {};
  tw::XMLElement const e = tw::CreateChildElement("RemoteCommand", parent);
  if (!e) return e;
  for (auto const& result : results) {
    tw::XMLElement const record = e.addChildElement("Record");
    record.addChildElement("Command", result->command.value);
    record.addChildElement("RemoteIDCode", result->remoteIdCode);
    addDate(record, "ClientSendDate", result->clientSendDate.value);
    addDate(record, "CompletionDate", result->completionDate.value);
    record.addChildElement("CommandResult", uint32_t(result->status.value));
    for (auto const& [type, value] : result->information)
      record.addChildElement("Information", value).setAttribute("Type", type);
    if (result->selfCalibrationResult.present) result->selfCalibrationResult.value.toXML(record);
  }
  return e;
}

// The pointers still belong to results. They become invalid once the matching entries are removed
// or the RemoteCommand is destroyed.
std::vector<RemoteCommand::Request*> RemoteCommand::findResults(uint32_t command) const {
  std::vector<Request*> found;
  for (auto const& result : results)
    if (result->command.value == command) found.push_back(result.get());
  return found;
}

// ---------------------------------------------------------------- Monitor

tw::XMLElement Monitor::write(tw::XMLNode const& parent, bool identityOnly, bool withSettings, bool withFirmware) const {
  tw::XMLElement const e = tw::CreateChildElement("Monitor", parent);
  if (!e) return e;
  e.addChildElement("MonitorSerial", serial);
  e.addChildElement("MonitorProduct", product);
  // The short form ends here, so it leaves out the remote command results as well.
  if (identityOnly) return e;
  e.addChildElement("CurrentUsageTime", currentUsageTime);
  e.addChildElement("CurrentColorMode", currentColorMode);
  if (withFirmware) {
    tw::XMLElement const f = e.addChildElement("FirmwareVersion");
    f.addChildElement("System", systemVersion.value);
    f.addChildElement("Controller", controllerVersion.value);
    f.addChildElement("DP", dpVersion.value);
  }
  if (withSettings) {
    e.addChildElement("EVNPriority", evnPriority.value);
    e.addChildElement("RangeExtension", rangeExtension.value);
    e.addChildElement("SuperWhite", superWhite.value);
    e.addChildElement("KeyLock", keyLock.value);
    // A value of -1 stands for no setting and is left out, here and for the panel correction
    // notification below.
    if (offModeTimer.value != -1) e.addChildElement("OffModeTimer", offModeTimer.value);
    if (panelCorrectionLimitNotification.value != -1)
      e.addChildElement("PanelCorrectionLimitNotification", panelCorrectionLimitNotification.value);
    tw::XMLElement const r = e.addChildElement("ScreenResolution");
    r.addChildElement("Width", screenWidth.value);
    r.addChildElement("Height", screenHeight.value);
    tw::XMLElement const ports = e.addChildElement("InputPort");
    // The Id is the port's zero-based position in the list, so reordering inputPorts changes the
    // reported numbers.
    for (size_t i = 0; i < inputPorts.size(); ++i)
      ports.addChildElement("Port", inputPorts[i]).setAttribute("Id", tw::ToString(uint32_t(i)));
    tw::XMLElement const store = e.addChildElement("MonitorStore");
    if (!monitorStore.value.empty()) {
      // Parsed once in a scratch document to test it. Text that is not well-formed leaves an empty
      // MonitorStore element and the rest of the report intact.
      tw::XMLDocument check;
      if (check.parse(monitorStore.value)) {
        tw::MonitorInfo info;
        info.fromXMLString(monitorStore.value);
        // Has to be set before toXML, which prints according to the flag of the object being
        // written.
        info.writeHlgSystemGamma = writeHlgSystemGamma;
        info.toXML(store);
      }
    }
    selfCalibrationResult.value.toXML(e);
  }
  // Independent of the settings and firmware flags, so command results are reported even in a
  // plain state report.
  remoteCommand.toXML(e);
  return e;
}

}  // namespace tw::netagent::data
