#include "logger.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "inkprint/logger.h"

namespace plg {

// The client class loads the library when it is made and unloads it when it
// ends, which is exactly the lifetime the logging switch asks for.
class Logger::Client : public inkprint::Logger {
public:
    explicit Client(const std::string& module) : inkprint::Logger(module) {}
    bool canLog() const { return functions().log != nullptr; }
};

Logger::Logger() = default;

Logger& Logger::holder() {
    static Logger logger;
    return logger;
}

Logger& Logger::instance() {
    Logger& logger = holder();
    if (logger.enabled_ && !logger.client_) logger.load();
    return logger;
}

Logger::~Logger() { release(); }

void Logger::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) release();
}

void Logger::release() { client_.reset(); }

bool Logger::loaded() const { return client_ && client_->canLog(); }

void Logger::load() {
    // The framework knows its own exports folder; the client would otherwise
    // ask the process's global scope, where a privately loaded framework is
    // not found. After it come the program's folder and the loader's search.
    const Registry& registry = Registry::instance();
    inkprint::Logger::setLibraryFolder(registry.isReady() ? registry.exportsPath().string() : std::string());
    auto client = std::make_unique<Client>(module_);
    if (client->loaded()) client_ = std::move(client);
}

void Logger::log(int32_t level, const char* message) const {
    if (client_) client_->log(level, message);
}

void logFormatted(Logger& logger, int32_t level, const char* format, ...) {
    if (!logger.loaded() || !format) return;
    size_t size = std::strlen(format) + 1024;
    std::vector<char> buffer;
    bool fitted = false;
    for (int attempt = 0; attempt < 5 && !fitted; ++attempt, size *= 2) {
        buffer.assign(size, '\0');
        va_list args;
        va_start(args, format);
        int needed = std::vsnprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        fitted = needed >= 0 && static_cast<size_t>(needed) < buffer.size();
    }
    logger.log(level, fitted ? buffer.data() : "");
}

}  // namespace plg
