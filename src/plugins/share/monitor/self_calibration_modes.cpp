/*
 * Answers and changes which colour modes take part in self-calibration, and which self target or
 * index is selected. Each function first asks what the monitor supports, since the same flags live
 * in a 16-bit word with one bit per target, in an array with one entry per mode, or in three array
 * entries for the Claritone values 28 to 30. Statuses go through checkMmError with the text of the
 * operation. To callers the flags are positions in a vector, whichever form the monitor uses.
 */
#include "monitor/self_calibration_modes.h"

#include <stdexcept>

#include "bridge/bridge_result.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/self_calibration_lists.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {

namespace {

constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);
// Both the number of bits in the enable word and the length of the enable array passed to the
// library.
constexpr size_t kFlagCount = 16;
constexpr int32_t kFirstCalibrationClaritone = 28;

bool selfCalibration(char const* s, char const* p) { return MmCtrlSupportedSelfCalibration(s, p) != 0; }
bool selfCorrection(char const* s, char const* p) { return MmCtrlSupportedSelfCorrection(s, p) != 0; }
bool v5(char const* s, char const* p) { return MmCtrlSupportedSelfCalibrationV5(s, p) != 0; }

bool isCalibrationClaritone(int64_t value) {
    return value >= kFirstCalibrationClaritone && value < kFirstCalibrationClaritone + 3;
}

}  // namespace

// Self-calibration is asked before self-correction, so a monitor with both does not get version 3.
// Version 1 needs both schedule supports, version 2 the second form alone; the first form alone
// gives 0.
uint32_t getSelfCalibrationScheduleVersion(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (selfCalibration(s, p)) {
        if (!MmCtrlSupportedSelfCalibrationScheduleV2(s, p)) return 0;
        return MmCtrlSupportedSelfCalibrationSchedule(s, p) ? 1 : 2;
    }
    return selfCorrection(s, p) ? 3 : 0;
}

bool isSelfCalibrationEnabledAtMode(std::string const& serial, std::string const& product, uint32_t modeIndex) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    bool const modes = hasModeInterface(serial, product);
    if (selfCalibration(s, p)) {
        // Without a mode interface there is no pairing to consult, so self-calibration counts as
        // enabled at every index.
        if (!modes) return true;
        std::vector<int32_t> const pairing = getSelfTargetPairing(serial, product);
        if (modeIndex >= pairing.size()) checkMmError(kFailed, "Invalid size of self target pairing.");
        // An entry of -1 cannot match, because modeIndex is below the size of the list here.
        for (int32_t entry : pairing)
            if (entry == static_cast<int32_t>(modeIndex)) return true;
        return false;
    }
    if (!selfCorrection(s, p)) return false;
    if (modes) {
        std::vector<int32_t> const enables = getSelfCalibrationEnableArray(serial, product);
        // The list is empty after a failed read, so even index 0 ends in the error and not in an
        // access past the end.
        if (modeIndex >= enables.size()) checkMmError(kFailed, "Invalid size of self calibration enables.");
        return enables[modeIndex] != 0;
    }
    int32_t const value = modeIndexToClaritone(serial, product, static_cast<int32_t>(modeIndex));
    if (!isCalibrationClaritone(value)) return false;
    // Three entries for the values 28, 29 and 30; value 29 is answered by enables[1].
    int32_t enables[3] = {};
    checkMmError(MmCtrlGetEnableSelfCalibrationMode(s, p, enables, 3), "Get enable self calibration mode.");
    return enables[value - kFirstCalibrationClaritone] != 0;
}

std::vector<bool> getSelfCalibrationEnableFlags(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    std::vector<bool> flags(kFlagCount, false);
    if (v5(s, p)) {
        uint16_t word = 0;
        checkMmError(MmCtrlGetSelfTargetEnable(s, p, &word), "Get enable self calibration target.");
        // The word has one bit per target while the result has one flag per mode, so the pairing
        // translates: bit 2 set and pairing[2] equal to 5 gives flags[5].
        std::vector<int32_t> const pairing = getSelfTargetPairing(serial, product);
        // Targets from 16 on have no bit; the count is asked again for each
        // target as the monitor may change it, but never past the word.
        for (uint32_t j = 0; j < kFlagCount && j < MmCtrlGetSelfTargetCount(s, p); ++j) {
            if (!(word & (1u << j))) continue;
            // at() throws std::out_of_range when the pairing is shorter than the count, as it is
            // after a failed read.
            int32_t const mode = pairing.at(j);
            if (mode >= 0 && mode < static_cast<int32_t>(kFlagCount)) flags[size_t(mode)] = true;
        }
        // Set after the loop, so that bit 15 alone decides flag 15.
        flags[15] = (word & 0x8000u) != 0;
        return flags;
    }
    int32_t enables[kFlagCount] = {};
    checkMmError(MmCtrlGetEnableSelfCalibrationMode(s, p, enables, kFlagCount), "Get enable self calibration mode.");
    if (hasModeInterface(serial, product)) {
        for (size_t i = 0; i < kFlagCount; ++i) flags[i] = enables[i] != 0;
        return flags;
    }
    // The three enables belong to the last three Claritone positions. A count of 5 fills flags 2,
    // 3 and 4; a count of 2 skips k = 0, which would be position -1, and fills flags 0 and 1.
    int64_t const n = MmCtrlGetClaritoneCount(s, p);
    for (int64_t k = 0; k < 3; ++k) {
        int64_t const entry = n - 3 + k;
        if (entry >= 0 && entry < int64_t(kFlagCount)) flags[size_t(entry)] = enables[k] != 0;
    }
    flags[15] = enables[15] != 0;
    return flags;
}

void setSelfCalibrationEnableFlags(std::string const& serial, std::string const& product,
                                   std::vector<bool> const& flags) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    bool const modes = hasModeInterface(serial, product);
    uint32_t const n = modes ? MmCtrlGetModeCount(s, p) : MmCtrlGetClaritoneCount(s, p);
    // Refused before anything is written. A longer list is accepted, and its entries from 16 on
    // are not used.
    if (flags.size() < n)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Input enables array size is invalid.");
    // The list may be shorter than 16 and the position may be negative, so whatever lies outside
    // reads as off.
    auto flag = [&](int64_t i) { return i >= 0 && size_t(i) < flags.size() && flags[size_t(i)]; };
    if (v5(s, p)) {
        uint16_t word = 0;
        // Bit m is taken from flag m without the pairing. This matches the reading side when
        // target m is paired with mode m, as setSelfTargetPairingFromEnableFlags does for enabled
        // flags.
        for (size_t m = 0; m < kFlagCount; ++m)
            if (flag(int64_t(m))) word = uint16_t(word | (1u << m));
        checkMmError(MmCtrlSetSelfTargetEnable(s, p, word), "Set enable self target.");
        return;
    }
    int32_t enables[kFlagCount] = {};
    if (modes) {
        for (size_t j = 0; j < kFlagCount; ++j) enables[j] = flag(int64_t(j)) ? 1 : 0;
    } else {
        // A monitor reporting fewer than three Claritone values has no
        // flags for the missing positions.
        for (int64_t k = 0; k < 3; ++k) enables[k] = flag(int64_t(n) - 3 + k) ? 1 : 0;
        enables[15] = flag(15) ? 1 : 0;
    }
    checkMmError(MmCtrlSetEnableSelfCalibrationMode(s, p, enables, kFlagCount), "Set enable self calibration mode.");
}

// Pairs each enabled target with the mode of the same number and the others with -1: four targets
// and the flags on, off, on give 0, -1, 2, -1. Monitors without a mode interface are left alone.
void setSelfTargetPairingFromEnableFlags(std::string const& serial, std::string const& product,
                                         std::vector<bool> const& flags) {
    if (!hasModeInterface(serial, product)) return;
    uint32_t const count = MmCtrlGetSelfTargetCount(serial.c_str(), product.c_str());
    // Checked before the list is allocated, as the count comes from the monitor.
    if (count == 0 || count > kMaxModeCount)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Self target count is invalid.");
    std::vector<int32_t> entries(count, -1);
    for (uint32_t j = 0; j < count; ++j)
        if (j < flags.size() && flags[j]) entries[j] = static_cast<int32_t>(j);
    checkMmError(setSelfTargetPairing(serial, product, entries), "Set self target pairing.");
}

int32_t getSelfIndex(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (hasModeInterface(serial, product)) {
        uint32_t index = 0;
        checkMmError(MmCtrlGetSelfTargetIndex(s, p, &index), "Get self index.");
        return static_cast<int32_t>(index);
    }
    // Starts as -1 in signed form, which is outside 28 to 30 and so yields -1 if the call succeeds
    // without writing a value.
    uint32_t value = 0xFFFFFFFFu;
    int32_t sub = 0;
    checkMmError(MmCtrlGetSelfIndex(s, p, &value, &sub), "Get self index.");
    int64_t const claritone = static_cast<int32_t>(value);
    if (!isCalibrationClaritone(claritone)) return -1;
    // Five sub-indexes per value: 29 with sub 2 gives (29 - 28) * 5 + 2 = 7.
    return static_cast<int32_t>((claritone - kFirstCalibrationClaritone) * 5 + sub);
}

void setSelfIndex(std::string const& serial, std::string const& product, uint32_t index) {
    // An equal index costs a read and no write. A failing read throws here, before anything is
    // set. An index of 0xFFFFFFFF equals the -1 of no selection.
    if (static_cast<uint32_t>(getSelfIndex(serial, product)) == index) return;
    char const* s = serial.c_str();
    char const* p = product.c_str();
    int32_t result = 0;
    if (hasModeInterface(serial, product))
        result = MmCtrlSetSelfTargetIndex(s, p, index);
    else if (index >= 15)
        result = MmCtrlSetSelfIndex(s, p, 0xFFFFFFFFu, 0);
    else
        result = MmCtrlSetSelfIndex(s, p, kFirstCalibrationClaritone + index / 5, static_cast<int32_t>(index % 5));
    checkMmError(result, "Set self index.");
}

}  // namespace tw7::monitor
