#include "ftd2xx_binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace lighttable {

namespace {

// The driver's file name is a build setting.
#ifndef TW_LIGHTBOX_DRIVER_FILE
#define TW_LIGHTBOX_DRIVER_FILE "libserialchip_x64.so"
#endif

std::string& libraryPath() {
    static std::string path;
    return path;
}

std::string folderOf(std::string const& file) {
    std::size_t const slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// Without a library path: this library's own folder, then the program's,
// then the loader's own search by bare name (a bare dlopen on Linux searches
// neither folder).
std::vector<std::string> candidates() {
    std::vector<std::string> files;
    if (!libraryPath().empty()) return {libraryPath() + "/" + TW_LIGHTBOX_DRIVER_FILE};
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&candidates), &info) && info.dli_fname) {
        std::string const folder = folderOf(info.dli_fname);
        if (!folder.empty()) files.push_back(folder + "/" + TW_LIGHTBOX_DRIVER_FILE);
    }
    char exe[4096] = {};
    ssize_t const n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string const folder = folderOf(std::string(exe, static_cast<std::size_t>(n)));
        if (!folder.empty()) files.push_back(folder + "/" + TW_LIGHTBOX_DRIVER_FILE);
    }
    files.push_back(TW_LIGHTBOX_DRIVER_FILE);
    return files;
}

}  // namespace

Libftd2xx& Libftd2xx::Instance() {
    static Libftd2xx library;
    return library;
}

Libftd2xx::~Libftd2xx() {
    if (module_) dlclose(module_);
}

void Libftd2xx::setLibraryPath(std::string folder) { libraryPath() = std::move(folder); }

void* Libftd2xx::symbol(char const* name) {
    for (std::string const& file : module_ ? std::vector<std::string>{} : candidates()) {
        module_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module_) {
            filePath_ = file;
            break;
        }
    }
    if (!module_) return nullptr;
    return dlsym(module_, name);
}

}  // namespace lighttable
