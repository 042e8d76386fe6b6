/*
 * Writes one line per finished bridge request through a logging library that is looked up at run
 * time. When a request ends, onEndBridge passes its result to the library's logger, which builds
 * the text and level with request_log_line and hands both on. LoggerBase::setup() has to obtain
 * the logger handle first; until then, log() drops every line silently.
 */
#include "bridge/bridge_log.h"

#include <cctype>
#include <cstdio>

namespace brioche {

namespace {

BRIOCHE_LOGGER_CLASS(DefaultLogger, "Bridge");

}  // namespace

// Weak: a bridge library's own definitions (BRIOCHE_BRIDGE_LIBRARY) win.
__attribute__((weak)) LoggerBase& library_logger() { return DefaultLogger::Instance(); }

__attribute__((weak)) std::string const& library_uri_prefix() {
  static std::string const prefix = "/bridge/";
  return prefix;
}

void LoggerBase::setup() {
  fs::Path const exports = library_exports_directory();
  // Without a registry there is no exports folder to take the library from;
  // it is never looked for anywhere else.
  if (exports.empty()) return;
  fs::Path file = exports;
  file.appendPathComponent(kLoggingLibraryWord);
  file.assign(file.string() + kLibraryFileSuffix);
  // A library loaded by an earlier call is kept, and only the handle is fetched again.
  if (!library.isLoaded()) library.load(file);
  using GetLogger = void* (*)();
  if (auto get = reinterpret_cast<GetLogger>(library.symbol("inkprint_get_logger"))) logger = get();
}

void LoggerBase::log(int32_t level, std::string const& line) const {
  if (logger == nullptr) return;
  using Log = void (*)(void*, char const*, int32_t, char const*);
  if (auto write = reinterpret_cast<Log>(library.symbol("inkprint_log")))
    write(logger, moduleName.c_str(), level, line.c_str());
}

void LoggerBase::logResult(std::string const& uri, std::string const& method, BridgeResult const& result) const {
  int32_t level = kLogDebug;
  std::string const line = request_log_line(uri, method, result, &level);
  log(level, line);
}

// The status alone decides the outcome: an error carried by a result from 200 to 299 is not
// written. level may be null.
std::string request_log_line(std::string const& uri, std::string const& method, BridgeResult const& result,
                             int32_t* level) {
  int32_t const status = static_cast<int32_t>(result.statusCode);
  std::string line = "statusCode:" + std::to_string(status) + "\tmethod:" + method + "\turi:" + uri;
  if (status >= 200 && status <= 299) {
    line += "\tmsg:Success";
    if (level != nullptr) *level = kLogDebug;
    return line;
  }
  line += "\terr:" + result.error.name + "\tmsg:" + result.error.message;
  pocketjson::Value const& detail = result.error.value;
  // Only a numeric code is added, as eight hex digits: 2147483649 becomes 0x80000001, and a number
  // that does not fit 32 unsigned bits becomes 0x00000000.
  if (detail.isObject() && detail.hasKey("code") && detail["code"].isNumber()) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", detail["code"].toUInt(0));
    line += std::string("\tcode:0x") + hex;
  }
  if (level != nullptr) *level = kLogError;
  return line;
}

// Must agree with BridgeTemplate::getMethod, so the log names the handler that ran: "patch" runs
// Get and is logged as GET.
std::string logged_method(pocketjson::Value const& settings) {
  std::string method = settings.isObject() ? settings["method"].toString("GET") : std::string("GET");
  for (char& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (method == "PUT" || method == "POST" || method == "DELETE") return method;
  return "GET";
}

void Bridge::onEndBridge(BridgeData const& request, BridgeResult const& result) {
  library_logger().logResult(uri, logged_method(request.settings), result);
}

}  // namespace brioche
