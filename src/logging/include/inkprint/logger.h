// inkprint::Logger: compiled into a library that writes to the process's
// default logger without linking libinkprint. It loads "libinkprint_x64.so"
// at run time, looks up the exports by name and writes every line with the
// module name that the derived class gives. Without the library every call
// does nothing. No locking of its own: the logging library may be called
// from any thread. Derive one class, make one instance on first use.
//
// Where the library is found, first hit wins: the folder given with
// setLibraryFolder() (per user library), else the plug-in framework's
// exports folder when the framework is in the process and knows it
// (Plg_GetRegistryExportsPath), else the program's own folder, else
// dlopen's own search by bare name.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "inkprint/inkprint.h"

namespace inkprint {

class Logger {
public:
    static constexpr const char* kLibraryName = "libinkprint_x64.so";

    explicit Logger(std::string moduleName) : Logger(std::move(moduleName), kLibraryName) {}
    virtual ~Logger() { unload(); }
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // A folder searched first for the logging library, for loggers made after.
    static void setLibraryFolder(std::string folder) { libraryFolder() = std::move(folder); }

    void log(InkprintLevel level, const char* message) const {
        if (fn_.log) fn_.log(handle_, module_.c_str(), level, message ? message : "");
    }

    // printf-style; a message that does not fit in 16 times (format length +
    // 1024) bytes is written empty.
    void logf(InkprintLevel level, const char* format, ...) const __attribute__((format(printf, 3, 4))) {
        if (!fn_.log || !format) return;
        std::vector<char> buf(std::strlen(format) + 1024, '\0');
        bool fitted = false;
        for (int attempt = 0; attempt < 5 && !fitted; ++attempt) {
            if (attempt > 0) buf.assign(buf.size() * 2, '\0');
            va_list args;
            va_start(args, format);
            const int n = std::vsnprintf(buf.data(), buf.size(), format, args);
            va_end(args);
            fitted = n >= 0 && static_cast<std::size_t>(n) < buf.size();
        }
        log(level, fitted ? buf.data() : "");
    }

    bool loaded() const { return library_ != nullptr; }
    Inkprint* handle() const { return handle_; }
    const std::string& moduleName() const { return module_; }

protected:
    // The library's file name can be changed by a derived class (tests).
    Logger(std::string moduleName, std::string libraryName)
        : module_(std::move(moduleName)), libraryName_(std::move(libraryName)) {
        load();
    }

    struct Functions {
        decltype(&inkprint_get_logger) get_logger = nullptr;
        decltype(&inkprint_create) create = nullptr;
        decltype(&inkprint_release) release = nullptr;
        decltype(&inkprint_log) log = nullptr;
        decltype(&inkprint_set_output_dir) set_output_dir = nullptr;
        decltype(&inkprint_set_output_level) set_output_level = nullptr;
        decltype(&inkprint_set_enabled_console_out) set_enabled_console_out = nullptr;
        decltype(&inkprint_set_pool_size) set_pool_size = nullptr;
        decltype(&inkprint_set_rotation) set_rotation = nullptr;
        decltype(&inkprint_set_rotation_with_date) set_rotation_with_date = nullptr;
        decltype(&inkprint_sync) sync = nullptr;
        decltype(&inkprint_output_all_logs) output_all_logs = nullptr;
    };

    // Loads the library and fills the table; a second call does nothing.
    void load() {
        if (library_) return;
        library_ = openLibrary(libraryName_);
        if (!library_) return;
        find(fn_.get_logger, "inkprint_get_logger");
        find(fn_.create, "inkprint_create");
        find(fn_.release, "inkprint_release");
        find(fn_.log, "inkprint_log");
        find(fn_.set_output_dir, "inkprint_set_output_dir");
        find(fn_.set_output_level, "inkprint_set_output_level");
        find(fn_.set_enabled_console_out, "inkprint_set_enabled_console_out");
        find(fn_.set_pool_size, "inkprint_set_pool_size");
        find(fn_.set_rotation, "inkprint_set_rotation");
        find(fn_.set_rotation_with_date, "inkprint_set_rotation_with_date");
        find(fn_.sync, "inkprint_sync");
        find(fn_.output_all_logs, "inkprint_output_all_logs");
        if (fn_.get_logger) handle_ = fn_.get_logger();
    }

    // Unloads the library and clears the table; the default logger itself
    // belongs to the library.
    void unload() {
        fn_ = Functions{};
        handle_ = nullptr;
        if (library_) dlclose(library_);
        library_ = nullptr;
    }

    const Functions& functions() const { return fn_; }

private:
    static std::string& libraryFolder() {
        static std::string folder;
        return folder;
    }

    template <typename F>
    void find(F& entry, const char* name) {
        entry = reinterpret_cast<F>(dlsym(library_, name));
    }

    static void* openIn(const std::string& folder, const std::string& file) {
        if (folder.empty() || file.find('/') != std::string::npos) return nullptr;
        return dlopen((folder + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    }

    static std::string frameworkExportsFolder() {
        using Getter = const char* (*)();
        auto getter = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "Plg_GetRegistryExportsPath"));
        const char* folder = getter ? getter() : nullptr;
        return folder ? std::string(folder) : std::string();
    }

    static std::string programFolder() {
        std::vector<char> buf(4096);
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::string();
        std::string path(buf.data(), static_cast<std::size_t>(n));
        const std::size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }

    static void* openLibrary(const std::string& file) {
        void* lib = openIn(libraryFolder(), file);
        if (!lib) lib = openIn(frameworkExportsFolder(), file);
        if (!lib) lib = openIn(programFolder(), file);
        if (!lib) lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        return lib;
    }

    Inkprint* handle_ = nullptr;
    std::string module_;
    void* library_ = nullptr;
    Functions fn_;
    std::string libraryName_;
};

}  // namespace inkprint
