/*
 * Sends log lines to a library found at run time. The constructor loads it, looks up its functions
 * and takes a logger handle; the forwarding methods need both their function and the handle, and
 * otherwise have no effect. The function pointers are set only during construction and are read
 * without a lock. The handle can be released and taken again later, so it is used under a shared
 * lock and changed under an exclusive one.
 */
#include "runtime/logger.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace tw7 {

LoggerBase::LoggerBase(std::string moduleName) : moduleName_(std::move(moduleName)) {
    Path const file = Path::exportsDirectory().appendingPathComponent(kLoggingLibraryFile);
    // After a failed load the pointers and the handle keep their null initial values, which the
    // later calls test for.
    if (!load(file)) return;
    release_ = function<Release>("inkprint_release");
    getLogger_ = function<GetLogger>("inkprint_get_logger");
    log_ = function<Log>("inkprint_log");
    setOutputDir_ = function<SetOutputDir>("inkprint_set_output_dir");
    setOutputLevel_ = function<SetOutputLevel>("inkprint_set_output_level");
    setPoolSize_ = function<SetPoolSize>("inkprint_set_pool_size");
    setRotation_ = function<SetRotation>("inkprint_set_rotation");
    sync_ = function<Sync>("inkprint_sync");
    outputAllLogs_ = function<OutputAllLogs>("inkprint_output_all_logs");
    // Has to follow the lookups, since it calls getLogger_.
    bind();
}

void LoggerBase::bind() {
    std::unique_lock lock(handleMutex_);
    // A handle already held is kept, so a repeated bind does not take a second one.
    if (logger_ == nullptr && getLogger_ != nullptr) logger_ = getLogger_();
}

void LoggerBase::releaseLogger() {
    // The exclusive lock waits for calls still using the handle, so it is not released under them.
    std::unique_lock lock(handleMutex_);
    if (release_ != nullptr && logger_ != nullptr) release_(logger_);
    logger_ = nullptr;
}

bool LoggerBase::hasLogger() const {
    std::shared_lock lock(handleMutex_);
    return logger_ != nullptr;
}

void LoggerBase::log(int32_t level, std::string const& text) const {
    if (log_ == nullptr) return;
    // The handle is tested under the lock, because releaseLogger() may clear it at any moment
    // before.
    std::shared_lock lock(handleMutex_);
    if (logger_ != nullptr) log_(logger_, moduleName_.c_str(), level, text.c_str());
}

void LoggerBase::setOutputDirectory(std::string const& folder, char const* baseName) const {
    if (setOutputDir_ == nullptr) return;
    std::shared_lock lock(handleMutex_);
    if (logger_ != nullptr) setOutputDir_(logger_, Utf8ToAnsi(folder).c_str(), baseName);
}

void LoggerBase::setOutputLevel(int32_t level) const {
    if (setOutputLevel_ == nullptr) return;
    std::shared_lock lock(handleMutex_);
    if (logger_ != nullptr) setOutputLevel_(logger_, level);
}

void LoggerBase::sync() const {
    if (sync_ == nullptr) return;
    std::shared_lock lock(handleMutex_);
    if (logger_ != nullptr) sync_(logger_);
}

int LoggerBase::outputAllLogs(int32_t level, std::string const& path) const {
    if (outputAllLogs_ == nullptr) return 0;
    std::shared_lock lock(handleMutex_);
    return logger_ != nullptr ? outputAllLogs_(logger_, level, path.c_str()) : 0;
}

void LoggerBase::logResult(std::string const& uri, std::string const& method, BridgeResult const& result) const {
    int32_t level = kLogDebug;
    std::string const line = requestLogLine(uri, method, result, &level);
    log(level, line);
}

namespace {

// An integer from 0 to 4294967295 as it is, a double at its nearest integer
// when that lies in the range; anything else 0.
uint32_t unsignedCode(pocketjson::Value const& code) {
    if (code.isInt()) {
        // The fallback -1 lies outside the range and so ends as 0, like other negative codes.
        long long const v = code.toInt64(-1);
        return v >= 0 && v <= 0xFFFFFFFFLL ? static_cast<uint32_t>(v) : 0;
    }
    // 26.6 becomes 27. The range is tested before the cast because converting a double that does
    // not fit is undefined; NaN fails both comparisons and gives 0.
    double const rounded = std::nearbyint(code.toDouble(-1));
    return rounded >= 0 && rounded <= 4294967295.0 ? static_cast<uint32_t>(rounded) : 0;
}

}  // namespace

std::string requestLogLine(std::string const& uri, std::string const& method, BridgeResult const& result,
                           int32_t* level) {
    int32_t const status = static_cast<int32_t>(result.statusCode);
    std::string line = "statusCode:" + std::to_string(status) + "\tmethod:" + method + "\turi:" + uri;
    if (status >= 200 && status <= 299) {
        if (level != nullptr) *level = kLogDebug;
        return line + "\tmsg:Success";
    }
    line += "\terr:" + result.error.name + "\tmsg:" + result.error.message;
    pocketjson::Value const& detail = result.error.value;
    // A code held as text, such as "2147483649", is not a number and adds no field.
    if (detail.isObject() && detail.hasKey("code") && detail["code"].isNumber()) {
        // Eight digits and the closing zero byte: a 32-bit value never needs more.
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", unsignedCode(detail["code"]));
        line += std::string("\tcode:") + hex;
    }
    if (level != nullptr) *level = kLogError;
    return line;
}

int32_t logLevelNamed(std::string const& name) {
    if (name == "trace") return kLogTrace;
    if (name == "debug") return kLogDebug;
    return kLogInfo;
}

}  // namespace tw7
