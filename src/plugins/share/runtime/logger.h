// The plug-in logger: each plug-in module loads the logging library by path
// from the plug-in registry's exports folder (it never links it), binds its
// functions by name and writes every line under a module name of its own.
// Every module derives one logger class (TW7_LOGGER_CLASS) reached through a
// static Instance(), made on first use and kept until the module unloads;
// the share's own code logs through tw7::ShareLogger. A missing library or
// function leaves that use silent: plug-ins work without a log. Loggers may
// be called from any thread; the logging library serialises the lines.
#pragma once

#include <cstdint>
#include <shared_mutex>
#include <string>

#include "bridge/bridge_result.h"
#include "runtime/dynamic_library.h"

namespace tw7 {

// Levels of the logging library.
enum LogLevel : int32_t { kLogCore = 0, kLogTrace, kLogDebug, kLogInfo, kLogWarn, kLogError, kLogFatal };

inline constexpr char kLoggingLibraryFile[] = "libinkprint_x64.so";

class LoggerBase : public DynamicLibrary {
public:
    // Loads <exports>/libinkprint_x64.so, binds its functions and takes the
    // process-wide logger.
    explicit LoggerBase(std::string moduleName);
    ~LoggerBase() override = default;
    LoggerBase(LoggerBase const&) = delete;
    LoggerBase& operator=(LoggerBase const&) = delete;

    // One line at the level; nothing while logging is unavailable.
    void log(int32_t level, std::string const& text) const;
    // The request line of a finished resource request.
    void logResult(std::string const& uri, std::string const& method, BridgeResult const& result) const;

    // Points the logging library's files at the folder under the base name.
    void setOutputDirectory(std::string const& folder, char const* baseName) const;
    void setOutputLevel(int32_t level) const;
    // Writes what the logging library holds so far.
    void sync() const;
    // Writes every held record at the level or above into the file (UTF-8
    // path); the library's result, 0 without the function or a logger.
    int outputAllLogs(int32_t level, std::string const& path) const;

    // Releases the logger handle and forgets it; bind() takes a fresh one.
    void releaseLogger();
    void bind();

    bool hasLogger() const;
    bool hasRelease() const { return release_ != nullptr; }
    bool hasOutputDirectory() const { return setOutputDir_ != nullptr; }
    std::string const& moduleName() const { return moduleName_; }

private:
    using GetLogger = void* (*)();
    using Release = void (*)(void*);
    using Log = void (*)(void*, char const*, int32_t, char const*);
    using SetOutputDir = void (*)(void*, char const*, char const*);
    using SetOutputLevel = void (*)(void*, int32_t);
    using SetPoolSize = void (*)(void*, uint32_t);
    using SetRotation = void (*)(void*, int, int);
    using Sync = void (*)(void*);
    using OutputAllLogs = int (*)(void*, int32_t, char const*);

    std::string moduleName_;
    mutable std::shared_mutex handleMutex_;  // release and re-bind against log calls
    void* logger_ = nullptr;
    Release release_ = nullptr;
    GetLogger getLogger_ = nullptr;
    Log log_ = nullptr;
    SetOutputDir setOutputDir_ = nullptr;
    SetOutputLevel setOutputLevel_ = nullptr;
    SetPoolSize setPoolSize_ = nullptr;
    SetRotation setRotation_ = nullptr;
    Sync sync_ = nullptr;
    OutputAllLogs outputAllLogs_ = nullptr;
};

// The request line: "statusCode:<n>\tmethod:<m>\turi:<u>", then
// "\tmsg:Success" for 2xx (level debug), else "\terr:<name>\tmsg:<message>"
// and, when the detail has a numeric "code", "\tcode:" and eight upper-case
// hexadecimal digits (level error).
std::string requestLogLine(std::string const& uri, std::string const& method, BridgeResult const& result,
                           int32_t* level);

// "trace" 1, "debug" 2, "info" 3 (exact); any other name 3.
int32_t logLevelNamed(std::string const& name);

}  // namespace tw7

// A module's logger class: only the module name. Instance() makes it once,
// safely when several threads ask at the same time.
#define TW7_LOGGER_CLASS(ClassName, moduleText)                   \
    class ClassName final : public ::tw7::LoggerBase {            \
    public:                                                       \
        static ClassName& Instance() {                            \
            static ClassName instance;                            \
            return instance;                                      \
        }                                                         \
                                                                  \
    private:                                                      \
        ClassName() : ::tw7::LoggerBase(moduleText) {}            \
    }

namespace tw7 {

// The share's own logger ("tw7Share"), one per module that contains it.
TW7_LOGGER_CLASS(ShareLogger, "tw7Share");

}  // namespace tw7
