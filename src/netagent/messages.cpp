/*
 * Builds the XML text of three requests to the server and reads the Value part of their answers.
 * Each toXML hands its elements to printReport, which wraps them in the common frame; a Poco
 * exception on the way is logged and turns into an empty string. A client report takes two steps:
 * collectMonitorInfo reads the device into the monitor record, then toXML prints what the record
 * holds. Both choose their parts by the same report type, so their conditions have to stay in
 * step.
 */
#include "netagent/api/messages.h"

#include <Poco/Exception.h>

#include "libmmc.h"
#include "libmmc_calibration.h"
#include "netagent/agent_files.h"
#include "netagent/client_session.h"
#include "netagent/device/conversions.h"
#include "netagent/device/monitor_control.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "productcommon/twcommon.h"

namespace tw::netagent::api {

namespace {

// The document frame: "Report" with its version, the request's elements,
// "Updated" last, printed with the declaration.
template <class Fill>
std::string printReport(RequestBase const& request, char const* type, Fill fill) {
  tw::XMLDocument document;
  tw::XMLElement const root = document.addChildElement("Report");
  root.setAttribute("Version", tw::ToString(request.version.value));
  // A null type leaves the attribute off; only ClientReport passes one.
  if (type) root.setAttribute("Type", type);
  fill(root);
  AppendUpdated(root);
  return document.toString(true);
}

// Runs after a failed build too, and then logs an empty body. Connection codes are masked because
// the text goes to the log file readers as a whole.
void logRequest(std::string const& xml) {
  GetLogStream().debug() << "[Request XML data]\n" << MaskConnectionCodes(xml) << std::endl;
}

}  // namespace

// A number without a name is printed in decimal, so 9 gives "9" rather than an error.
std::string ReportTypeText(int32_t type) {
  switch (type) {
    case kReportPCInfo: return "PCInfo";
    case kReportSimpleMonitorInfo: return "SimpleMonitorInfo";
    case kReportDetailMonitorInfo: return "DetailMonitorInfo";
    case kReportCommandSetA: return "CommandSetA";
    case kReportCommandSetB: return "CommandSetB";
    default: return tw::ToString(type);
  }
}

std::string RegisterPCRequest::toXML() const {
  std::string xml;
  try {
    xml = printReport(*this, nullptr, [](tw::XMLElement const& root) { data::PCInfo().write(root, true, false); });
  } catch (Poco::Exception const& e) {
    GetLogStream().error() << "<RegisterPCRequest> " << e.message() << std::endl;
    // An empty text is the only sign of failure the caller gets. Exceptions other than Poco's pass
    // through.
    xml.clear();
  }
  logRequest(xml);
  return xml;
}

ClientReportRequest::ClientReportRequest(int32_t type, std::string const& serial, std::string const& product)
    : RequestBase("ClientReport") {
  reportType.set(type);
  // Set even for an empty serial or product; toXML tests the two strings itself before it writes a
  // Monitor element.
  monitorPresent = true;
  monitor.serial.set(serial);
  monitor.product.set(product);
}

std::string ClientReportRequest::toXML() const {
  std::string xml;
  try {
    std::string const type = ReportTypeText(reportType.value);
    xml = printReport(*this, type.c_str(), [&](tw::XMLElement const& root) {
      int32_t const kind = reportType.value;
      data::PCInfo().write(root, false, kind == kReportCommandSetA);
      if (monitorPresent && !monitor.serial.value.empty() && !monitor.product.value.empty()) {
        // Settled from the product at print time, overwriting what the record held.
        monitor.writeHlgSystemGamma = device::IsMonitorInfoFlagModel(monitor.product.value);
        bool const settings = kind == kReportDetailMonitorInfo || kind == kReportCommandSetB;
        // Settings imply firmware, but not the other way round. SimpleMonitorInfo gets firmware
        // alone, CommandSetA neither, and PCInfo is cut down to serial and product by the flag
        // passed first below.
        bool const firmware = kind == kReportSimpleMonitorInfo || settings;
        monitor.write(root, kind == kReportPCInfo, settings, firmware);
      }
    });
  } catch (Poco::Exception const& e) {
    GetLogStream().error() << "<ClientReportRequest> " << e.message() << std::endl;
    xml.clear();
  }
  logRequest(xml);
  return xml;
}

int32_t ClientReportRequest::collectMonitorInfo() {
  int32_t const kind = reportType.value;
  // PCInfo and unknown types need nothing from the device and count as success. The range test
  // relies on the kinds between these two being numbered without a gap, 1 to 4.
  if (kind < kReportSimpleMonitorInfo || kind > kReportCommandSetB) return 0;
  std::string const& serial = monitor.serial.value;
  std::string const& product = monitor.product.value;
  device::MonitorControlPtr const control = device::CreateMonitorControl(serial, product);
  if (!control) return kMmInvalidArgument;

  MmCtrlUsageTime usage{};
  int32_t rc = MmCtrlGetUsageTime(serial.c_str(), product.c_str(), &usage);
  TW_MM_CHECK(rc);
  // An unknown usage time is reported as 0 hours.
  monitor.currentUsageTime.set(rc == kMmUnknown ? 0u : uint32_t(usage.hours));

  int32_t mode = 0;
  TW_MM_CHECK(control->getColorMode(mode));
  monitor.currentColorMode.set(uint32_t(mode));

  // These two conditions mirror firmware and settings in toXML. A kind added there alone would
  // print fields that were not read here.
  if (kind == kReportSimpleMonitorInfo || kind == kReportDetailMonitorInfo || kind == kReportCommandSetB)
    TW_MM_CHECK(control->readFirmwareVersions(monitor));
  if (kind == kReportDetailMonitorInfo || kind == kReportCommandSetB) {
    TW_MM_CHECK(control->readMonitorSettings(monitor));
    uint32_t width = 0, height = 0;
    if (tw::GetMonitorResolution(serial.c_str(), product.c_str(), &width, &height) == 0) width = height = 0;
    monitor.screenWidth.set(width);
    monitor.screenHeight.set(height);
    TW_MM_CHECK(control->readInputPorts(monitor));
    std::string stored;
    TW_MM_CHECK(control->loadMonitorInfoModeData(stored));
    if (!stored.empty()) {
      tw::XMLDocument check;
      // Text that does not parse is replaced by an empty store on the monitor. The record still
      // receives the bad text, for which Monitor::write prints an empty MonitorStore.
      if (!check.parse(stored)) TW_MM_CHECK(control->saveMonitorInfoModeData(std::string()));
    }
    monitor.monitorStore.set(stored);
    // Lowered before the read and raised after it, so an earlier result is not taken for current
    // if the read is cut short.
    monitor.selfCalibrationResult.present = false;
    TW_MM_CHECK(control->readSelfCalibrationResult(monitor.selfCalibrationResult.value));
    monitor.selfCalibrationResult.present = true;
  }
  return 0;
}

CheckConnectabilityRequest::CheckConnectabilityRequest(std::string code, std::shared_ptr<ClientSession> s)
    : RequestBase("CheckConnectability"), connectionCode(std::move(code)), session(std::move(s)) {}

CheckConnectabilityRequest::~CheckConnectabilityRequest() = default;

// Uses the code given to the constructor, not the configured one, and does not log the request
// text.
std::string CheckConnectabilityRequest::toXML() const {
  try {
    return printReport(*this, nullptr, [&](tw::XMLElement const& root) {
      root.addChildElement("PCInfo").addChildElement("ConnectionCode", connectionCode);
    });
  } catch (Poco::Exception const& e) {
    GetLogStream().error() << WithThreadIdPrefix("<CheckConnectability> " + e.message(), false) << std::endl;
  }
  return {};
}

bool RegisterPCResponse::readValue(tw::XMLElement const& value) {
  std::string code;
  // Cleared first so that a reused object cannot pass off an old code. Without a PCCode the answer
  // counts as unreadable.
  pcCode.present = false;
  if (value.getChildText("PCCode", code)) pcCode.set(code);
  return pcCode.present;
}

bool ClientReportResponse::readHeader(tw::XMLElement const& root) {
  // The base result is dropped, so missing header elements do not fail the parse.
  ResponseBase::readHeader(root);
  std::string type;
  root.getAttribute("Type", type);
  // The match is exact, and the monitor info types also end up as kOther.
  int32_t kind = kOther;
  if (type == "PCInfo") kind = kPCInfo;
  else if (type == "CommandSetA") kind = kCommandSetA;
  else if (type == "CommandSetB") kind = kCommandSetB;
  responseType.set(kind);
  return true;
}

bool ClientReportResponse::readValue(tw::XMLElement const& value) {
  tw::XMLElement const info = value.firstChildElement("PCInfo");
  // Both parts are optional. A false flag means absent or unreadable, and the answer is accepted
  // either way.
  pcInfoRead = info ? pcInfo.fromXML(info) : false;
  tw::XMLElement const commands = value.firstChildElement("RemoteCommand");
  remoteCommandRead = commands ? remoteCommand.fromXML(commands) : false;
  return true;
}

bool CheckConnectabilityResponse::readValue(tw::XMLElement const& value) {
  tw::XMLElement const e = value.firstChildElement("Connectability");
  // Without the element the text keeps its value, empty in a fresh object.
  if (e) e.getText(connectability);
  return true;
}

}  // namespace tw::netagent::api
