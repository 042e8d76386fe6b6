/*
 * Answers a POST with a profile's description and a calibration target made from it. The path is
 * opened to a handle, the monitor's LUT size picks the 8-bit or 10-bit read, and the data read
 * feeds both the description and the initial setting. That setting is then fitted to the monitor,
 * and the target is named after the fitted result.
 */
#include "target_resource.h"

#include <cstring>
#include <memory>

#include "monitor/mmc.h"
#include "monitor/target_conversion.h"

namespace tw7::bridge {
namespace {

[[noreturn]] void iccError(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "IccProfileError", message);
}

// The monitor's front LUT of 1024 entries asks for the 10-bit curves.
bool wantsTenBits(char const* serial, char const* product) {
    // Starts at a value that is no real depth. When the monitor cannot tell its depth, the request
    // goes on with the 8-bit curves instead of failing.
    MmCtrlBitDepth depth = static_cast<MmCtrlBitDepth>(-1);
    if (MmCtrlGetNativeLUTBitDepth(serial, product, &depth) < 0) return false;
    return MmCtrlGetFrontLUTSize(serial, product, depth) == 1024;
}

// Takes over the open handle and closes it on success and on a failed read alike, so the caller
// must not use it afterwards.
template <class Data, class Read>
std::unique_ptr<Data> readDisplayData(std::int32_t handle, Read read) {
    auto data = std::make_unique<Data>();
    // Zeroed in full, padding included, because hasDifferentTRC compares the curves with memcmp.
    std::memset(data.get(), 0, sizeof(Data));
    std::int32_t const result = read(handle, data.get());
    IccProfClose(handle);  // closed before the result is looked at
    if (result != 0) iccError("Cannnot get display data");
    return data;
}

}  // namespace

BridgeResult Monitor_Target_ICCProfile::Post(char const* serial, char const* product, BridgeData const& request) {
    // A body that is no object or has no path leaves this empty, which skips the path check and
    // ends in the same error as a profile that cannot be opened.
    std::string const path = request.data.isObject() ? request.data["path"].toString(std::string()) : std::string();
    if (!path.empty()) requestPath(path, "path is invalid.");
    std::int32_t handle = 0;
    if (path.empty() || IccProfOpenUTF8(path.c_str(), &handle) != 0) {
        // A failed open may still have set the handle.
        if (handle != 0) IccProfClose(handle);
        iccError("Cannot open ICC profile");
    }
    pocketjson::Value value(pocketjson::Type::Object);
    pocketjson::Value initial;
    if (wantsTenBits(serial, product)) {
        auto data = readDisplayData<IccProfExtDisplayData10bit>(handle, IccProfExtGetDisplayData10bit);
        value["profileParams"] = target_creation_assist::profileParams10bit(*data);
        value["isDifferentTRC"] = target_creation_assist::hasDifferentTRC(*data);
        initial = json::targetSettingFromDisplayData10bit(*data);
    } else {
        auto data = readDisplayData<IccProfExtDisplayData>(handle, IccProfExtGetDisplayData);
        value["profileParams"] = target_creation_assist::profileParams(*data);
        value["isDifferentTRC"] = target_creation_assist::hasDifferentTRC(*data);
        initial = json::targetSettingFromDisplayData(*data);
    }
    pocketjson::Value const fitted =
        monitor::convertTargetSetting(serial, product, initial, "modeType", initial["modeType"].toString(std::string()));
    // The name below comes from this fitted setting, so it shows the values the target really
    // holds, which can differ from the profile's.
    pocketjson::Value const setting = fitted["targetSetting"];
    pocketjson::Value target(pocketjson::Type::Object);
    target["name"] = target_creation_assist::targetName(setting);
    target["targetSetting"] = setting;
    target["profileUpdateRule"] = "Everytime";
    target["protection"] = false;
    value["target"] = target;
    return BridgeResultOK(value);
}

}  // namespace tw7::bridge
