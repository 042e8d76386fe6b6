// The flat interface: thin forwarders to Inkprint. Nothing may escape into a
// C caller, so each forwarder swallows what the C++ below could throw (only
// memory exhaustion can), dropping that one call.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "inkprint/inkprint.h"
#include "inkprint_logger.h"

namespace {

Inkprint* defaultLogger() {
    static Inkprint logger("", "");
    return &logger;
}

// The default logger exists as soon as the library is loaded.
[[maybe_unused]] const bool g_made = (defaultLogger(), true);

template <typename F>
void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

extern "C" {

INKPRINT_API Inkprint* inkprint_get_logger(void) { return defaultLogger(); }

INKPRINT_API Inkprint* inkprint_create(const char* folder, const char* name) {
    if (!folder) return nullptr;
    try {
        return new Inkprint(folder, name ? name : "");
    } catch (...) {
        return nullptr;
    }
}

INKPRINT_API void inkprint_release(Inkprint* logger) {
    if (!logger) return;
    guarded([&] {
        logger->stop();
        // A writer that outlived its time-out is waited for by the
        // destructor, so nothing is freed under it.
        if (logger != defaultLogger()) delete logger;
    });
}

INKPRINT_API void inkprint_log(Inkprint* logger, const char* module, InkprintLevel level, const char* message) {
    if (!logger) return;
    guarded([&] { logger->log(module, level, message); });
}

INKPRINT_API void inkprint_logf(Inkprint* logger, const char* module, InkprintLevel level, const char* format, ...) {
    if (!logger || !format) return;
    va_list args;
    va_start(args, format);
    guarded([&] {
        // Buffers of (format length + 256) bytes, doubled up to four times.
        std::vector<char> buf(std::strlen(format) + 256, '\0');
        bool fitted = false;
        for (int attempt = 0; attempt < 5 && !fitted; ++attempt) {
            if (attempt > 0) buf.assign(buf.size() * 2, '\0');
            va_list copy;
            va_copy(copy, args);
            const int n = std::vsnprintf(buf.data(), buf.size(), format, copy);
            va_end(copy);
            fitted = n >= 0 && static_cast<std::size_t>(n) < buf.size();
        }
        logger->log(module, level, fitted ? buf.data() : "");
    });
    va_end(args);
}

INKPRINT_API void inkprint_set_output_dir(Inkprint* logger, const char* folder, const char* name) {
    if (!logger || !folder) return;
    guarded([&] { logger->setOutputDir(folder, name ? name : ""); });
}

INKPRINT_API void inkprint_set_output_level(Inkprint* logger, InkprintLevel level) {
    if (logger) logger->setOutputLevel(level);
}

INKPRINT_API void inkprint_set_enabled_console_out(Inkprint* logger, MmBool enabled) {
    if (logger) logger->setConsoleOut(enabled == MmTrue);
}

INKPRINT_API void inkprint_set_pool_size(Inkprint* logger, uint32_t records) {
    if (!logger) return;
    guarded([&] { logger->setPoolSize(records); });
}

INKPRINT_API void inkprint_set_rotation(Inkprint* logger, int size_limit, int files) {
    if (!logger) return;
    guarded([&] { logger->setRotation(size_limit, files); });
}

INKPRINT_API void inkprint_set_rotation_with_date(Inkprint* logger, int files_kept) {
    if (!logger) return;
    guarded([&] { logger->setRotationWithDate(files_kept); });
}

INKPRINT_API void inkprint_sync(Inkprint* logger) {
    if (!logger) return;
    guarded([&] { logger->sync(); });
}

INKPRINT_API int inkprint_output_all_logs(Inkprint* logger, InkprintLevel level, const char* path) {
    if (!logger || level == 0 || !path) return 0;
    int result = 0;
    guarded([&] { result = logger->copyPool(level, path, false) ? 1 : 0; });
    return result;
}

}  // extern "C"
