/*
 * Routes each log line to a replaceable sink or, when none is set, to one logger built on first
 * use. logf formats its text and hands it to log, which picks the target. The sink is read without
 * a lock, so it must be in place before other threads log.
 */
#include "logger.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "inkprint/logger.h"

namespace ladle {

namespace {

class LdlLogger final : public inkprint::Logger {
public:
    static LdlLogger& Instance() {
        static LdlLogger instance;  // thread-safe first use
        return instance;
    }

private:
    LdlLogger() : inkprint::Logger("ladle") {}
};

std::function<void(int, std::string const&)>& sink() {
    static std::function<void(int, std::string const&)> s;
    return s;
}

}  // namespace

void setLogSinkForTests(std::function<void(int, std::string const&)> s) { sink() = std::move(s); }

bool logging() { return sink() || LdlLogger::Instance().loaded(); }

void log(int level, std::string const& text) {
    if (sink())
        sink()(level, text);
    else
        LdlLogger::Instance().log(level, text.c_str());
}

void logf(int level, char const* format, ...) {
    std::vector<char> buffer(1024);
    va_list args;
    va_start(args, format);
    int const n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    // The result leaves out the closing NUL: 1024 characters need 1025 bytes, so equality must
    // grow the buffer too.
    if (n >= static_cast<int>(buffer.size())) {
        buffer.resize(static_cast<size_t>(n) + 1);
        va_start(args, format);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
    }
    log(level, n >= 0 ? buffer.data() : "");
}

}  // namespace ladle
