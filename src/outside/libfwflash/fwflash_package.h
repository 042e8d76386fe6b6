// What a package handle of the stand-in holds, shared by its package and
// monitor sources. Private to the stand-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "libfwflash.h"

struct FWMfwFile {
  struct Device {
    uint32_t id = 0;
    FWDeviceVersion version{};
  };
  std::optional<std::string> product;
  FWFirmwareVersion version{};
  std::vector<Device> devices;  // the versions the package brings, by device
  uint64_t dataBytes = 0;
  enum class Json { Normal, None, Broken } json = Json::Normal;
};

namespace fwflash {

// Whether version a comes before b, compared field by field, system first.
inline bool older(FWFirmwareVersion const& a, FWFirmwareVersion const& b) {
  uint32_t const x[] = {a.system, a.controller, a.frontEnd, a.osd, a.fpga};
  uint32_t const y[] = {b.system, b.controller, b.frontEnd, b.osd, b.fpga};
  for (int i = 0; i < 5; ++i)
    if (x[i] != y[i]) return x[i] < y[i];
  return false;
}

}  // namespace fwflash
