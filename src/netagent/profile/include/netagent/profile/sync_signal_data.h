// The profile data of a sync-signal colour mode, read from the monitor's
// current state: white, primaries and the front LUT as tone curve.
#pragma once

#include <map>
#include <vector>

#include "libmmc.h"
#include "monitorinfo/profile_data.h"
#include "netagent/device/monitor_control.h"

namespace tw::netagent::device {

MmCtrlPrimaryColours ReadSyncSignalColors(MonitorControlPtr const& handle);
colour ReadWhiteColor(MonitorControlPtr const& handle, MmCtrlPrimaryColours const& native);
MmCtrlPrimaryColours ReadPrimaryColors(MonitorControlPtr const& handle, MmCtrlPrimaryColours const& native,
                                       colour const& white);
int32_t ComputeUserWhiteColor(MonitorControlPtr const& handle, MmCtrlPrimaryColours const& native, colour& out);
std::vector<double> ReadFrontLut(MonitorControlPtr const& handle);

std::map<uint32_t, std::pair<double, double>> const& StandardWhitePoints();
std::map<uint32_t, MmCtrlPrimaryColours> const& StandardGamuts();

// Throws std::runtime_error when the monitor cannot be read.
tw::ProfileData ReadSyncSignalProfileData(MonitorControlPtr const& handle);

}  // namespace tw::netagent::device
