#include "xml/monitor_pending.h"

#include "monitor/mmc.h"
#include "runtime/mm_error.h"

namespace tw7::xml::pending {

int getSelfCalibrationScheduleVersion(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (MmCtrlSupportedSelfCalibration(s, p)) return MmCtrlSupportedSelfCalibrationScheduleV2(s, p) ? 2 : 0;
    return MmCtrlSupportedSelfCorrection(s, p) ? 3 : 0;
}

bool supportsCandelaMap(std::string const&) { return false; }
bool productSupportsHdr(std::string const&) { return false; }
bool supportsCustomContrastRatio(std::string const&, std::string const&) { return false; }
bool supportsSyncSignalV2(std::string const&, std::string const&) { return false; }
int frontLutPrecision(std::string const&, std::string const&) { return 16; }
pocketjson::Value standardWhitePointXyz(std::string const&) { return {}; }
bool isLutGamma(std::string const&) { return false; }
double standardGammaValue(std::string const&) { return -1.0; }
Primaries standardPrimaries(std::string const&) { return {}; }

uint32_t getFrontLutMaxRawValue(std::string const& serial, std::string const& product) {
    MmCtrlBitDepth depth = 0;
    tw7::checkMmError(MmCtrlGetNativeLUTBitDepth(serial.c_str(), product.c_str(), &depth), "Get input bit-depth of LUT.");
    uint32_t value = 0;
    tw7::checkMmError(MmCtrlGetFrontLUTMaxRawValue(serial.c_str(), product.c_str(), depth, &value),
                      "Get Front LUT max size.");
    return value;
}

std::vector<std::pair<uint32_t, uint32_t>> getSyncSignalV2Settings(std::string const&, std::string const&) {
    return {};
}

std::map<uint32_t, std::string> const& syncSignalKindNames() {
    static std::map<uint32_t, std::string> const names;
    return names;
}

}  // namespace tw7::xml::pending
