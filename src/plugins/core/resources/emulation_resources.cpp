/*
 * Carries out the requests that write, compute, read and switch off a monitor's colour emulation,
 * and builds a calibration target from an ICC profile. Writing and computing share one path:
 * request JSON becomes an EmulationData record through createEmulationData or
 * emulationDataFromJson, and a write then hands it to LIBMIMIC_ApplyEmulationDataToEmuLUT. Library
 * codes go through checkCode, which throws on failure, so the steps after it run only on success.
 * The target starts from a setting read out of the profile, gets some members overwritten with
 * fixed ones and is then adjusted to the monitor.
 */
#include "resources/emulation_resources.h"

#include <fcntl.h>
#include <unistd.h>

#include <iccwrap/IccWrap.h>

#include <memory>

#include "files/profile_information.h"
#include "libmmc_media_emulation.h"
#include "monitor/file_data.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/target_conversion.h"
#include "monitor/value_readers.h"
#include "profile/emulation_data.h"
#include "runtime/mm_error.h"
#include "xml/display_data_target.h"

namespace tw7 {

// Works byte by byte and keeps the length, so a UTF-8 name survives: the bytes of a multi-byte
// character never equal one of the nine. "A/B" becomes "A B".
std::string sanitizeFileName(std::string const& name) {
    std::string out = name;
    for (char& c : out)
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = ' ';
    return out;
}

// A true condition means failure here, the reverse of BridgeCheckError, which throws when its
// condition is false.
void throwIccProfileErrorIf(bool condition, std::string const& message) {
    if (condition) throw BridgeResultError(500, "IccProfileError", message);
}

}  // namespace tw7

namespace tw7::bridge {

namespace {

constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);
// The one error that Monitor_Emulation_Index::Get does not stop at.
constexpr int32_t kNotAvailable = static_cast<int32_t>(0x80000006u);

void checkCode(int32_t code, char const* reason) { checkMmErrorAs(code, "MonitorMmError", reason); }

// Created only after a successful open, so the handle is closed on each way out and a failed open
// closes nothing.
struct ProfileClose {
    int32_t handle;
    ~ProfileClose() { IccProfClose(handle); }
};

// The profile's display record as a target setting; null when it cannot be
// read.
pocketjson::Value settingOfProfile(char const* serial, char const* product, std::string const& path) {
    int32_t handle = 0;
    throwIccProfileErrorIf(IccProfOpenUTF8(path.c_str(), &handle) != IccProfSuccess, "Cannot open ICC profile");
    ProfileClose const close{handle};
    // The front LUT size picks the record: 1024 calls for the 10-bit one, other sizes for the
    // plain one.
    if (monitor::getFrontLutSize(serial, product) == 1024) {
        auto data = std::make_unique<IccProfExtDisplayData10bit>();
        if (IccProfExtGetDisplayData10bit(handle, data.get()) == IccProfSuccess)
            return json::targetSettingFromDisplayData10bit(*data);
    } else {
        auto data = std::make_unique<IccProfExtDisplayData>();
        if (IccProfExtGetDisplayData(handle, data.get()) == IccProfSuccess)
            return json::targetSettingFromDisplayData(*data);
    }
    return pocketjson::Value();
}

bool readable(std::string const& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

BridgeResult Monitor_Emulation::Put(char const* serial, char const* product, BridgeData const& request) {
    int32_t const index = request.data["index"].toInt(0);
    pocketjson::Value const& params = request.data["params"];
    pocketjson::Value const& lutData = request.data["lutData"];
    OwnedEmulationData record;
    std::string emulationProfileData, filmLUTData;
    // Stays in place when neither member is an object, so such a request fails before the monitor
    // is touched.
    int32_t code = kEmulationFailed;
    if (params.isObject()) {
        code = createEmulationData(serial, product, params, record.data, emulationProfileData, filmLUTData);
    } else if (lutData.isObject()) {
        // The diagonal of the 3x3 matrix, set before the JSON is read, so that lutData without a
        // matrix gives the identity.
        record.data.matrix[0] = record.data.matrix[4] = record.data.matrix[8] = 1.0;
        code = emulationDataFromJson(lutData, record.data);
    }
    checkCode(code, "Failed to get emualtion data");
    EmulationData const copy = record.data;
    code = LIBMIMIC_ApplyEmulationDataToEmuLUT(serial, product, index, &copy);
    pocketjson::Value answer;
    if (params.isObject()) answer = emulationResultJson(record.data, emulationProfileData, filmLUTData);
    checkCode(code, "Failed to set emualtion data");
    return BridgeResultOK(answer);
}

BridgeResult Monitor_Emulation_Calculate::Post(char const* serial, char const* product, BridgeData const& request) {
    OwnedEmulationData record;
    std::string emulationProfileData, filmLUTData;
    // Unlike in Put, params is not checked for being an object; createEmulationData itself has to
    // refuse other types.
    int32_t const code =
        createEmulationData(serial, product, request.data["params"], record.data, emulationProfileData, filmLUTData);
    checkCode(code, "Failed to calculate emulation data");
    return BridgeResultOK(emulationResultJson(record.data, emulationProfileData, filmLUTData));
}

BridgeResult Monitor_Emulation::Delete(char const* serial, char const* product, BridgeData const&) {
    checkCode(MmCtrlSetMediaEmuSelection(serial, product, -1, -1), "Failed to delete emulation");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_Emulation_Index::Get(char const* serial, char const* product, BridgeData const&) {
    int32_t const modes = static_cast<int32_t>(MmCtrlGetModeCount(serial, product));
    checkCode(modes < 0 ? modes : 0, "Failed to get emulation index");
    pocketjson::Value answer(pocketjson::Type::Array);
    // With no modes the loop never runs, and this start value makes the request fail instead of
    // answering an empty array.
    int32_t code = kFailed;
    for (int32_t mode = 0; mode < modes && mode < int32_t(monitor::kMaxModeCount); ++mode) {
        int32_t first = -1, second = -1;
        code = MmCtrlGetMediaEmuSelectionAtMode(serial, product, mode, &first, &second);
        if (code < 0 && code != kNotAvailable) break;
        // The second selection wins unless it is -1: (0, 3) gives 3, (2, -1) gives 2, (-1, -1)
        // gives -1.
        answer.push_back(pocketjson::Value(static_cast<long long>(second != -1 ? second : first)));
    }
    checkCode(code, "Failed to get emulation index");
    return BridgeResultOK(answer);
}

BridgeResult Monitor_Target_DeviceEmulation::Post(char const* serial, char const* product, BridgeData const& request) {
    std::string const path = requestPath(request.data["path"].toString(std::string()), "path is invalid.").string();
    // Checked first so that a missing file is reported as a file error rather than a profile
    // error.
    if (!readable(path)) throw BridgeResultError(500, "FileIOError", "Cannot open file.");
    pocketjson::Value const info = getIccProfileInformation(Path(path));
    BridgeCheckError(info.isObject() && info.size() > 0, "Cannot load ICC Profile");

    pocketjson::Value setting = settingOfProfile(serial, product, path);
    if (setting.isNull()) {
        setting["modeType"] = "Calibration";
        setting["brightness"]["type"] = "Candela";
        setting["brightness"]["value"] = 80;
        setting["whitePoint"]["type"] = "Temperature";
        setting["whitePoint"]["value"] = 6500;
    }
    setting["blackLevel"]["type"] = "Min";
    pocketjson::Value gamma(pocketjson::Type::Object);
    gamma["type"] = "Gamma";
    gamma["value"] = 2.2;
    // Replaces the whole object, so nothing of the profile's own gamma is left.
    setting["gamma"] = gamma;
    setting["gamut"]["type"] = "Native";
    setting["gamut"].erase("value");
    setting["calibrationPolicy"] = "Standard";
    std::string const modeType = std::as_const(setting)["modeType"].toString(std::string());
    setting = monitor::convertTargetSetting(serial, product, setting, "modeType", modeType)["targetSetting"];

    pocketjson::Value target(pocketjson::Type::Object);
    target["name"] = sanitizeFileName(info["description"].toString(std::string()));
    target["targetSetting"] = setting;
    target["profileUpdateRule"] = "Everytime";
    target["protection"] = false;
    pocketjson::Value answer(pocketjson::Type::Object);
    answer["target"] = target;
    answer["profileData"] = base64Encode(readFileData(Path(path)));
    return BridgeResultOK(answer);
}

}  // namespace tw7::bridge
