// The libraries libsemolina opens by name (libsightsys's loader is the
// framework's own), so that it runs with older builds
// of them: newer functions are looked up at each call. Process-wide
// singletons that retry the load while it has not succeeded; a missing
// required function answers 404 "FunctionNotFoundError" naming the library.
#pragma once

#include "bridge/library_loaders.h"

namespace brioche {

class libdisplayctlLoader final : public LibraryLoader<libdisplayctlLoader> {
 public:
  static constexpr char kWord[] = "libdisplayctl";
};

class libdispinfo2Loader final : public LibraryLoader<libdispinfo2Loader> {
 public:
  static constexpr char kWord[] = "libdispinfo2";
};

// The sensor control bridge; its error names it "Honey".
class HoneyLoader final : public LibraryLoader<HoneyLoader> {
 public:
  static constexpr char kWord[] = "libhoney";
  void throw_function_not_found_error() const override {
    throw BridgeResultError(BridgeStatusNotFound, "FunctionNotFoundError",
                            "Honey does not have a requested function.");
  }
};

// An optional function of a loaded library, or null.
template <class F>
F optionalFunction(DynamicLibrary const& library, char const* name) {
  return reinterpret_cast<F>(library.symbol(name));
}

}  // namespace brioche
