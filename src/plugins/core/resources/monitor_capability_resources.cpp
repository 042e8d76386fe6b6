#include "resources/monitor_capability_resources.h"

#include <array>
#include <vector>

#include <libmmc_core2.h>
#include <libmmc_correlation.h>
#include <libmmc_flows.h>
#include <libmmc_input.h>
#include <libmmc_queries.h>
#include <libprobe_session.h>

#include "capability.h"
#include "constants.h"
#include "monitor/candela_map.h"
#include "monitor/colour_json.h"
#include "monitor/mmc.h"
#include "monitor/monitor_capability.h"
#include "selfcalibration/schedule_names.h"
#include "selfcalibration/self_calibration_cache_writes.h"

namespace tw7 {
namespace {

using Query = int32_t (*)(char const*, char const*);

struct Flag {
    char const* member;
    Query query;
};

// Members answered by a plain support query, in the order they are set.
constexpr std::array<Flag, 9> kFirstFlags{{
    {"supportsEVN", MmCtrlSupportedEVNPriority},
    {"supportsKeyLock", MmCtrlSupportedKeyLockSetting},
    {"supportsMode", MmCtrlSupportedMode},
    {"supportsSelfCalibration", MmCtrlSupportedSelfCalibration},
    {"supportsSelfCorrection", MmCtrlSupportedSelfCorrection},
    {"supportsStandardModeSelfCorrection", MmCtrlSupportedStandardModeSelfCorrectionTargetFactory},
    {"supportsCalibrationAlertTime", MmCtrlSupportedCalibrationAlertTime},
    {"supportsLStarForSelfCal", MmCtrlSupportedSelfCalLStar},
    {"supports6ColorsLightness", MmCtrlSupported6ColorsLightness},
}};
constexpr std::array<Flag, 8> kSecondFlags{{
    {"supportsSelfCalibrationV5", MmCtrlSupportedSelfCalibrationV5},
    {"supportsHLGSystemGamma", MmCtrlSupportedHLGSystemGamma},
    {"supportsHLGClipping", MmCtrlSupportedHLGSystemGammaClipping},
    {"supportsPQOptionAuto", MmCtrlSupportedPQClippingLuminance},
    {"supportsSignalInfoFrame", MmCtrlSupportedSignalInfoFrame},
    {"supportsAutoVerdura", MmCtrlSupportedBrightRegulator},
    {"supportsLimited109Optimization", MmCtrlSupportedLimited109Setting},
    {"supportsCenterCrossMarker", MmCtrlSupportedCenterCrossMarker},
}};

void setFlags(pocketjson::Value& answer, Flag const* begin, Flag const* end, char const* s, char const* p) {
    for (Flag const* f = begin; f != end; ++f) answer[f->member] = f->query(s, p) != 0;
}

// An array member the answer appends to: the entry's own array, else a new one.
pocketjson::Value& arrayMember(pocketjson::Value& object, char const* name) {
    if (!object[name].isArray()) object[name] = pocketjson::Value(pocketjson::Type::Array);
    return object[name];
}

pocketjson::Value& objectMember(pocketjson::Value& object, char const* name) {
    if (!object[name].isObject()) object[name] = pocketjson::Value(pocketjson::Type::Object);
    return object[name];
}

void setSelfSchedule(pocketjson::Value& answer, char const* s, char const* p) {
    pocketjson::Value& schedule = objectMember(answer, "selfSchedule");
    schedule["version"] = MmCtrlSupportedSelfCalibrationSchedule(s, p) ? 1 : 2;
    pocketjson::Value& types = arrayMember(schedule, "types");
    for (uint32_t index = 0; index < monitor::kMaxEnumeration; ++index) {
        int32_t code = 0;
        if (MmCtrlEnumSupportedSelfCalibrationScheduleType(s, p, index, &code) < 0) break;
        std::string const name = scheduleTypeName(code);
        if (!name.empty()) types.push_back(name);
    }
}

// Whether the built-in sensor keeps a correlation matrix, asked with the
// monitor locked; false when any step fails.
bool sensorHasCorrelationMatrix(char const* s, char const* p, uint32_t flags) {
    MmCtrlLockMonitor(s, p);
    bool answer = false;
    void* hid = nullptr;
    if (MmCtrlGetHIDHandle(s, p, &hid) >= 0) {
        if (flags & 0x02) {
            SwingProbeH_SetSensorKind(hid, 0);
            SwingProbeH_SetSensorKind(hid, 10);
        } else if (flags & 0x40) {
            SwingProbeH_SetSensorKind(hid, 12);
        } else if (flags & 0x20) {
            SwingProbeH_SetSensorKind(hid, 11);
        }
        if (SwingProbeH_Open(hid, 0) >= 0) {
            answer = SwingProbeH_HasCorrelationMatrix(hid) != 0;
            SwingProbeH_Close(hid);
        }
    }
    MmCtrlUnlockMonitor(s, p);
    return answer;
}

void setBuiltInSensor(pocketjson::Value& answer, char const* s, char const* p) {
    // The library answers a status and fills the flag word: a monitor has a
    // built-in sensor when the call succeeds with some flag set.
    uint32_t flags = 0;
    if (MmCtrlHasSensor(s, p, &flags) < 0 || flags == 0) return;
    for (auto const& [bit, id] : std::array<std::pair<uint32_t, int>, 4>{{{0x02, 301}, {0x40, 305}, {0x10, 303}, {0x20, 304}}})
        if (flags & bit) {
            answer["builtInSensorID"] = id;
            break;
        }
    answer["supportsCorrelationMatrix"] = sensorHasCorrelationMatrix(s, p, flags);
    uint32_t x = 0, y = 0;
    MmCtrlGetSensorMeasurementPosition(s, p, &x, &y, 1);
    pocketjson::Value position(pocketjson::Type::Object);
    position["x"] = static_cast<uint64_t>(x);
    position["y"] = static_cast<uint64_t>(y);
    answer["buildInSensorPosition"] = position;
}

void setCandela(pocketjson::Value& answer, std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    bool const mapped = monitor::supportsCandelaMap(product);
    if (!MmCtrlSupportedCandela(s, p) && !mapped) return;
    double max = 0, min = 0;
    if (monitor::getCandelaRange(serial, product, &max, &min) >= 0) {
        pocketjson::Value& candela = objectMember(answer, "candela");
        candela["min"] = min;
        candela["max"] = max;
        answer["isPercentCandelaModel"] = mapped;
    }
    if (MmCtrlSupportedCandelaOSDRangeHDR(s, p)) {
        uint32_t const n = MmCtrlGetCandelaOSDRangeHDRCount(s, p);
        if (n > 0 && n <= monitor::kMaxEnumeration) {
            std::vector<double> values(n, 0.0);
            MmCtrlGetCandelaOSDRangeHDR(s, p, values.data(), n);
            objectMember(answer, "candela")["max"] = values.back();
        }
    }
}

void setRange(pocketjson::Value& answer, char const* name, int32_t max, int32_t min) {
    pocketjson::Value& range = objectMember(answer, name);
    range["min"] = min;
    range["max"] = max;
}

void setRanges(pocketjson::Value& answer, char const* s, char const* p) {
    int32_t max = 0, min = 0, initial = 0;
    if (MmCtrlSupportedBrightness(s, p) && MmCtrlGetRangeBrightnessForStep(s, p, &max, &min) >= 0)
        setRange(answer, "brightness", max, min);
    max = min = 0;
    if (MmCtrlSupportedContrast(s, p) && MmCtrlGetRangeContrastForStep(s, p, &max, &min, &initial) >= 0) {
        setRange(answer, "contrast", max, min);
        answer["contrast"]["defaultValue"] = initial;
    }
    max = min = 0;
    if (MmCtrlSupportedGain(s, p) && MmCtrlGetRangeGain(s, p, &max, &min) >= 0) setRange(answer, "gain", max, min);
    max = min = 0;
    if (MmCtrlSupportedBlackLevel(s, p, 0) && MmCtrlGetRangeBlackLevel(s, p, 0, &max, &min) >= 0)
        setRange(answer, "blackLevel", max, min);
}

void setAgingTimes(pocketjson::Value& answer, char const* s, char const* p) {
    pocketjson::Value& times = arrayMember(answer, "selfCalibrationAgingTime");
    uint32_t time = 0;
    times.push_back(static_cast<uint64_t>(MmCtrlGetSelfCalibrationAgingTime(s, p, &time) < 0 ? 60 : time));
    uint32_t time2 = 0;
    if (MmCtrlGetSelfCalibrationAgingTimeForBrightnessChange(s, p, &time2) >= 0)
        times.push_back(static_cast<uint64_t>(time2));
}

void setUsbCPorts(pocketjson::Value& answer, char const* s, char const* p) {
    uint32_t const n = MmCtrlGetUSBCAltModePortCount(s, p);
    if (n == 0 || n > monitor::kMaxEnumeration) return;
    std::vector<MmCtrlInputPort> ports(n, 0);
    if (MmCtrlGetUSBCAltModePort(s, p, ports.data(), n) < 0) return;
    pocketjson::Value& names = objectMember(answer, "inputPortDisplayNameMap");
    for (MmCtrlInputPort port : ports) names[std::to_string(port)] = "USB Type-C";
}

char const* displayDeviceName(int32_t device) {
    if (device == 1) return "OLED";
    if (device == 2) return "MINI_LED";
    return "LCD";
}

}  // namespace

pocketjson::Value monitorCapabilityAnswer(std::string const& serial, std::string const& product) {
    pocketjson::Value const entry = capability::monitorCapabilityEntry(product);
    if (!entry.isObject())
        throw BridgeResultError(404, "NotFoundError", "Capability data of the monitor is not found.");
    // A deep copy: appending to an array of the entry would change the loaded
    // data that every later answer starts from.
    pocketjson::Value answer = pocketjson::parse(entry.serialize(pocketjson::SerializeOption()), pocketjson::ParseOption());
    char const* s = serial.c_str();
    char const* p = product.c_str();
    answer["hasHighAndLowLuminanceChromaticity"] = monitor::hasChromaUpLuminance(answer);
    setFlags(answer, kFirstFlags.begin(), kFirstFlags.end(), s, p);
    answer["mediaEmulationIndexCount"] = static_cast<uint64_t>(static_cast<uint32_t>(MmCtrlGetMediaEmuCount(s, p)));
    uint32_t width = 0, height = 0;
    if (MmCtrlGetNativeResolution(s, p, &width, &height) >= 0) {
        pocketjson::Value& resolution = objectMember(answer, "preferredResolution");
        resolution["width"] = static_cast<uint64_t>(width);
        resolution["height"] = static_cast<uint64_t>(height);
    }
    if (MmCtrlSupportedSelfCalibrationScheduleV2(s, p)) setSelfSchedule(answer, s, p);
    setBuiltInSensor(answer, s, p);
    setCandela(answer, serial, product);
    setRanges(answer, s, p);
    setAgingTimes(answer, s, p);
    uint16_t matrices = 0;
    if (MmCtrlGetColorMatrixCount(s, p, &matrices) >= 0) answer["colorMatrixCount"] = static_cast<uint64_t>(matrices);
    colour d65{};
    if (MmCtrlGetD65CRTColor(s, p, &d65) >= 0) answer["d65CRTxy"] = monitor::colorToJson(d65, "XYZxy");
    setFlags(answer, kSecondFlags.begin(), kSecondFlags.end(), s, p);
    MmCtrlBitDepth depth = static_cast<MmCtrlBitDepth>(-1);
    answer["adjustmentColorDepth"] = static_cast<uint64_t>(MmCtrlGetNativeLUTBitDepth(s, p, &depth) < 0 ? 8u : depth);
    uint32_t const nameSize =
        MmCtrlSupportedMode(s, p) ? MmCtrlGetModeNameSize(s, p) : MmCtrlGetClaritoneNameSize(s, p);
    answer["modeNameMaxLength"] = static_cast<uint64_t>(static_cast<uint32_t>(nameSize - 1));
    setUsbCPorts(answer, s, p);
    answer["supportsTargetSelection"] = MmCtrlSupportedTargetSelection(s, p) != 0;
    int32_t device = 0;
    MmCtrlGetDisplayDevice(s, p, &device);
    answer["displayDevice"] = displayDeviceName(device);
    answer["supportsCustomContrast"] = MmCtrlSupportedCustomContrastRatio(s, p) != 0;
    answer["supportsSyncSignalV2"] = MmCtrlSupportedSyncSignalV2(s, p) != 0;
    double sdr = 0;
    if (MmCtrlGetSDRLuminanceLimit(s, p, &sdr) >= 0) answer["sdrMaxBrightness"] = sdr;
    return answer;
}

}  // namespace tw7

namespace tw7::bridge {

BridgeResult Monitor_Capability::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/Capability";
    return BridgeResultOK(monitorCapabilityAnswer(serial, product));
}

BridgeResult Monitor_Cache::Put(char const* serial, char const* product, BridgeData const& request) {
    pocketjson::Value const& mode = request.params["colorMode"];
    uri += "/Cache/" + mode.toString(std::string());
    BridgeCheckRequestCondition(request.params.hasKey("colorMode") && !mode.isNull(), "colorMode is required.");
    uint32_t const colorMode = mode.toUInt(0);
    pocketjson::Value const& data = request.data;
    auto member = [&data](char const* name) { return data.isObject() ? data[name] : pocketjson::Value(); };
    cache::updateSelfTarget(serial, product, colorMode, member("target"), member("targetPQR"), member("result"),
                            member("latestTWCalibrationResult"));
    cache::updateSelfResult(serial, product, static_cast<int32_t>(colorMode), member("target"), member("result"),
                            member("latestTWCalibrationResult"));
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_Cache::Delete(char const* serial, char const* product, BridgeData const&) {
    uri += "/Cache";
    cache::removeMonitor(serial, product);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_Tintwise6::Get(BridgeData const&) {
    uri += "/Monitors/Tintwise6";
    pocketjson::Value list(pocketjson::Type::Array);
    std::set<std::string> const& models = tintwise6SupportedModels();
    uint32_t const count = MmCtrlGetNumMonitors();
    for (uint32_t index = 0; index < count && index < monitor::kMaxEnumeration; ++index) {
        char serial[9] = {};
        char product[17] = {};
        if (MmCtrlGetSerialProduct(index, serial, product) < 0) continue;
        serial[8] = product[16] = '\0';
        if (models.count(product)) list.push_back(std::string(product));
    }
    return BridgeResultOK(list);
}

}  // namespace tw7::bridge
