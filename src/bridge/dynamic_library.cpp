#include "bridge/dynamic_library.h"

#include <dlfcn.h>

namespace {

std::mutex g_override_mutex;
std::optional<std::string> g_exports_override;

void* open_library(std::string const& file) { return ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL); }

// The plug-in framework's folder getter, if the framework is in the process.
// It may have been loaded privately by the host, so a global look-up is
// followed by a look-up in an already loaded copy (never loading one).
std::string framework_exports_folder() {
  using Getter = char const* (*)();
  void* address = ::dlsym(RTLD_DEFAULT, "Plg_GetRegistryExportsPath");
  void* framework = nullptr;
  if (address == nullptr) {
    framework = ::dlopen((std::string("libAddon") + kLibraryFileSuffix).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (framework != nullptr) address = ::dlsym(framework, "Plg_GetRegistryExportsPath");
  }
  std::string folder;
  if (address != nullptr) {
    char const* text = reinterpret_cast<Getter>(address)();
    if (text != nullptr) folder = text;
  }
  if (framework != nullptr) ::dlclose(framework);
  return folder;
}

}  // namespace

DynamicLibrary::~DynamicLibrary() { DynamicLibrary::release(); }

void DynamicLibrary::release() {
  std::lock_guard<std::mutex> guard(load_mutex_);
  void* handle = handle_.exchange(nullptr, std::memory_order_acq_rel);
  if (handle != nullptr) ::dlclose(handle);
}

void DynamicLibrary::throw_function_not_found_error() const {}

fs::Path DynamicLibrary::path() const {
  std::lock_guard<std::mutex> guard(load_mutex_);
  return path_;
}

bool DynamicLibrary::load(fs::Path const& path) {
  std::lock_guard<std::mutex> guard(load_mutex_);
  if (handle_.load(std::memory_order_acquire) != nullptr) return true;
  std::string const& file = path.string();
  if (file.empty()) return false;

  std::vector<fs::Path> candidates;
  if (file.find(fs::kSeparator) == std::string::npos) {
    for (fs::Path folder : brioche::library_search_folders()) candidates.push_back(folder.appendPathComponent(file));
  }
  candidates.push_back(path);  // a bare name here means the loader's own search

  for (auto const& candidate : candidates) {
    if (void* handle = open_library(candidate.string())) {
      path_ = candidate;
      handle_.store(handle, std::memory_order_release);
      return true;
    }
  }
  return false;
}

void* DynamicLibrary::symbol(std::string const& name) const {
  void* handle = handle_.load(std::memory_order_acquire);
  if (handle == nullptr) return nullptr;
  return ::dlsym(handle, name.c_str());
}

namespace brioche {

void set_library_exports_directory_override(std::optional<std::string> folder) {
  std::lock_guard<std::mutex> guard(g_override_mutex);
  g_exports_override = std::move(folder);
}

fs::Path library_exports_directory() {
  {
    std::lock_guard<std::mutex> guard(g_override_mutex);
    if (g_exports_override) return fs::Path(*g_exports_override);
  }
  return fs::Path(framework_exports_folder());
}

std::vector<fs::Path> library_search_folders() {
  std::vector<fs::Path> folders;
  fs::Path const exports = library_exports_directory();
  if (!exports.empty()) folders.push_back(exports);
  fs::Path const own = fs::executable_directory();
  if (!own.empty() && !(own == exports)) folders.push_back(own);
  return folders;
}

}  // namespace brioche
