// Free helpers of the post-process and result reading: skip tables, the
// REC709 warning reset, white and primaries of a first-generation result,
// target whites and the product common library's texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libmmc_self_calibration.h"

namespace tw::netagent::device {

inline constexpr int32_t kWarningTargetNotApplied = 70005;
inline constexpr int32_t kMmEmptyTable = int32_t(0x8000001Au);

using SkipList = std::vector<int32_t>;
using SkipTable = std::vector<SkipList>;

// One list per input port; empty when either count is 0 or the read fails.
SkipTable GetModeSkipTable(std::string const& serial, std::string const& product);
int32_t SetModeSkipTable(std::string const& serial, std::string const& product, SkipTable const& table);
int32_t SetModeSkipForAllPorts(std::string const& serial, std::string const& product, SkipList const& list);

int32_t ClearRec709GamutWarning(std::string const& serial, std::string const& product);

// Completes a first-generation result: the white's XYZ from its luminance,
// the primaries' luminances that add up to it, their XYZ.
void DerivePrimaryLuminances(MmCtrlSelfCalibrationResultV4& result);

}  // namespace tw::netagent::device

namespace tw {
class MonitorParameter;
}

namespace tw::netagent::device {

class MonitorControl;

// Brightness and contrast steps of the monitor into the parameter; a failing
// read is reported. Answers the contrast step.
uint32_t ReadSteps(MonitorControl& c, tw::MonitorParameter& parameter);
// Hue, saturation and lightness of the six colours all 0, each group present.
void ClearSixColourValues(tw::MonitorParameter& parameter);

colour MakeTargetWhiteColor(double luminance, colour const& whitePoint, int32_t colorTemperature);

// The product common library's texts; empty on any failure.
std::string CreateStandardModeProfileData(std::string const& serial, std::string const& product,
                                          std::string const& modesXml, uint32_t index);
std::string CreateSyncSignalModeProfileData(std::string const& serial, std::string const& product,
                                            std::string const& modesXml, uint32_t index);
std::string GetProfileName(std::string const& serial, std::string const& product, std::string const& modeName);
// A tone curve of 1024 values from a LUT of any length, linear between its
// entries (zeros for an empty one).
std::vector<double> ResampleTo1024(std::vector<double> const& values);
// The file name without folder and last extension.
std::string ProfileDescriptionOf(std::string const& path);

}  // namespace tw::netagent::device
