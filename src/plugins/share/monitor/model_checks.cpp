/*
 * Answers yes-or-no questions about a product from constant tables, so most answers need no
 * contact with the monitor. The exception is the single-calibration question, which for two
 * products also depends on the firmware version read from the device. A product absent from a
 * table gets false, so supporting a new model means adding its exact name here.
 */
#include "monitor/model_checks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "monitor/mmc.h"

namespace tw7::monitor {
namespace {

constexpr std::array<std::string_view, 3> kSingleCalibration = {"TW2131S", "TW2431S", "TW2731S"};

struct FirmwareBounded {
    std::string_view product;
    int32_t bound;  // versions below it keep a single calibration mode
};
constexpr std::array<FirmwareBounded, 2> kFirmwareBounded = {{{"TW2433F", 10003}, {"TW2733F", 10001}}};

constexpr std::array<std::string_view, 8> kCalibrationBrightness = {
    "TW2420C", "TW2421C", "TW2720C", "TW2721C", "TW3120C", "TW3121C", "TW3220C", "TW3221C"};

constexpr std::array<std::string_view, 10> kPictureReset = {"TW2430P", "TW2431P", "TW2432P", "TW2730P",
                                                            "TW2731P", "TW2732P", "TW3130P", "TW3131P",
                                                            "TW3230P", "TW3231P"};

template <size_t N>
bool listed(std::array<std::string_view, N> const& list, std::string const& product) {
    // The string_view comparison covers length and bytes, so a prefix, a suffix or another letter
    // case does not match.
    return std::find(list.begin(), list.end(), std::string_view(product)) != list.end();
}

}  // namespace

bool isSingleCalibrationModel(std::string const& product) { return listed(kSingleCalibration, product); }
bool isCalibrationBrightnessModel(std::string const& product) { return listed(kCalibrationBrightness, product); }
bool isPictureResetModel(std::string const& product) { return listed(kPictureReset, product); }

bool hasSingleCalibrationMode(std::string const& serial, std::string const& product) {
    if (isSingleCalibrationModel(product)) return true;
    auto it = std::find_if(kFirmwareBounded.begin(), kFirmwareBounded.end(),
                           [&](FirmwareBounded const& f) { return f.product == product; });
    if (it == kFirmwareBounded.end()) return false;
    uint32_t const n = MmCtrlGetOSDDisplayFirmwareVersionsCount(serial.c_str(), product.c_str());
    if (n == 0) return true;
    // Only the first record counts; a count beyond the bound reads one.
    uint32_t const records = n > kMaxModeCount ? 1 : n;
    std::vector<MmCtrlOSDDisplayFirmwareVersion> buffer(records);
    // A record the call leaves unfilled reads as version 0, which is below both bounds and so
    // counts as a single calibration mode.
    std::memset(buffer.data(), 0, buffer.size() * sizeof(buffer[0]));
    MmCtrlGetOSDDisplayFirmwareVersions(serial.c_str(), product.c_str(), buffer.data(), records);
    // The bound itself is already outside: for TW2433F, 10002 gives true and 10003 gives false.
    return buffer[0].version < it->bound;
}

}  // namespace tw7::monitor
