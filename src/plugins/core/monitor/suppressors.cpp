#include "monitor/suppressors.h"

#include <bridge/sleep.h>
#include <mmlock/mmlock.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "bridge/bridge_result.h"
#include "core_logger.h"
#include "libmmc.h"
#include "libmmc_device_resources.h"
#include "libmmc_selfqc.h"
#include "libmmc_window.h"
#include "runtime/dynamic_library.h"
#include "runtime/mm_error.h"

namespace tw7::core {
namespace {

constexpr char kApplication[] = "Tintwise";
constexpr uint16_t kLockTimeout = 120;
constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);
constexpr int32_t kUnsupported = static_cast<int32_t>(0x80000007u);

void wait(int milliseconds) { brioche::scaledSleep(std::chrono::milliseconds(milliseconds)); }

// Stops a running self-calibration, waits for its mutex to be free (or ours)
// and takes it; a mutex that stays owned elsewhere is left alone.
void lockSelfCalibration(char const* serial, char const* product) {
    uint32_t state = 0;
    MmCtrlGetSelfCalibrationState(serial, product, &state);
    if (state == 1) {
        MmCtrlSetSelfCalibrationState(serial, product, 0);
        wait(10000);
    }
    for (int attempt = 0;; ++attempt) {
        if (attempt == 10) return;
        uint8_t owner = 0;
        checkMmError(MmCtrlGetSelfCalibrationMutexOwner(serial, product, &owner), "Get self calibration mutex owner.");
        if (owner == 0 || owner == 2) break;
        wait(1000);
    }
    checkMmError(MmCtrlLockSelfCalibration(serial, product, 2, 2), "Lock self calibration.");
}

bool hasSelfCalibration(char const* serial, char const* product) {
    return MmCtrlSupportedSelfCalibration(serial, product) || MmCtrlSupportedSelfCorrection(serial, product);
}

// Runs a restore step; its first failure ends only that step.
template <class Step>
void guarded(Step&& step) {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

namespace monitor {

bool needsEvnTcSwitch(std::string const& product) {
    static char const* const kModels[] = {"TW24R", "TW27R", "TW31R", "TW32R"};
    for (char const* model : kModels)
        if (product == model) return true;
    return false;
}

}  // namespace monitor

// Runs one call at a time on its own thread and hands back its result.
class LockOwnerThread {
public:
    LockOwnerThread() : thread_([this] { loop(); }) {}
    ~LockOwnerThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    LockOwnerThread(LockOwnerThread const&) = delete;
    LockOwnerThread& operator=(LockOwnerThread const&) = delete;

    int32_t run(std::function<int32_t()> call) {
        std::unique_lock<std::mutex> lock(mutex_);
        call_ = std::move(call);
        done_ = false;
        wake_.notify_all();
        wake_.wait(lock, [this] { return done_; });
        return result_;
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || call_; });
            if (!call_) return;
            std::function<int32_t()> call = std::move(call_);
            call_ = nullptr;
            lock.unlock();
            int32_t const result = call();
            lock.lock();
            result_ = result;
            done_ = true;
            wake_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<int32_t()> call_;
    int32_t result_ = 0;
    bool done_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: started once the members above exist
};

MonitorSuppressor::MonitorSuppressor(std::string serial_, std::string product_)
    : serial(std::move(serial_)), product(std::move(product_)) {}

MonitorSuppressor::~MonitorSuppressor() {
    if (longLockHeld_) lockOwner_->run([this] { return MMLLongProcUnlock(kApplication, product.c_str(), serial.c_str()); });
}

void MonitorSuppressor::suppress() {
    if (!savedStates.isNull()) return;
    char const* s = serial.c_str();
    char const* p = product.c_str();
    int32_t const probe = MMLShortProcLock(kApplication, p, s, 0);
    checkMmErrorAs(probe, "MMLError", "Failed to execute short proc lock.");
    MMLShortProcUnlock(kApplication, p, s);
    if (!lockOwner_) lockOwner_ = std::make_unique<LockOwnerThread>();
    checkMmErrorAs(lockOwner_->run([&] { return MMLLongProcLock(kApplication, p, s); }), "MMLError",
                   "Failed to execute long proc lock.");
    longLockHeld_ = true;
    savedStates = pocketjson::Value(pocketjson::Type::Object);
    try {
        if (hasSelfCalibration(s, p)) lockSelfCalibration(s, p);
        int32_t keyLock = 0;
        checkMmError(MmCtrlGetKeyLockState(s, p, &keyLock), "Get key lock state.");
        savedStates["OSDLockState"] = int64_t(uint32_t(keyLock));
        if (MmCtrlSupportedVerduraSense(s, p)) {
            int32_t sense = 0;
            checkMmError(MmCtrlGetVerduraSense(s, p, &sense), "Get verdura sense.");
            savedStates["verduraSense"] = sense != 0;
        }
        if (MmCtrlSupportedBlueOnly(s, p)) checkMmError(MmCtrlSetBlueOnlyEnable(s, p, 0), "Set blue only.");
        if (MmCtrlSupportedQuickCheck(s, p)) {
            checkMmError(MmCtrlSetQuickCheck(s, p, 0), "Set quick check.");
            int32_t quick = 0;
            checkMmError(MmCtrlGetQuickCheck(s, p, &quick), "Get quick check.");
            if (quick != 0) {
                checkMmError(MmCtrlSetQuickCheck(s, p, 0), "Set quick check.");
                wait(1000);
            }
        }
        if (MmCtrlSupportedBlackLevelLift(s, p)) {
            int32_t lift = 0;
            checkMmError(MmCtrlGetBlackLevelLift(s, p, &lift), "Get black level lift.");
            savedStates["blackLevelLift"] = int64_t(lift);
            checkMmError(MmCtrlGetBlackLevelLift(s, p, &lift), "Get black level lift.");
            if (lift != 0) checkMmError(MmCtrlSetBlackLevelLift(s, p, 0), "Set black level lift.");
        }
        if (MmCtrlSupportedRemotePinLockWithTimer(s, p))
            checkMmError(MmCtrlSetRemotePinLockWithTimer(s, p, kLockTimeout), "Set remote pin lock.");
        if (MmCtrlSupportedABLSafeView(s, p)) {
            int32_t abl = 0;
            checkMmError(MmCtrlGetABLSafeView(s, p, &abl), "Get ABL Safe View state.");
            if (abl != 0) checkMmError(MmCtrlSetABLSafeView(s, p, 0), "Set ABL Safe View state.");
        }
        if (MmCtrlSupportedMarkerEnable(s, p)) {
            int32_t marker = 0;
            checkMmError(MmCtrlGetMarkerEnable(s, p, &marker), "Get marker enable state.");
            if (marker != 0) checkMmError(MmCtrlSetMarkerEnable(s, p, 0), "Set marker enable state.");
        }
        checkMmError(MmCtrlGetKeyLockState(s, p, &keyLock), "Get key lock state.");
        checkMmError(MmCtrlHideIndicatorOSD(s, p, keyLock), "Hide indicator OSD.");
    } catch (...) {
        // The hold stands with what was done; refresh still locks the keys.
    }
}

void MonitorSuppressor::refresh() {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    int32_t const timed = MmCtrlSetTimeoutKeyLock(s, p, kLockTimeout);
    if (timed == kFailed || timed == kUnsupported) {
        int32_t keyLock = 0;
        checkMmError(MmCtrlGetKeyLockState(s, p, &keyLock), "Get key lock state.");
        if (keyLock == 0) checkMmError(MmCtrlSetKeyLockState(s, p, 1), "Set key lock state.");
    }
    if (MmCtrlSupportedVerduraSense(s, p)) {
        int32_t sense = 0;
        checkMmError(MmCtrlGetVerduraSense(s, p, &sense), "Get verdura sense.");
        if (sense != 0) checkMmError(MmCtrlSetVerduraSense(s, p, 0), "Set verdura sense.");
    }
    if (hasSelfCalibration(s, p)) lockSelfCalibration(s, p);
    if (MmCtrlSupportedEVNTCStatus(s, p) && monitor::needsEvnTcSwitch(product))
        checkMmError(MmCtrlSetEVNTCStatus(s, p, 0), "Set EVNTC status.");
    if (MmCtrlSupportedRemotePinLockWithTimer(s, p))
        checkMmError(MmCtrlSetRemotePinLockWithTimer(s, p, kLockTimeout), "Set remote pin lock.");
}

void MonitorSuppressor::restore() {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    bool const saved = savedStates.isObject();
    if (saved && savedStates.hasKey("OSDLockState")) {
        guarded([&] {
            int32_t const timed = MmCtrlSetTimeoutKeyLock(s, p, 0);
            if (timed == kFailed || timed == kUnsupported) {
                int32_t current = 0;
                checkMmError(MmCtrlGetKeyLockState(s, p, &current), "Get key lock state.");
                int32_t const wanted = savedStates["OSDLockState"].toInt(0);
                if (current != wanted) checkMmError(MmCtrlSetKeyLockState(s, p, wanted), "Set key lock state.");
            }
            savedStates.erase("OSDLockState");
        });
    }
    if (MmCtrlSupportedVerduraSense(s, p) && saved && savedStates.hasKey("verduraSense")) {
        guarded([&] {
            int32_t current = 0;
            checkMmError(MmCtrlGetVerduraSense(s, p, &current), "Get verdura sense.");
            bool const wanted = savedStates["verduraSense"].toBool(false);
            if ((current != 0) != wanted) checkMmError(MmCtrlSetVerduraSense(s, p, wanted ? 1 : 0), "Set verdura sense.");
            savedStates.erase("verduraSense");
        });
    }
    if (hasSelfCalibration(s, p))
        guarded([&] { checkMmError(MmCtrlUnlockSelfCalibration(s, p, 2), "Unlock self calibration."); });
    if (MmCtrlSupportedEVNTCStatus(s, p) && monitor::needsEvnTcSwitch(product)) MmCtrlSetEVNTCStatus(s, p, 1);
    if (MmCtrlSupportedBlackLevelLift(s, p) && saved && savedStates.hasKey("blackLevelLift")) {
        guarded([&] {
            int32_t current = 0;
            checkMmError(MmCtrlGetBlackLevelLift(s, p, &current), "Get black level lift.");
            int32_t const wanted = savedStates["blackLevelLift"].toInt(0);
            if (current != wanted) checkMmError(MmCtrlSetBlackLevelLift(s, p, wanted), "Set black level lift.");
            savedStates.erase("blackLevelLift");
        });
    }
    if (MmCtrlSupportedRemotePinLockWithTimer(s, p))
        guarded([&] { checkMmError(MmCtrlSetRemotePinLockWithTimer(s, p, 0), "Unset remote pin lock."); });
    // Only a lock this suppressor took is released (a POST refused at the
    // lock leaves none).
    int32_t released = 0;
    if (longLockHeld_) {
        released = lockOwner_->run([&] { return MMLLongProcUnlock(kApplication, p, s); });
        longLockHeld_ = false;
    }
    savedStates = pocketjson::Value(pocketjson::Type::Object);
    if (released < 0) {
        CoreLogger::Instance().log(kLogError, "Failed to execute long proc unlock.");
        checkMmErrorAs(released, "MMLError", "Failed to execute long proc unlock.");
    }
}

PanelSaverSuppressor::PanelSaverSuppressor(std::string serial_, std::string product_)
    : serial(std::move(serial_)), product(std::move(product_)) {}

PanelSaverSuppressor::~PanelSaverSuppressor() { unsuppress(); }

namespace {

using OffTimerSetter = MmError (*)(char const*, char const*, uint32_t);
using Support = int32_t (*)(char const*, char const*);

struct PanelSaver {
    Support supported;
    OffTimerSetter set;
    char const* suppressFailure;
    char const* unsuppressFailure;
};

constexpr PanelSaver kPanelSavers[] = {
    {MmCtrlSupportedPixelShift, MmCtrlSetPixelShiftOffTimer, "Failed to suppress pixel shift.",
     "Failed to unsuppress pixel shift."},
    {MmCtrlSupportedScreenSaver, MmCtrlSetScreenSaverOffTimer, "Failed to suppress screen saver.",
     "Failed to unsuppress screen saver."},
    {MmCtrlSupportedThermalModulation, MmCtrlSetThermalModulationOffTimer, "Failed to suppress thermal modulation.",
     "Failed to unsuppress thermal modulation."},
};

void setPanelSaverTimers(std::string const& serial, std::string const& product, bool hold) noexcept {
    for (PanelSaver const& saver : kPanelSavers) {
        if (!saver.supported(serial.c_str(), product.c_str())) continue;
        if (saver.set(serial.c_str(), product.c_str(), hold ? kLockTimeout : 0) < 0)
            CoreLogger::Instance().log(kLogError, hold ? saver.suppressFailure : saver.unsuppressFailure);
    }
}

}  // namespace

void PanelSaverSuppressor::suppress() noexcept { setPanelSaverTimers(serial, product, true); }
void PanelSaverSuppressor::unsuppress() noexcept { setPanelSaverTimers(serial, product, false); }

namespace {

std::mutex g_slotMutex;
std::unique_ptr<MonitorSuppressor> g_slot;

std::mutex g_panelMutex;
std::map<std::string, std::shared_ptr<PanelSaverSuppressor>> g_panelSavers;

}  // namespace

namespace suppressor_slot {

void post(std::string const& serial, std::string const& product) {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    BridgeCheckRequestCondition(!g_slot, "Monitor suppressor is already existed.");
    // Stored first: a failed POST leaves it for DELETE to restore and release.
    g_slot = std::make_unique<MonitorSuppressor>(serial, product);
    g_slot->suppress();
    g_slot->refresh();
}

void put(std::string const& serial, std::string const& product) {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    BridgeCheckRequestCondition(g_slot != nullptr, "Monitor suppressor is not existed.");
    BridgeCheckRequestCondition(g_slot->serial == serial && g_slot->product == product,
                                "Monitor suppressor does not match to bridge params.");
    g_slot->refresh();
}

void remove() {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    BridgeCheckRequestCondition(g_slot != nullptr, "Monitor suppressor is not existed.");
    std::unique_ptr<MonitorSuppressor> const held = std::move(g_slot);
    held->restore();
}

bool held() {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    return g_slot != nullptr;
}

}  // namespace suppressor_slot

namespace panel_savers {

std::shared_ptr<PanelSaverSuppressor> find(std::string const& serial, std::string const& product) {
    std::lock_guard<std::mutex> lock(g_panelMutex);
    auto const found = g_panelSavers.find(monitorKey(serial, product));
    return found == g_panelSavers.end() ? nullptr : found->second;
}

bool add(std::string const& serial, std::string const& product) {
    std::lock_guard<std::mutex> lock(g_panelMutex);
    auto& entry = g_panelSavers[monitorKey(serial, product)];
    if (entry) return false;
    entry = std::make_shared<PanelSaverSuppressor>(serial, product);
    return true;
}

bool remove(std::string const& serial, std::string const& product) {
    std::shared_ptr<PanelSaverSuppressor> removed;
    {
        std::lock_guard<std::mutex> lock(g_panelMutex);
        auto const found = g_panelSavers.find(monitorKey(serial, product));
        if (found == g_panelSavers.end()) return false;
        removed = std::move(found->second);
        g_panelSavers.erase(found);
    }
    return true;  // `removed` unsuppresses as it goes, outside the lock
}

}  // namespace panel_savers

void releaseAllSuppressors() noexcept {
    {
        std::lock_guard<std::mutex> lock(g_slotMutex);
        if (g_slot) {
            try {
                g_slot->restore();
            } catch (...) {
            }
            g_slot.reset();
        }
    }
    std::map<std::string, std::shared_ptr<PanelSaverSuppressor>> held;
    {
        std::lock_guard<std::mutex> lock(g_panelMutex);
        held.swap(g_panelSavers);
    }
}

}  // namespace tw7::core
