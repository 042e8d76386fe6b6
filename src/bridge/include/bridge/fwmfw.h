// Opened firmware package files of the firmware library, kept by identifier
// for the page. The library is not linked: every call goes through
// brioche::libfwflashLoader, so a missing library fails only the request that
// needs it. MfwFileManager is one per process; share it between threads only
// under its mutex (registerResource/unregisterResource with lock set).
#pragma once

#include "bridge/library_loaders.h"
#include "bridge/resource_manager.h"

// Opaque handle of the firmware library.
struct FWMfwFile;

namespace brioche {

// Releases a package handle through the firmware library; throws
// BridgeResultError 404 "FunctionNotFoundError" when the library or its
// function is missing.
void FWMfwFileRelease(FWMfwFile* file);

struct FWMfwFileDeleter {
  void operator()(FWMfwFile* file) const { FWMfwFileRelease(file); }
};

// Destroyed at process exit, releasing every package still open in
// identifier order.
class MfwFileManager final : public ResourceManager<FWMfwFile*, FWMfwFileDeleter> {
 public:
  static MfwFileManager& manager();

 private:
  MfwFileManager() = default;
};

}  // namespace brioche
