// How libpepper reaches libmmc. The monitor list and release functions are
// linked (libmmc.h); every other function is looked up by its exported name
// at each call through brioche::libmmcLoader, so a libmmc without it fails
// only that request, with 404 "FunctionNotFoundError".
// Conventions of the calls: serial then product first; every MmError goes
// straight to brioche::BridgeCheckMmError with an English operation text, and
// outputs preset to fixed values are read only after that check.
#pragma once

#include <libmmc.h>

#include <string>

#include "bridge/library_loaders.h"
#include "bridge/mmerror.h"

namespace brioche::mmc {

// Calls the libmmc export `name`; 404 when the loaded library lacks it.
template <class R, class... Args>
R call(std::string const& name, Args... args) {
  return libmmcLoader::loader().execThrows<R>(name, args...);
}

// The address of a libmmc export, or null: for callers that skip an
// operation the library does not offer instead of failing the request.
inline void* find(std::string const& name) { return libmmcLoader::loader().symbol(name); }

// A MmCtrlSupported* answer: nonzero is yes. Never a status.
inline bool supported(std::string const& name, char const* serial, char const* product) {
  return call<int32_t>(name, serial, product) != 0;
}

// The largest counts and text sizes taken from libmmc; a larger one is a
// failed read ("Invalid data size."), never an allocation of that size.
inline constexpr uint32_t kMaxCount = 4096;       // records, ports, targets of one list
inline constexpr uint32_t kMaxTextSize = 65536;   // bytes of one text, its NUL included
inline constexpr MmError kInvalidDataSize = static_cast<MmError>(0x8000001Bu);

// The count when it is within the bound; otherwise fails the request with
// "Invalid data size." and `reason` as the operation text.
inline uint32_t bounded(uint32_t count, uint32_t bound, std::string const& reason) {
  if (count > bound) BridgeCheckMmError(kInvalidDataSize, reason);
  return count;
}

// Calls a status-answering export and fails the request on its status, with
// `reason` as the operation text.
template <class... Args>
void checked(std::string const& reason, std::string const& name, Args... args) {
  BridgeCheckMmError(call<MmError>(name, args...), reason);
}

}  // namespace brioche::mmc
