// The monitor-communication library as the access layer calls it: every
// header of its functions, and the bounds the layer puts on the sizes and
// counts the library reports, so a wrong answer never becomes a huge buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/mmc.h"  // the library's conventions
#include "libmmc_calibration.h"
#include "libmmc_colour_mode.h"
#include "libmmc_core.h"
#include "libmmc_device.h"
#include "libmmc_picture.h"
#include "libmmc_standard_mode.h"

namespace tw7::monitor {

// Largest counts taken from the library; a larger one is a failed read.
inline constexpr uint32_t kMaxModeCount = 1024;     // colour modes, Claritone values
inline constexpr uint32_t kMaxNameSize = 4096;      // bytes of a mode name
inline constexpr uint32_t kMaxLutEntries = 65536;   // entries of one LUT channel
inline constexpr uint32_t kMaxEnumeration = 4096;   // positions of an enumeration

// The code a size beyond its bound is reported with ("Invalid data size.").
inline constexpr int32_t kInvalidDataSize = static_cast<int32_t>(0x8000001Bu);
// The invalid-data code ("Invalid data.").
inline constexpr int32_t kInvalidData = static_cast<int32_t>(0x8000001Au);

// Throws the monitor error of kInvalidDataSize with the operation text when
// the size is above the bound; returns it otherwise.
uint32_t checkBound(uint32_t size, uint32_t bound, std::string const& operation);

// The values of an MmCtrlEnum* function at positions 0, 1, 2, ... up to the
// first negative result; more than kMaxEnumeration is a failed read with the
// operation text.
using CodeEnumerator = MmError (*)(char const*, char const*, uint32_t, uint32_t*);
std::vector<uint32_t> enumerateCodes(std::string const& serial, std::string const& product, CodeEnumerator enumerator,
                                     std::string const& operation);

// MmCtrlSupportedMode: the monitor addresses its modes by index (else by
// Claritone value).
bool hasModeInterface(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
