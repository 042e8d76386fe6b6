// Monitor queries the XML model needs that the monitor access layer does not
// offer yet; each keeps the access layer's name, so moving it there is a
// rename of the namespace.
#pragma once

#include <string>

namespace tw7::xml::pending {

// 0 no schedule, 2 self calibration with second-generation schedules, 3 self
// correction only. The monitor library has no query of first-generation
// schedules, so 1 is never reported here. Never fails.
int getSelfCalibrationScheduleVersion(std::string const& serial, std::string const& product);

// Whether the product's capability entry holds "candelaMap". The capability
// data is not loaded in this room yet: no product has an entry, so false.
bool supportsCandelaMap(std::string const& product);

}  // namespace tw7::xml::pending
