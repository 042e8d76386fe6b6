// Opened firmware package files of the firmware library, kept by identifier
// for the page. The library is not linked: every call goes through
// brioche::libfwflashLoader, so a missing library fails only the request that
// needs it. MfwFileManager is one per process; share it between threads only
// under its mutex (registerResource/unregisterResource with lock set). It
// hands out shared handles: a request that took one keeps the package open
// after a DELETE of its identifier, and the last holder releases it.
#pragma once

#include <memory>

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

// A package handle shared between the registry and the requests using it;
// released through the firmware library when the last copy goes (a release
// the library cannot make is dropped).
using SharedMfwFile = std::shared_ptr<FWMfwFile>;
SharedMfwFile ShareMfwFile(FWMfwFile* file);

// Unregistering drops the registry's share only.
struct SharedMfwFileDrop {
  void operator()(SharedMfwFile const&) const {}
};

// Destroyed at process exit, dropping every package still registered in
// identifier order.
class MfwFileManager final : public ResourceManager<SharedMfwFile, SharedMfwFileDrop> {
 public:
  static MfwFileManager& manager();

  using ResourceManager::register_resource;
  using ResourceManager::registerResource;
  // Takes a handle the caller owns into a new share.
  std::string register_resource(FWMfwFile* file) { return register_resource(ShareMfwFile(file)); }
  std::string registerResource(FWMfwFile* file, bool lock) { return registerResource(ShareMfwFile(file), lock); }

 private:
  MfwFileManager() = default;
};

}  // namespace brioche
