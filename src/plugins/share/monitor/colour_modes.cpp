#include "monitor/colour_modes.h"

#include <algorithm>

#include "bridge/bridge_result.h"
#include "monitor/mmc.h"
#include "monitor/model_checks.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {

uint32_t checkBound(uint32_t size, uint32_t bound, std::string const& operation) {
    if (size > bound) checkMmError(kInvalidDataSize, operation);
    return size;
}

std::vector<uint32_t> enumerateCodes(std::string const& serial, std::string const& product, CodeEnumerator enumerator,
                                     std::string const& operation) {
    std::vector<uint32_t> list;
    for (uint32_t i = 0;; ++i) {
        uint32_t value = 0;
        if (enumerator(serial.c_str(), product.c_str(), i, &value) < 0) break;
        checkBound(i + 1, kMaxEnumeration, operation);
        list.push_back(value);
    }
    return list;
}

bool hasModeInterface(std::string const& serial, std::string const& product) {
    return MmCtrlSupportedMode(serial.c_str(), product.c_str()) != 0;
}

std::vector<int32_t> enumClaritones(std::string const& serial, std::string const& product) {
    if (hasModeInterface(serial, product)) return {};
    std::vector<uint32_t> const values = enumerateCodes(serial, product, MmCtrlEnumClaritone, "Enum claritone.");
    checkBound(uint32_t(values.size()), kMaxModeCount, "Enum claritone.");
    return std::vector<int32_t>(values.begin(), values.end());
}

int32_t modeIndexToClaritone(std::string const& serial, std::string const& product, int32_t index) {
    if (hasModeInterface(serial, product)) return -1;
    std::vector<int32_t> const list = enumClaritones(serial, product);
    return static_cast<uint32_t>(index) < list.size() ? list[static_cast<uint32_t>(index)] : -1;
}

int32_t claritoneToModeIndex(std::string const& serial, std::string const& product, int32_t value) {
    if (hasModeInterface(serial, product)) return -1;
    std::vector<int32_t> const list = enumClaritones(serial, product);
    auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

int32_t getModeCount(std::string const& serial, std::string const& product) {
    uint32_t const n = hasModeInterface(serial, product) ? MmCtrlGetModeCount(serial.c_str(), product.c_str())
                                                         : MmCtrlGetClaritoneCount(serial.c_str(), product.c_str());
    return static_cast<int32_t>(n);
}

uint32_t getBoundedModeCount(std::string const& serial, std::string const& product) {
    int32_t const count = getModeCount(serial, product);
    return count < 0 ? 0 : checkBound(static_cast<uint32_t>(count), kMaxModeCount, "Get mode count.");
}

int32_t getCurrentMode(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (!hasModeInterface(serial, product)) {
        int32_t value = -1;
        checkMmError(MmCtrlGetClaritone(s, p, &value), "Get claritone.");
        return claritoneToModeIndex(serial, product, value);
    }
    uint32_t index = 0xFFFFFFFFu;
    int32_t const result = MmCtrlGetMode(s, p, &index);
    if (result >= 0) return static_cast<int32_t>(index);
    if (MmCtrlSupportedTargetSelection(s, p) == 0) {
        checkMmError(result, "Get mode.");
        return -1;
    }
    // The monitor is in a target-selection state: that mode is the current one.
    int32_t selected = -1;
    checkMmError(MmCtrlGetTargetSelectionMode(s, p, &selected), "Get target selection mode.");
    if (selected == -1)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Get target selection mode index is undefined.");
    return selected;
}

void setCurrentMode(std::string const& serial, std::string const& product, int32_t index) {
    if (hasModeInterface(serial, product)) {
        checkMmError(MmCtrlSetMode(serial.c_str(), product.c_str(), static_cast<uint32_t>(index)), "Set mode.");
        return;
    }
    int32_t const value = modeIndexToClaritone(serial, product, index);
    checkMmError(MmCtrlSetClaritone(serial.c_str(), product.c_str(), value), "Set claritone.");
}

std::string getModeType(std::string const& serial, std::string const& product, int32_t index) {
    if (index == -1) index = getCurrentMode(serial, product);
    if (hasModeInterface(serial, product)) {
        int32_t flavor = 0;
        checkMmError(MmCtrlGetFlavorAtMode(serial.c_str(), product.c_str(), index, &flavor), "Get flavor at mode.");
        if (flavor == 2) return "Calibration";
        if (flavor == 5) return "SyncSignal";
        return "Standard";
    }
    int32_t const value = modeIndexToClaritone(serial, product, index);
    return value >= 28 && value <= 30 ? "Calibration" : "Standard";
}

std::string getModeName(std::string const& serial, std::string const& product, int32_t index) {
    if (index == -1) index = getCurrentMode(serial, product);
    char const* s = serial.c_str();
    char const* p = product.c_str();
    std::string buffer;
    if (hasModeInterface(serial, product)) {
        buffer.assign(checkBound(MmCtrlGetModeNameSize(s, p), kMaxNameSize, "Get mode name."), '\0');
        checkMmError(MmCtrlGetModeName(s, p, static_cast<uint32_t>(index), buffer.data(), uint32_t(buffer.size())),
                     "Get mode name.");
    } else {
        buffer.assign(checkBound(MmCtrlGetClaritoneNameSize(s, p), kMaxNameSize, "Get claritone name."), '\0');
        MmCtrlClaritone const value = static_cast<MmCtrlClaritone>(modeIndexToClaritone(serial, product, index));
        checkMmError(MmCtrlGetClaritoneName(s, p, value, buffer.data(), uint32_t(buffer.size())),
                     "Get claritone name.");
    }
    std::replace(buffer.begin(), buffer.end(), '\x01', ' ');
    return buffer.substr(0, buffer.find('\0'));
}

void setModeName(std::string const& serial, std::string const& product, std::string const& name) {
    int32_t const index = getCurrentMode(serial, product);
    if (hasModeInterface(serial, product)) {
        checkMmError(MmCtrlSetModeName(serial.c_str(), product.c_str(), static_cast<uint32_t>(index), name.c_str()),
                     "Set mode name.");
        return;
    }
    MmCtrlClaritone const value = static_cast<MmCtrlClaritone>(modeIndexToClaritone(serial, product, index));
    checkMmError(MmCtrlSetClaritoneName(serial.c_str(), product.c_str(), value, name.c_str()), "Set claritone name.");
}

pocketjson::Value getModeAvailability(std::string const& serial, std::string const& product) {
    uint32_t const count = getBoundedModeCount(serial, product);
    pocketjson::Value list(pocketjson::Type::Array);
    for (uint32_t i = 0; i < count; ++i) list.push_back(pocketjson::Value(true));
    if (!hasSingleCalibrationMode(serial, product)) return list;
    // Only the calibration mode the monitor calibrates now can be used.
    int32_t value = -1;
    checkMmError(MmCtrlGetCurrentCalibrationClaritone(serial.c_str(), product.c_str(), &value),
                 "Get current calibration claritone.");
    int32_t const calibration = claritoneToModeIndex(serial, product, value);
    for (uint32_t i = count < 3 ? count : count - 3; i < count; ++i)
        list[static_cast<unsigned long>(i)] = static_cast<int32_t>(i) == calibration;
    return list;
}

}  // namespace tw7::monitor
