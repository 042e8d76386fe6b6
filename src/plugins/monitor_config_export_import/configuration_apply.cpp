// MonitorConfiguration PUT: the document is checked whole before anything
// is written; then every available colour mode gets its name, enabled state,
// type and target and loses its emulation, the start mode last; then the
// management policy (schedule, self-calibration enables, target pairing),
// the key lock, the EVN priority and the sync-signal V2 mapping. A failure
// ends the request with what was written so far left in the monitor; on
// every way out the target selection is unset, the critical section left and
// the start mode selected again.
#include <chrono>
#include <optional>
#include <vector>

#include "bridge/bridge_result.h"
#include "bridge/sleep.h"
#include "configuration_document.h"
#include "monitor/colour_modes.h"
#include "monitor/critical_section_shifter.h"
#include "libmmc_correlation.h"
#include "monitor/mmc.h"
#include "monitor/mode_availability.h"
#include "monitor/mode_types.h"
#include "monitor/monitor_queries.h"
#include "monitor/self_calibration_modes.h"
#include "monitor/self_calibration_schedules.h"
#include "monitor/shifter.h"
#include "monitor/target_setting.h"
#include "resources.h"
#include "runtime/mm_error.h"

namespace tw7::bridge {
namespace {

using pocketjson::Value;

// The self-calibration bit sets hold one entry per mode up to 15; entry 15
// also marks an enabled standard or sync-signal mode.
constexpr size_t kModeBits = 16;
constexpr size_t kStandardEnabledBit = 15;
constexpr std::chrono::milliseconds kModeSwitchSettle{500};

struct ModeBits {
    std::vector<bool> calibration = std::vector<bool>(kModeBits, false);
    std::vector<bool> enables = std::vector<bool>(kModeBits, false);

    // Modes past the sets have no entry; the enables step refuses such a
    // monitor when it runs.
    void set(std::vector<bool>& bits, int32_t mode, bool value) {
        if (mode >= 0 && static_cast<size_t>(mode) < kModeBits) bits[static_cast<size_t>(mode)] = value;
    }
};

class ConfigurationWriter {
public:
    ConfigurationWriter(std::string serial, std::string product, bool targetSelection)
        : serial_(std::move(serial)), product_(std::move(product)), s_(serial_.c_str()), p_(product_.c_str()),
          targetSelection_(targetSelection), modeInterface_(MmCtrlSupportedMode(s_, p_) != 0) {}

    // The name and enabled state go to mode X itself: under target selection
    // the mode shown (what the access layer calls current) stays the start mode.
    void writeMode(int32_t mode, Value const& setting) {
        std::string const name = setting["name"].toString(std::string());
        if (targetSelection_ && modeInterface_)
            checkMmError(MmCtrlSetModeName(s_, p_, static_cast<uint32_t>(mode), name.c_str()), "Set mode name.");
        else
            monitor::setModeName(serial_, product_, name);
        bool const enabled = setting["enabled"].toBool(false);
        monitor::setModeEnable(serial_, product_, enabled, mode);

        if (setting.hasKey("target"))
            writeTarget(mode, setting["target"], enabled);
        else
            writeWithoutTarget(mode);

        if (MmCtrlSupportedMediaEmu(s_, p_) != 0)
            checkMmError(MmCtrlSetMediaEmuSelection(s_, p_, -1, -1), "Failed to delete emulation");
    }

    ModeBits const& bits() const { return bits_; }

private:
    void writeTarget(int32_t mode, Value const& target, bool enabled) {
        Value const& targetSetting = target["targetSetting"];
        std::string const type = targetSetting["modeType"].toString(std::string());
        if (modeInterface_) monitor::setModeType(serial_, product_, type, targetSelection_);
        if (type == "Standard" || type == "SyncSignal") {
            if (type == "Standard")
                monitor::setTargetSetting(serial_, product_, targetSetting);
            else
                monitor::setGamutClipping(serial_, product_, targetSetting);
            checkMmError(MmCtrlSave(s_, p_, 1), "Failed to save color.");
            bits_.set(bits_.calibration, mode, false);
            bits_.set(bits_.enables, mode, false);
            if (enabled) bits_.enables[kStandardEnabledBit] = true;
            return;
        }
        bits_.set(bits_.calibration, mode, true);
        if (MmCtrlSupportedSelfCalibration(s_, p_) != 0)
            bits_.set(bits_.enables, mode, true);
        else if (MmCtrlSupportedSelfCorrection(s_, p_) != 0)
            bits_.set(bits_.enables, mode, false);
    }

    void writeWithoutTarget(int32_t mode) {
        if (modeInterface_) {
            monitor::setModeType(serial_, product_, "Calibration", targetSelection_);
            bits_.set(bits_.calibration, mode, true);
        } else {
            bits_.set(bits_.calibration, mode, false);
        }
        bits_.set(bits_.enables, mode, false);
    }

    std::string serial_, product_;
    char const* s_;
    char const* p_;
    bool targetSelection_;
    bool modeInterface_;
    ModeBits bits_;
};

int32_t keyLockCode(std::string const& text) {
    if (text == "Color") return 1;
    if (text == "Child") return 2;
    return 0;
}

}  // namespace

BridgeResult MonitorConfiguration::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/MonitorConfiguration";
    Value const& document = request.data;
    json::validateMonitorConfiguration(document, serial, product);

    int32_t const startMode = monitor::getCurrentMode(serial, product);
    Value const availability = monitor::getModeAvailability(serial, product);
    Value const& modes = document["colorModeSettings"];
    bool const targetSelection = MmCtrlSupportedTargetSelection(serial, product) != 0;

    // Declared first, so it ends last: after the answer is made, the start
    // mode is shown again.
    std::optional<monitor::CurrentModeRestorer> restorer;
    std::optional<monitor::ShifterGuard<monitor::CriticalSectionShifter>> critical;
    if (targetSelection)
        critical.emplace(serial, product);
    else
        restorer.emplace(serial, product);

    ConfigurationWriter writer(serial, product, targetSelection);
    int32_t const count = static_cast<int32_t>(monitor::getBoundedModeCount(serial, product));
    for (int32_t k = 0; k < count; ++k) {
        int32_t const mode = static_cast<int32_t>((int64_t(startMode) + 1 + k) % count);
        if (!availability[static_cast<unsigned long>(mode)].toBool(false)) continue;
        std::optional<monitor::ShifterGuard<monitor::TargetSelectionModeShifter>> selection;
        if (targetSelection) {
            selection.emplace(serial, product, mode);
        } else {
            monitor::setCurrentMode(serial, product, mode);
            brioche::scaledSleep(kModeSwitchSettle);
        }
        writer.writeMode(mode, modes[static_cast<unsigned long>(mode)]);
        if (selection) selection->leave();
    }
    if (critical) critical->leave();

    Value const& policy = document["managementPolicy"];
    std::string const policyType = policy["type"].toString(std::string());
    if (policyType == "SelfCalibration" || policyType == "SelfCorrection") {
        monitor::setSelfCalibrationSchedule(serial, product, policy["schedule"]);
        monitor::setSelfCalibrationEnableFlags(serial, product, writer.bits().enables);
        monitor::setSelfTargetPairingFromEnableFlags(serial, product, writer.bits().calibration);
    } else if (MmCtrlSupportedSelfCalibrationScheduleV2(serial, product) != 0) {
        monitor::disableSelfCalibrationSchedule(serial, product);
    }

    if (MmCtrlSupportedKeyLockSetting(serial, product) != 0)
        checkMmError(MmCtrlSetKeyLockState(serial, product, keyLockCode(document["keyLock"].toString(std::string()))),
                     "Set key lock state");
    if (MmCtrlSupportedEVNPriority(serial, product) != 0)
        monitor::setEvnPriority(serial, product, document["evnPriority"].toString(std::string()));
    if (document.hasKey("syncSignalV2Settings"))
        monitor::setSyncSignalV2Settings(serial, product, document["syncSignalV2Settings"]);
    return BridgeResultOK(Value());
}

}  // namespace tw7::bridge
