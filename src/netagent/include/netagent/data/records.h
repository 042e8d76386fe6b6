// The records that travel in the agent's messages: the PC information, one
// monitor's report, the remote commands of an answer with the results sent
// back, and the monitor's self-calibration results. They write no version
// attributes; their readers do not check element names. The monitor-control
// classes fill the monitor record and the self-calibration results.
#pragma once

#include <Poco/DateTime.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "monitorinfo/asset_info.h"
#include "monitorinfo/data_object.h"
#include "monitorinfo/measurement_data.h"
#include "monitorinfo/monitor_configuration.h"
#include "monitorinfo/xml.h"

namespace tw::netagent::data {

// Remote-command codes.
inline constexpr uint32_t kCommandCancel = 1;
inline constexpr uint32_t kCommandAssetInfo = 2;
inline constexpr uint32_t kCommandUploadMonitorInfo = 3;
inline constexpr uint32_t kCommandSelfCalibrationStatus = 4;
inline constexpr uint32_t kCommandPreProcess = 5;
inline constexpr uint32_t kCommandPostProcess = 6;

// The facts of the PC that its information element shows.
struct PCFacts {
  std::string name, osName, osVersion, cpuArchitecture, ipAddress, language;
};
// Gathered from the system now (IP address from the interface list,
// "Unknown" without one).
PCFacts GatherPCFacts();
// Tests replace the gathering; an empty function restores it.
void SetPCFactsForTesting(std::function<PCFacts()> source);

inline constexpr char kNetAgentVersion[] = "1.2.10.1";

class PCInfo : public tw::DataObject {
public:
  PCInfo() : DataObject(1, 0) {}
  // Reads "PollingInterval"; always true.
  bool fromXML(tw::XMLElement const& element) override;
  tw::XMLElement toXML(tw::XMLNode const& parent) const override { return write(parent, true, false); }
  tw::XMLElement write(tw::XMLNode const& parent, bool forRegistration, bool codesOnly) const;

  tw::Optional<uint32_t> pollingInterval;
};

struct SelfCalibrationResultObject {
  bool standardMode = false;
  int32_t index = 0;
  int32_t availability = 0;
  int32_t targetId = 0;
  std::string date;
  int32_t usageTime = 0;
  int32_t resultCode = 0;
  tw::MeasurementData measurement;
};

class SelfCalibrationResult : public tw::DataArrayObject<SelfCalibrationResultObject> {
public:
  SelfCalibrationResult() : DataArrayObject(1, 0) {}
  bool fromXML(tw::XMLElement const&) override { return false; }
  tw::XMLElement toXML(tw::XMLNode const& parent) const override;
};

class RemoteCommand : public tw::DataObject {
public:
  // A command the server sent for one monitor.
  struct Response {
    Response();
    virtual ~Response() = default;
    std::string MonitorSerial;
    std::string MonitorProduct;
    tw::Optional<uint32_t> Command;
    tw::Optional<std::string> RemoteIDCode;
    tw::Optional<uint32_t> ReflectTiming;
    // The UTC time the record was built when the element is missing or bad.
    Poco::DateTime ForceExecutionDate;
    bool ForceExecutionDatePresent = false;
    tw::Optional<tw::MonitorConfiguration> MonitorConfiguration;
    tw::Optional<tw::AssetInfo> AssetInfo;
  };

  // The result of one executed command, sent back.
  struct Request {
    Request();
    virtual ~Request() = default;
    // Code, RemoteIDCode (empty when the command had none) and the dates.
    void assignCommand(Response const& command, Poco::DateTime const& clientSendDate);
    void addInformation(std::string const& type, int32_t code);

    tw::Optional<uint32_t> command;
    tw::Optional<int32_t> status;
    tw::Optional<std::string> remoteIdCode;
    tw::Optional<Poco::DateTime> clientSendDate;
    tw::Optional<Poco::DateTime> completionDate;
    std::vector<std::pair<std::string, std::string>> information;  // (type, value)
    tw::Optional<SelfCalibrationResult> selfCalibrationResult;
  };

  RemoteCommand() : DataObject(1, 0) {}
  RemoteCommand(RemoteCommand const&) = delete;
  RemoteCommand& operator=(RemoteCommand const&) = delete;

  // Appends the element's "Record"s and sorts by priority; always true.
  bool fromXML(tw::XMLElement const& element) override;
  // The results; nothing (an empty handle) when there are none.
  tw::XMLElement toXML(tw::XMLNode const& parent) const override;
  std::vector<Request*> findResults(uint32_t command) const;

  std::vector<std::unique_ptr<Request>> results;
  std::vector<std::unique_ptr<Response>> commands;
};

// Orders commands: unknown codes, status, asset information, upload,
// pre-process, cancel, post-process.
bool CompareCommandPriority(RemoteCommand::Response const& a, RemoteCommand::Response const& b);

class Monitor : public tw::DataObject {
public:
  Monitor() : DataObject(1, 0) {}
  bool fromXML(tw::XMLElement const&) override { return false; }
  tw::XMLElement toXML(tw::XMLNode const& parent) const override { return write(parent, true, false, false); }
  tw::XMLElement write(tw::XMLNode const& parent, bool identityOnly, bool withSettings, bool withFirmware) const;

  tw::Optional<std::string> serial;
  tw::Optional<std::string> product;
  tw::Optional<uint32_t> currentUsageTime;
  tw::Optional<uint32_t> currentColorMode;
  tw::Optional<std::string> systemVersion;
  tw::Optional<std::string> controllerVersion;
  tw::Optional<std::string> dpVersion;
  tw::Optional<uint32_t> evnPriority;
  tw::Optional<uint32_t> rangeExtension;
  tw::Optional<uint32_t> superWhite;
  tw::Optional<uint32_t> keyLock;
  tw::Optional<int32_t> offModeTimer{-1, true};
  tw::Optional<int32_t> panelCorrectionLimitNotification{-1, true};
  tw::Optional<uint32_t> screenWidth;
  tw::Optional<uint32_t> screenHeight;
  std::vector<int32_t> inputPorts;
  tw::Optional<std::string> monitorStore;
  tw::Optional<SelfCalibrationResult> selfCalibrationResult;
  RemoteCommand remoteCommand;
};

}  // namespace tw::netagent::data
