// The three requests of the agent (RegisterPC, ClientReport,
// CheckConnectability) and the answers that belong to them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "netagent/api/envelope.h"
#include "netagent/data/records.h"

namespace tw::netagent {
class ClientSession;
}

namespace tw::netagent::api {

// ClientReport kinds and their "Type" texts.
enum ReportType : int32_t {
  kReportPCInfo = 0,
  kReportSimpleMonitorInfo = 1,
  kReportDetailMonitorInfo = 2,
  kReportCommandSetA = 3,
  kReportCommandSetB = 4,
};
std::string ReportTypeText(int32_t type);

class RegisterPCRequest : public RequestBase {
public:
  RegisterPCRequest() : RequestBase("RegisterPC") {}
  std::string toXML() const override;
};

class ClientReportRequest : public RequestBase {
public:
  ClientReportRequest(int32_t type, std::string const& serial, std::string const& product);
  std::string toXML() const override;
  // Reads the monitor's state for the kinds that show it: 0 when done,
  // 0x80000001 without a monitor control; a failing monitor call throws
  // MmErrorException.
  int32_t collectMonitorInfo();

  tw::Optional<int32_t> reportType;
  data::Monitor monitor;
  bool monitorPresent = false;
};

class CheckConnectabilityRequest : public RequestBase {
public:
  CheckConnectabilityRequest(std::string connectionCode, std::shared_ptr<ClientSession> session);
  ~CheckConnectabilityRequest() override;
  std::string toXML() const override;

  std::string connectionCode;
  std::shared_ptr<ClientSession> session;
};

class RegisterPCResponse : public ResponseBase {
public:
  bool readValue(tw::XMLElement const& value) override;
  tw::Optional<std::string> pcCode;
};

class ClientReportResponse : public ResponseBase {
public:
  // The answer's "Type": PCInfo 0, CommandSetA 1, CommandSetB 2, else 3.
  enum : int32_t { kPCInfo = 0, kCommandSetA = 1, kCommandSetB = 2, kOther = 3 };
  bool readHeader(tw::XMLElement const& root) override;
  bool readValue(tw::XMLElement const& value) override;

  tw::Optional<int32_t> responseType{kOther, true};
  data::PCInfo pcInfo;
  bool pcInfoRead = false;
  data::RemoteCommand remoteCommand;
  bool remoteCommandRead = false;
};

class CheckConnectabilityResponse : public ResponseBase {
public:
  bool readValue(tw::XMLElement const& value) override;
  std::string connectability;
};

}  // namespace tw::netagent::api
