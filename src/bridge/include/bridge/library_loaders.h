// Loaders of the outside libraries that the bridges call by name. Each is a
// process-wide singleton (LibraryLoader<...>::loader()); a library that is
// missing answers 404 "FunctionNotFoundError" naming it, and a later call
// tries the load again.
#pragma once

#include "bridge/dynamic_library.h"

namespace brioche {

class libmmcLoader final : public LibraryLoader<libmmcLoader> {
 public:
  static constexpr char kWord[] = "libmmc";
};

class libfwflashLoader final : public LibraryLoader<libfwflashLoader> {
 public:
  static constexpr char kWord[] = "libfwflash";
};

class libAddonLoader final : public LibraryLoader<libAddonLoader> {
 public:
  static constexpr char kWord[] = "libAddon";
};

// The file is libsightsys; its error names it "sightsys".
class sightsysLoader final : public LibraryLoader<sightsysLoader> {
 public:
  static constexpr char kWord[] = "libsightsys";
  void throw_function_not_found_error() const override {
    throw BridgeResultError(BridgeStatusNotFound, "FunctionNotFoundError",
                            "sightsys does not have a requested function.");
  }
};

}  // namespace brioche
