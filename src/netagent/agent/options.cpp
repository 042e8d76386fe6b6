// Single options of the settings record, set by the host by key.
#include <cctype>

#include "netagent/detail_config.h"
#include "netagent/log.h"

namespace tw::netagent {
namespace {

// Turns a key and a value, both strings, into one assignment on the settings record. The key picks
// the field, and the field's type decides which of three small converters, for numbers, text or
// flags, stores the value through set. LogLevel has a second effect, as its value is also handed
// to SetLogLevel. A key that matches no branch changes nothing and gives no sign of it.
bool YesNo(std::string const& value) {
  std::string lower = value;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // Apart from letter case the match is exact: "TRUE" and "True" give true, while "1" and "yes"
  // give false.
  return lower == "true";
}

}  // namespace

void DetailConfig::setOption(std::string const& key, std::string const& value) {
  auto number = [&](tw::Optional<int32_t>& field) { field.set(int32_t(tw::ToUInt(value))); };
  auto text = [&](tw::Optional<std::string>& field) { field.set(value); };
  auto yesNo = [&](tw::Optional<bool>& field) { field.set(YesNo(value)); };
  if (key == "EnableMonitorManagement") yesNo(EnableMonitorManagement);
  else if (key == "PollingInterval") number(PollingInterval);
  else if (key == "ConfigFile") text(ConfigFile);
  else if (key == "ConnectionFile") text(ConnectionFile);
  else if (key == "LogFile") text(LogFile);
  else if (key == "ProxyFile") text(ProxyFile);
  else if (key == "LogLevel") {
    text(LogLevel);
    SetLogLevel(value);
  } else if (key == "Application") number(Application);
  else if (key == "ApplicationVersion") text(ApplicationVersion);
  else if (key == "ColorModeCheckInterval") number(ColorModeCheckInterval);
  else if (key == "ProfileCheckInterval") number(ProfileCheckInterval);
  else if (key == "SignalCheckInterval") number(SignalCheckInterval);
  else if (key == "EnableSubMonitoring") yesNo(EnableSubMonitoring);
  else if (key == "ProfileDirectory") text(ProfileDirectory);
  else if (key == "EnableProfileCreation") yesNo(EnableProfileCreation);
  else if (key == "RunWithoutConnectionFile") yesNo(RunWithoutConnectionFile);
  else if (key == "HttpsVerification") yesNo(HttpsVerification);
  else if (key == "CertificateFile") text(CertificateFile);
  else if (key == "AdjustmentDataPath") text(AdjustmentDataPath);
}

}  // namespace tw::netagent
