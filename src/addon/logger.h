// The framework's logger: lines under the module name "libAddon" into the
// process's default logger of the logging library, which is loaded at run time
// and only while logging is switched on. Without the library every call does
// nothing. Same thread rules as the rest of the framework.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "registry.h"

namespace plg {

enum LogLevel : int32_t { kLogDebug = 2, kLogWarning = 4, kLogError = 5 };

class Logger : private Noncopyable {
public:
    // The instance, with the logging library loaded when logging is on and it
    // is not loaded yet.
    static Logger& instance();
    virtual ~Logger();

    // Off unloads the library; on loads it with the next fetch.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // Unloads the library and forgets its functions, leaving the switch alone;
    // done before files are removed or replaced, so the library file is never
    // held open across such a change. The next fetch loads it again.
    void release();
    static void releaseLibrary() { holder().release(); }
    bool loaded() const;

    const std::string& moduleName() const { return module_; }
    void log(int32_t level, const char* message) const;

private:
    class Client;  // the logging library's client class under our module name

    Logger();
    static Logger& holder();  // the instance, nothing loaded
    void load();

    std::string module_ = "libAddon";
    std::unique_ptr<Client> client_;  // only while the library is loaded
    bool enabled_ = false;
};

// printf-style line. Nothing is formatted while the library is not loaded;
// a text that does not fit 16 x (format length + 1024) bytes is logged empty.
void logFormatted(Logger& logger, int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The file name of the logging library, looked up in the exports folder first.
inline constexpr const char* kLoggingLibraryName = "libinkprint_x64.so";

}  // namespace plg
