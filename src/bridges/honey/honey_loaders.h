// Loaders of the outside libraries that libhoney calls by name (libmmc's and
// libsightsys's are the framework's own). Process-wide singletons that retry
// the load on every use until it succeeds; a missing library or function answers 404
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

}  // namespace brioche
