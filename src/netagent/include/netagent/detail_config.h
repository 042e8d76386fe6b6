// The agent's process-wide settings: built-in defaults, "detail_config.xml",
// the argument list, and the default locations of the agent's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitorinfo/xml.h"

namespace tw::netagent {

class DetailConfig {
public:
  static DetailConfig& instance();

  void reset();
  // reset(), then the file; a missing or malformed file keeps the defaults
  // (logged at debug). Always true.
  bool load(std::string const& path);
  // "-Key value" pairs; always true.
  bool parseArguments(std::vector<std::string> const& arguments);
  // Fills the empty locations, applies the log level, mends time-outs <= 0.
  void fillDefaults();
  // One option by its exact key (agent/options.cpp); unknown keys change
  // nothing. "LogLevel" is applied at once.
  void setOption(std::string const& key, std::string const& value);

  tw::Optional<uint32_t> Version;
  tw::Optional<std::string> ConnectionFile;
  tw::Optional<std::string> ConfigFile;
  tw::Optional<std::string> ProxyFile;
  tw::Optional<std::string> LogFile;
  tw::Optional<std::string> LogLevel;
  tw::Optional<int32_t> Application;
  tw::Optional<std::string> ApplicationVersion;
  tw::Optional<int32_t> PollingInterval;
  tw::Optional<int32_t> ColorModeCheckInterval;
  tw::Optional<int32_t> ProfileCheckInterval;
  tw::Optional<int32_t> SignalCheckInterval;
  tw::Optional<bool> EnableSubMonitoring;
  tw::Optional<std::string> ProfileDirectory;
  tw::Optional<bool> EnableProfileCreation;
  tw::Optional<bool> RunWithoutConnectionFile;
  tw::Optional<bool> EnableMonitorManagement;
  tw::Optional<bool> HttpsVerification;
  tw::Optional<std::string> CertificateFile;
  tw::Optional<std::string> AdjustmentDataPath;
  tw::Optional<int32_t> ConnectTimeout;
  tw::Optional<int32_t> ConnectTimeoutRetry;
  tw::Optional<int32_t> SendTimeout;
  tw::Optional<int32_t> ReceiveTimeout;

private:
  DetailConfig() { reset(); }
};

// The system colour-profile folder from the product common library; "" when
// it cannot say.
std::string GetDefaultProfileDirectory();

}  // namespace tw::netagent
