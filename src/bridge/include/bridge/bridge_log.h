// One log line per request. brioche::Bridge is the resource base of the
// bridge libraries: when a request ends it writes the line (status, method,
// URI, outcome) through the library's logger, a brioche::LoggerBase that
// reaches the logging library without linking it: libinkprint is loaded by
// full path from the plug-in framework's exports folder, and logging stays
// off for the process when it cannot be had. Loggers are process-wide and
// may be called from any thread; the logging library serialises the writes.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/bridge_template.h"
#include "bridge/dynamic_library.h"

namespace brioche {

// Levels of the logging library.
enum LogLevel : int32_t { kLogCore = 0, kLogTrace, kLogDebug, kLogInfo, kLogWarn, kLogError, kLogFatal };

inline constexpr char kLoggingLibraryWord[] = "libinkprint";

class LoggerBase {
 public:
  explicit LoggerBase(std::string moduleName) : moduleName(std::move(moduleName)) {}
  virtual ~LoggerBase() = default;  // unloads the logging library; the logger inside it stays
  LoggerBase(LoggerBase const&) = delete;
  LoggerBase& operator=(LoggerBase const&) = delete;

  // Loads <exports>/libinkprint_x64.so and takes its default logger. Runs
  // once, from Instance(); a failure leaves the logger silent.
  void setup();
  // One line at the level; nothing while logging is unavailable.
  void log(int32_t level, std::string const& line) const;
  // The request line of a finished request.
  void logResult(std::string const& uri, std::string const& method, BridgeResult const& result) const;

  std::string moduleName;
  DynamicLibrary library;
  void* logger = nullptr;  // the logging library's default logger; null while unavailable
};

// The request line: "statusCode:<n>\tmethod:<m>\turi:<u>" then "\tmsg:Success"
// for 2xx (level debug), else "\terr:<name>\tmsg:<message>" and, when the
// error's detail has a numeric "code", "\tcode:0x" and eight lower-case hex
// digits (level error).
std::string request_log_line(std::string const& uri, std::string const& method, BridgeResult const& result,
                             int32_t* level);

// The method the dispatcher ran: "PUT", "POST" or "DELETE" in any letter
// case of settings' "method", otherwise "GET".
std::string logged_method(pocketjson::Value const& settings);

// What each bridge library supplies once, with BRIOCHE_BRIDGE_LIBRARY: its
// logger and its virtual-host prefix ("/<host label>/"). Without them a
// library logs under the module name "Bridge" with the prefix "/bridge/".
LoggerBase& library_logger();
std::string const& library_uri_prefix();

class Bridge : public BridgeTemplate {
 public:
  Bridge() : uri(library_uri_prefix()) {}
  ~Bridge() override = default;

  // Writes the request line with `uri` as it stands at the end of the request.
  void onEndBridge(BridgeData const& request, BridgeResult const& result) override;

  std::string uri;  // the prefix; resources append their path while they handle a request
};

}  // namespace brioche

// The logger class of a bridge library: no members of its own, only the
// module name. Instance() makes it on first use and sets it up once.
#define BRIOCHE_LOGGER_CLASS(ClassName, moduleText)                 \
  class ClassName final : public ::brioche::LoggerBase {            \
   public:                                                          \
    static ClassName& Instance() {                                  \
      static ClassName instance;                                    \
      return instance;                                              \
    }                                                               \
                                                                    \
   private:                                                         \
    ClassName() : ::brioche::LoggerBase(moduleText) { setup(); }    \
  }

// In one source file of a bridge library, at global scope: the library's
// logger class and host label.
#define BRIOCHE_BRIDGE_LIBRARY(LoggerClass, hostLabel)                          \
  ::brioche::LoggerBase& ::brioche::library_logger() { return LoggerClass::Instance(); } \
  std::string const& ::brioche::library_uri_prefix() {                          \
    static std::string const prefix = std::string("/") + (hostLabel) + "/";     \
    return prefix;                                                              \
  }
