/*
 * Enters and leaves temporary monitor states through the monitor library and turns failing calls
 * into errors. Each shifter notes that it changed the state only after the library call succeeded,
 * and leaving acts on that note, so a failed or needless entry is not undone. The mode restorer
 * works from a pending flag instead, cleared before the attempt so that restoring is tried once.
 */
#include "monitor/shifter.h"

#include <array>
#include <chrono>
#include <exception>
#include <string_view>

#include "bridge/bridge_result.h"
#include "bridge/sleep.h"
#include "monitor/colour_modes.h"
#include "monitor/critical_section_shifter.h"
#include "monitor/mmc.h"
#include "runtime/logger.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

constexpr uint32_t kNoTargetSelection = 0xFFFFFFFFu;
constexpr int kCriticalSectionTries = 50;
// A sleep follows each failed try, the last included, so giving up takes a nominal 50 * 100 ms = 5
// s.
constexpr std::chrono::milliseconds kCriticalSectionWait{100};

constexpr std::array<std::string_view, 7> kCriticalSectionExcluded = {"TW19X1", "TW21X1", "TW22X1", "TW23X1",
                                                                      "TW24X1", "TW26X1", "TW30X1W"};

}  // namespace

// Takes a non-null exception and rethrows it to learn its type; an unknown type logs just the
// given text. A failed exit gives, for example, "Leaving a monitor state failed: MonitorMmError
// Failed. Release critical section."
void logLeaveFailure(char const* what, std::exception_ptr const& error) noexcept {
    try {
        std::string text = what;
        try {
            std::rethrow_exception(error);
        } catch (BridgeResultError const& e) {
            text += ": " + e.error.name + " " + e.error.message;
            if (e.error.value.hasKey("reason")) text += " " + e.error.value["reason"].toString("");
        } catch (std::exception const& e) {
            text += ": ";
            text += e.what();
        } catch (...) {
        }
        ShareLogger::Instance().log(kLogError, text);
    } catch (...) {
        // Nothing may leave a guard's end, not even a failure to log.
    }
}

void TargetSelectionModeShifter::shift() {
    char const* s = serial_.c_str();
    char const* p = product_.c_str();
    if (MmCtrlSupportedTargetSelection(s, p) == 0 || targetSelectionMode_ == -1) return;
    int32_t current = -1;
    // The empty text makes an error without a reason.
    checkMmError(MmCtrlGetTargetSelectionMode(s, p, &current), "");
    if (current == targetSelectionMode_) return;
    checkMmError(MmCtrlSetTargetSelectionMode(s, p, static_cast<uint32_t>(targetSelectionMode_)),
                 "Set target selection mode.");
    shifted_ = true;
}

void TargetSelectionModeShifter::unshift() {
    char const* s = serial_.c_str();
    char const* p = product_.c_str();
    // Clears the selection; a different mode selected before shift is not put back.
    if (MmCtrlSupportedTargetSelection(s, p) != 0 && shifted_)
        checkMmError(MmCtrlSetTargetSelectionMode(s, p, kNoTargetSelection), "Unset target selection mode.");
    shifted_ = false;
}

bool isCriticalSectionExcluded(std::string const& product) {
    for (std::string_view m : kCriticalSectionExcluded)
        if (m == product) return true;
    return false;
}

void CriticalSectionShifter::shift() {
    char const* s = serial_.c_str();
    char const* p = product_.c_str();
    if (MmCtrlSupportedTargetSelection(s, p) == 0 || isCriticalSectionExcluded(product_)) return;
    int32_t result = 0;
    for (int i = 0; i < kCriticalSectionTries; ++i) {
        result = MmCtrlEnterCriticalSection(s, p);
        // Error codes have the top bit set, so they are negative as int32_t.
        if (result >= 0) break;
        brioche::scaledSleep(kCriticalSectionWait);
    }
    checkMmErrorAs(result, "MonitorMmError", "Get critical section.");
    entered_ = true;
}

void CriticalSectionShifter::unshift() {
    if (!entered_) return;
    checkMmErrorAs(MmCtrlExitCriticalSection(serial_.c_str(), product_.c_str()), "MonitorMmError",
                   "Release critical section.");
    entered_ = false;
}

// Members initialize in declaration order, so the mode is read with the stored strings, after the
// parameters were moved from.
CurrentModeRestorer::CurrentModeRestorer(std::string serial, std::string product)
    : serial_(std::move(serial)), product_(std::move(product)), savedMode_(getCurrentMode(serial_, product_)) {}

CurrentModeRestorer::~CurrentModeRestorer() {
    if (!pending_) return;
    pending_ = false;
    try {
        restoreSaved();
    } catch (...) {
        logLeaveFailure("Restoring the colour mode failed", std::current_exception());
    }
}

void CurrentModeRestorer::restore() {
    if (!pending_) return;
    pending_ = false;
    restoreSaved();
}

void CurrentModeRestorer::restoreSaved() {
    // The mode is read again first, so an unchanged one causes no set call.
    if (getCurrentMode(serial_, product_) != savedMode_) setCurrentMode(serial_, product_, savedMode_);
}

}  // namespace tw7::monitor
