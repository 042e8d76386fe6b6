/*
 * Gathers the agent's settings in one process-wide object, in layers. reset() gives the defaults,
 * load() resets and then reads the XML file, parseArguments() overrides single settings, and
 * fillDefaults() completes empty paths and timeouts that are not positive. Each setting pairs a
 * value with a present flag, so a default can be readable without counting as given. Arguments
 * must be parsed after load(), whose reset would discard them, and fillDefaults() belongs last.
 */
#include "netagent/detail_config.h"

#include <sys/stat.h>

#include <Poco/Exception.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "netagent/agent_files.h"
#include "netagent/log.h"
#include "productcommon/twcommon.h"

namespace tw::netagent {

namespace {

// Leaves a usable value but marks it as not given: after reset() Version reads 1 while present is
// false.
template <class T>
void unset(tw::Optional<T>& field, T value) {
  field.value = std::move(value);
  field.present = false;
}

template <class T>
void preset(tw::Optional<T>& field, T value) {
  field.set(std::move(value));
}

std::string readWhole(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Poco::FileNotFoundException(path);
  std::ostringstream text;
  // The last, partly filled read sets the stream's fail state, so gcount() is tested too; without
  // it the tail of the file would be lost.
  char buffer[8192];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text.write(buffer, in.gcount());
  return text.str();
}

// A missing element keeps the former value, while an empty one sets an empty text and marks the
// field present.
void readText(tw::XMLElement const& root, char const* name, tw::Optional<std::string>& field) {
  tw::XMLElement e = root.firstChildElement(name);
  if (!e) return;
  std::string text;
  e.getText(text);
  field.set(text);
}

// Sets the field only if the text converts, so an empty ConnectTimeout element keeps the default
// of 10. Ranges are not checked here: -4 is stored as it is.
template <class T>
void readValue(tw::XMLElement const& root, char const* name, tw::Optional<T>& field) {
  T value{};
  if (root.getChildText(name, value)) field.set(value);
}

// Leading blanks and a sign, digits up to the first other character; 0
// without digits.
int32_t toInt(std::string const& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

void fillTimeout(tw::Optional<int32_t>& field, int32_t fallback) {
  if (field.value <= 0) field.set(fallback);
}

}  // namespace

DetailConfig& DetailConfig::instance() {
  // Built on the first call; C++ guarantees that this happens once even if threads arrive
  // together.
  static DetailConfig config;
  return config;
}

// Fields that are unset here have no built-in choice, and empty paths among them are mostly filled
// by fillDefaults(). Preset fields count as present, which is why fillDefaults() applies the log
// level even if neither file nor arguments name one.
void DetailConfig::reset() {
  unset<uint32_t>(Version, 1);
  unset<std::string>(ConnectionFile, {});
  unset<std::string>(ConfigFile, {});
  unset<std::string>(ProxyFile, {});
  unset<std::string>(LogFile, {});
  preset<std::string>(LogLevel, "information");
  preset<int32_t>(Application, 1);
  preset<std::string>(ApplicationVersion, "1.2.10.1");
  preset<int32_t>(PollingInterval, 180);
  preset<int32_t>(ColorModeCheckInterval, 1);
  preset<int32_t>(ProfileCheckInterval, 60);
  preset<int32_t>(SignalCheckInterval, 60);
  preset(EnableSubMonitoring, true);
  unset<std::string>(ProfileDirectory, {});
  preset(EnableProfileCreation, true);
  preset(RunWithoutConnectionFile, false);
  preset(EnableMonitorManagement, true);
  preset(HttpsVerification, true);
  unset<std::string>(CertificateFile, {});
  unset<std::string>(AdjustmentDataPath, {});
  preset<int32_t>(ConnectTimeout, 10);
  preset<int32_t>(ConnectTimeoutRetry, 180);
  preset<int32_t>(SendTimeout, 180);
  preset<int32_t>(ReceiveTimeout, 180);
}

// Returns true even if the file is missing or malformed. Those failures are thrown before the
// first field is set, so the defaults from reset() remain, and the reason is logged at debug
// level.
bool DetailConfig::load(std::string const& path) {
  reset();
  try {
    std::string const text = readWhole(path);
    tw::XMLDocument document;
    if (!document.parse(text)) throw Poco::SyntaxException("Cannot parse xml string");
    // The name of the root element is not checked; any root will do.
    tw::XMLElement root = document.rootElement();
    if (!root) throw Poco::SyntaxException("Cannot parse xml string");
    uint32_t version = 0;
    if (root.getAttribute("Version", version)) Version.set(version);
    readText(root, "ConnectionFile", ConnectionFile);
    readText(root, "ConfigFile", ConfigFile);
    readText(root, "ProxyFile", ProxyFile);
    readText(root, "LogFile", LogFile);
    readText(root, "LogLevel", LogLevel);
    readValue(root, "HttpsVerification", HttpsVerification);
    readText(root, "CertificateFile", CertificateFile);
    readText(root, "AdjustmentDataPath", AdjustmentDataPath);
    readValue(root, "ConnectTimeout", ConnectTimeout);
    readValue(root, "ConnectTimeoutRetry", ConnectTimeoutRetry);
    readValue(root, "SendTimeout", SendTimeout);
    readValue(root, "ReceiveTimeout", ReceiveTimeout);
  } catch (Poco::Exception const& e) {
    GetLogStream().debug() << "<DetailConfig> " << e.message() << std::endl;
  }
  return true;
}

bool DetailConfig::parseArguments(std::vector<std::string> const& arguments) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string const& entry = arguments[i];
    // Skips a single entry, such as the program name or a lone dash, so the next entry is again
    // examined as a possible key.
    if (entry.size() < 2 || entry[0] != '-') continue;
    // A key at the very end has no value. Reading stops, but the pairs collected so far are still
    // applied below.
    if (i + 1 == arguments.size()) {
      GetLogStream().information() << "The command format is not accepted." << std::endl;
      break;
    }
    pairs.emplace_back(entry.substr(1), arguments[i + 1]);
    // The value is consumed without looking at it, so "-SendTimeout -5" works although -5 begins
    // with a dash.
    ++i;
  }
  // Pairs are applied in order, so the last of several equal keys wins, and unknown keys are
  // ignored. HttpsVerification ignores letter case here, so "True" is true, unlike in the file.
  for (auto const& [key, value] : pairs) {
    if (key == "ConnectionFile") ConnectionFile.set(value);
    else if (key == "ConfigFile") ConfigFile.set(value);
    else if (key == "ProxyFile") ProxyFile.set(value);
    else if (key == "LogFile") LogFile.set(value);
    else if (key == "CertificateFile") CertificateFile.set(value);
    else if (key == "AdjustmentDataPath") AdjustmentDataPath.set(value);
    else if (key == "LogLevel") {
      LogLevel.set(value);
      // The level takes effect at once, without waiting for fillDefaults().
      SetLogLevel(value);
    } else if (key == "HttpsVerification") HttpsVerification.set(lower(value) == "true");
    else if (key == "ConnectTimeout") ConnectTimeout.set(toInt(value));
    else if (key == "ConnectTimeoutRetry") ConnectTimeoutRetry.set(toInt(value));
    else if (key == "SendTimeout") SendTimeout.set(toInt(value));
    else if (key == "ReceiveTimeout") ReceiveTimeout.set(toInt(value));
  }
  return true;
}

void DetailConfig::fillDefaults() {
  std::string const folder = GetAgentDataFolder(true);
  if (ConnectionFile.value.empty()) ConnectionFile.set(folder + "/Connection.xml");
  if (ConfigFile.value.empty()) ConfigFile.set(folder + "/config.xml");
  if (ProxyFile.value.empty()) ProxyFile.set(folder + "/Proxy.xml");
  if (LogFile.value.empty()) {
    // mkdir fails without effect if the folder already exists; its result is not used.
    std::string const logFolder = folder + "/log";
    ::mkdir(logFolder.c_str(), 0755);
    LogFile.set(logFolder + "/tw_netagent.log");
  }
  if (LogLevel.present) SetLogLevel(LogLevel.value);
  if (ProfileDirectory.value.empty()) ProfileDirectory.set(GetDefaultProfileDirectory());
  if (AdjustmentDataPath.value.empty()) {
    std::string const adjustment = folder + "/Adjustmentdata";
    ::mkdir(adjustment.c_str(), 0755);
    AdjustmentDataPath.set(adjustment);
  }
  // Here -5 and 0 from the file or the arguments are replaced, so the four timeouts end up
  // positive.
  fillTimeout(ConnectTimeout, 10);
  fillTimeout(ConnectTimeoutRetry, 180);
  fillTimeout(SendTimeout, 180);
  fillTimeout(ReceiveTimeout, 180);
}

std::string GetDefaultProfileDirectory() {
  // The first call, without a buffer, asks for the size; the second fills a buffer of that size.
  // Failure of either gives an empty text.
  uint32_t size = 0;
  if (tw::profile::GetDefaultProfileFolderPath(nullptr, &size) == 0 || size == 0) return {};
  std::string buffer(size, '\0');
  if (tw::profile::GetDefaultProfileFolderPath(buffer.data(), &size) == 0) return {};
  // Going through c_str() cuts the text at its first null, dropping the terminator and any unused
  // rest of the buffer.
  return std::string(buffer.c_str());
}

}  // namespace tw::netagent
