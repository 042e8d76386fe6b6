// Libraries opened at run time and their functions called by name, so that a
// missing outside library or function fails one request (404
// "FunctionNotFoundError") instead of the whole bridge. Loaders are
// process-wide singletons that retry the load on every use until it succeeds;
// loading is serialised, look-ups are read-only and safe from any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_result.h"
#include "bridge/path.h"

// A library word ("libfwflash") becomes this file name ("libfwflash_x64.so").
inline constexpr char kLibraryFileSuffix[] = "_x64.so";

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  DynamicLibrary(DynamicLibrary const&) = delete;
  DynamicLibrary& operator=(DynamicLibrary const&) = delete;
  virtual ~DynamicLibrary();

  // Unloads the library; the path stays, so a later load can be compared.
  virtual void release();
  // Called when a looked-up function is missing. The base does nothing (and
  // execThrows then throws its own 404); loaders throw with their library word.
  virtual void throw_function_not_found_error() const;

  // Loads the file unless a library is loaded already (a loaded library is
  // never replaced); returns whether one is loaded afterwards. A bare file
  // name is searched in brioche::library_search_folders(), then by the
  // dynamic loader's own search.
  bool load(fs::Path const& path);

  bool isLoaded() const { return handle_.load(std::memory_order_acquire) != nullptr; }
  fs::Path path() const;
  void* handle() const { return handle_.load(std::memory_order_acquire); }

  // The address of an exported function, or null (also when nothing is loaded).
  void* symbol(std::string const& name) const;

  // Calls the named export with the arguments as given. A missing function
  // (or library) reports through throw_function_not_found_error() and is
  // never called.
  template <class R, class... Args>
  R execThrows(std::string const& name, Args... args) const {
    void* address = symbol(name);
    if (address == nullptr) {
      throw_function_not_found_error();
      throw BridgeResultError(BridgeStatusNotFound, "FunctionNotFoundError",
                              "Library does not have a requested function.");
    }
    using Function = R (*)(Args...);
    return reinterpret_cast<Function>(address)(args...);
  }

 private:
  mutable std::mutex load_mutex_;
  fs::Path path_;
  std::atomic<void*> handle_{nullptr};
};

namespace brioche {

// Where libraries opened by bare name are looked for, in order: the plug-in
// framework's exports folder (when it is known), then the program's own
// folder. The dynamic loader's own search comes after these.
std::vector<fs::Path> library_search_folders();

// The exports folder: the override when one is set, else what the plug-in
// framework reports once it is loaded and has a registry; empty otherwise.
fs::Path library_exports_directory();
// Tests (and hosts that know better) set the exports folder; nullopt clears.
void set_library_exports_directory_override(std::optional<std::string> folder);

// Base of the per-library loaders: `Self::kWord` names the library, and the
// error names it too ("<word> does not have a requested function.").
template <class Self>
class LibraryLoader : public DynamicLibrary {
 public:
  // The process-wide loader, with a fresh load attempt while none succeeded.
  static Self& loader() {
    static Self instance;
    if (!instance.isLoaded()) instance.load(fs::Path(std::string(Self::kWord) + kLibraryFileSuffix));
    return instance;
  }

  void throw_function_not_found_error() const override {
    throw BridgeResultError(BridgeStatusNotFound, "FunctionNotFoundError",
                            std::string(Self::kWord) + " does not have a requested function.");
  }
};

}  // namespace brioche
