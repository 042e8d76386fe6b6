#include "xml/monitor_pending.h"

#include "monitor/mmc.h"

namespace tw7::xml::pending {

int getSelfCalibrationScheduleVersion(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (MmCtrlSupportedSelfCalibration(s, p)) return MmCtrlSupportedSelfCalibrationScheduleV2(s, p) ? 2 : 0;
    return MmCtrlSupportedSelfCorrection(s, p) ? 3 : 0;
}

bool supportsCandelaMap(std::string const&) { return false; }

}  // namespace tw7::xml::pending
