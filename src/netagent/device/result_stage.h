// Record pieces the result stages of every generation share.
#pragma once

#include <array>
#include <string>

#include "monitorinfo/calibration_mode_result.h"
#include "monitorinfo/monitor_configuration.h"
#include "netagent/device/monitor_control.h"

namespace tw::netagent::device::stage {

using Entry = tw::ColorModeSettingsObject;

// The entry of a colour-mode index: the first or the last one listed.
Entry const* entryOf(tw::MonitorConfiguration const& cfg, uint32_t index, bool last);
// Type, index and the monitor's name of the mode.
tw::CalibrationModeResultObject startRecord(MonitorControl& c, std::string const& type, uint32_t index);
// The colour-mode list as the common library reads it.
std::string modesXml(tw::MonitorConfiguration const& cfg);
// A standard or sync-signal record with the library's profile data, when it gives any.
void appendStandard(MonitorControl& c, tw::MonitorConfiguration const& cfg, uint32_t index, std::string const& type,
                    tw::CalibrationModeResult& results);
// The measured luminance of a primary at the target's chromaticity.
colour primaryFromTarget(colour const& measured, uint32_t x10000, uint32_t y10000);
// Red, green and blue from the target when its gamut clipping is on and all
// six chromaticities are given, else as measured.
std::array<colour, 3> primaries(Entry const& e, colour const& red, colour const& green, colour const& blue);
void appendPatch(tw::MeasurementData& data, int32_t r, int32_t g, int32_t b, colour const& c);
std::string descriptionOf(MonitorControl& c, std::string const& name);

}  // namespace tw::netagent::device::stage
