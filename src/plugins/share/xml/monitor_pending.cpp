/*
 * Answers monitor queries for the XML code, partly through the monitor library and partly with
 * fixed values. The library reads that return data pass their status to checkMmError, while the
 * support flags are used as plain yes or no answers. clipToTriangle is pure arithmetic on x and y
 * and rests on the two helpers above it.
 */
#include "xml/monitor_pending.h"

#include "monitor/mmc.h"
#include "runtime/mm_error.h"

namespace tw7::xml::pending {

// Self calibration is asked first and decides alone: a monitor that has it without
// second-generation schedules gets 0, and the self-correction query is not made.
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
Primaries standardPrimaries(std::string const& name) {
    // Only the fallback every lookup ends at is known here.
    if (name == "sRGB") return Primaries{{0.64, 0.30, 0.15}, {0.33, 0.60, 0.06}};
    return {};
}

uint32_t getFrontLutMaxRawValue(std::string const& serial, std::string const& product) {
    MmCtrlBitDepth depth = 0;
    // The depth has to be read first because the next call takes it as input.
    tw7::checkMmError(MmCtrlGetNativeLUTBitDepth(serial.c_str(), product.c_str(), &depth), "Get input bit-depth of LUT.");
    uint32_t value = 0;
    tw7::checkMmError(MmCtrlGetFrontLUTMaxRawValue(serial.c_str(), product.c_str(), depth, &value),
                      "Get Front LUT max size.");
    return value;
}

MmCtrlPrimaryColours getSystemChromaticity(std::string const& serial, std::string const& product) {
    MmCtrlPrimaryColours colours{};
    tw7::checkMmError(MmCtrlGetSystemChromaticity(serial.c_str(), product.c_str(), &colours), "Get system chromaticity.");
    return colours;
}

bool hasChromaUpLuminance(std::string const&) { return false; }

uint32_t getCalibrationDataRecordCount(std::string const&, std::string const&) { return 1; }

colour getD65CrtColor(std::string const&, std::string const&) {
    // Y stays 0, so a caller that needs a luminance has to set it.
    colour white{};
    white.x = 0.3127;
    white.y = 0.329;
    return white;
}

namespace {

// The nearest point of segment a-b to p, in x, y.
void nearestOnSegment(double px, double py, colour const& a, colour const& b, double& x, double& y) {
    double const dx = b.x - a.x, dy = b.y - a.y;
    double const length = dx * dx + dy * dy;
    // The share of the way from a to b; length is the squared length. Equal end points would
    // divide by zero, so t is then 0 and the answer is a.
    double t = length > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    x = a.x + t * dx;
    y = a.y + t * dy;
}

double side(double px, double py, colour const& a, colour const& b) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

}  // namespace

colour clipToTriangle(colour const& point, colour const& red, colour const& green, colour const& blue) {
    double const s1 = side(point.x, point.y, red, green), s2 = side(point.x, point.y, green, blue),
                 s3 = side(point.x, point.y, blue, red);
    // The same sign on all three edges means inside, whichever way round the corners run. A point
    // on an edge counts as inside, and so does any point when the three corners coincide, since
    // all sides are then 0.
    bool const inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    if (inside) return point;
    colour out = point;
    double best = -1;
    colour const* corners[] = {&red, &green, &blue};
    for (int i = 0; i < 3; ++i) {
        double x = 0, y = 0;
        // The modulo closes the triangle with the blue-red edge. With corners (0,0), (1,0), (0,1)
        // and the point (0.5,-0.2), the squared distances are 0.04, 0.245 and 0.29, so the result
        // is (0.5,0).
        nearestOnSegment(point.x, point.y, *corners[i], *corners[(i + 1) % 3], x, y);
        double const d = (x - point.x) * (x - point.x) + (y - point.y) * (y - point.y);
        if (best < 0 || d < best) {
            best = d;
            out.x = x;
            out.y = y;
        }
    }
    return out;
}

std::vector<std::pair<uint32_t, uint32_t>> getSyncSignalV2Settings(std::string const&, std::string const&) {
    return {};
}

std::map<uint32_t, std::string> const& syncSignalKindNames() {
    static std::map<uint32_t, std::string> const names;
    return names;
}

}  // namespace tw7::xml::pending
