#include "dynamic_library.h"

#include <dlfcn.h>

namespace plg {

DynamicLibrary::~DynamicLibrary() { release(); }

bool DynamicLibrary::load(const Path& path) {
    if (handle_) return true;
    if (path.empty() || path.string().front() != '/') return false;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void* DynamicLibrary::symbol(const std::string& name) const { return handle_ ? dlsym(handle_, name.c_str()) : nullptr; }

void DynamicLibrary::release() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace plg
