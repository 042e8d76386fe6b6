#include "self_check.h"

#include "mmc.h"

namespace brioche {

std::vector<int32_t> MmCtrlGetSupportedSelfCalibrationScheduleType(char const* serial, char const* product) {
  using Enum = MmError (*)(char const*, char const*, uint32_t, int32_t*);
  std::vector<int32_t> types;
  auto enumerate = reinterpret_cast<Enum>(mmc::find("MmCtrlEnumSupportedSelfCalibrationScheduleType"));
  if (enumerate == nullptr) return types;  // a library without it supports none
  int32_t type = 0;
  // Any negative status ends the list, 0x80000006 included: no bound but the library's.
  for (uint32_t index = 0; enumerate(serial, product, index, &type) >= 0; ++index) types.push_back(type);
  return types;
}

}  // namespace brioche
