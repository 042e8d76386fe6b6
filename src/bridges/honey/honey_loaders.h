// Loaders of the outside libraries that libhoney calls by name (libmmc's is
// the framework's own). Process-wide singletons that retry the load on every
// use until it succeeds; a missing library or function answers 404
// "FunctionNotFoundError" with "<word> does not have a requested function.".
#pragma once

#include <string>

#include "bridge/library_loaders.h"

namespace brioche {

class libgaugedeviceLoader final : public LibraryLoader<libgaugedeviceLoader> {
 public:
  static constexpr char kWord[] = "libgaugedevice";
};

class libgdcorrectorLoader final : public LibraryLoader<libgdcorrectorLoader> {
 public:
  static constexpr char kWord[] = "libgdcorrector";
};

class libprobeLoader final : public LibraryLoader<libprobeLoader> {
 public:
  static constexpr char kWord[] = "libprobe";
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
