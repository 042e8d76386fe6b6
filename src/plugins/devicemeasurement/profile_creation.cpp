/*
 * Builds an ICC profile from a measurement document and saves it, or builds one only to see
 * whether that works. Put checks the request, opens a handle and passes it to buildProfile, which
 * writes header, texts, colour tags and white point in that order, then saves the result.
 * trialBuildFails runs the same build on a handle it never saves. Each failing step throws a
 * BridgeResultError, and ProfHandle closes the handle on every way out.
 */
#include "profile_creation.h"

#include <iccwrap/IccWrap.h>

#include <cmath>

#include "libmimic.h"
#include "monitor/colour_json.h"
#include "monitor/icc_copyright.h"
#include "patch_json.h"

namespace tw7::devmeas {
namespace {

[[noreturn]] void iccError(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "IccProfileError", message);
}

[[noreturn]] void badRequest(char const* message) {
    throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", message);
}

// Cuts the text at its first NUL. Without one, find returns npos and substr keeps the whole text;
// a value that is not text falls back to the empty default.
std::string textUntilNul(pocketjson::Value const& value) {
    std::string text = value.toString(std::string());
    return text.substr(0, text.find('\0'));
}

// The tolerance is smaller than the step between 1.0 and the double below it (about 1.1e-16), so
// each channel has to be exactly 1. Patches made by dividing 255 by 255 meet this; 254.999 / 255
// does not.
bool isWhite(pocketjson::Value const& patch) {
    if (!patch.isObject() || !patch["RGB"].isObject()) return false;
    for (char const* key : {"R", "G", "B"})
        if (std::fabs(colourNumber(patch["RGB"][key]) - 1.0) > 1e-16) return false;
    return true;
}

}  // namespace

ProfHandle::~ProfHandle() {
    if (handle != 0) IccProfClose(handle);
}

void buildProfile(std::int32_t handle, pocketjson::Value const& policy, pocketjson::Value const& document,
                  std::int32_t b2aGridCount) {
    // Only the text "4.2" selects version 4. Another text such as "4.3", or a number, selects
    // version 2.
    std::int32_t const version = (policy.isObject() && policy["profileVersion"].isString() &&
                                  policy["profileVersion"].toString() == "4.2")
                                     ? ICCPROF_EXT_VERSION4
                                     : ICCPROF_EXT_VERSION2;
    std::string const description = document.isObject() ? textUntilNul(document["name"]) : std::string();
    if (IccProfExtSetHeader(handle) != 0) iccError("Failed to set header");
    std::string const copyright = icc::copyrightText();
    if (IccProfExtSetDescUTF8(handle, version, description.c_str(), copyright.c_str()) != 0)
        iccError("Failt to set desc");

    pocketjson::Value const main = document.isObject() ? document["measurementData"] : pocketjson::Value();
    pocketjson::Value const tone = document.isObject() ? document["toneCurveMeasurementData"] : pocketjson::Value();
    std::vector<double> const values = measuredValues(main);
    std::vector<double> const toneValues = measuredValues(tone);
    pocketjson::Value const setting = document.isObject() ? document["patchSetting"] : pocketjson::Value();
    int const n = setting.isObject() ? setting["lut3DGridCount"].toInt(0) : 0;
    std::string const toneType = setting.isObject() ? setting["matrixToneCurveType"].toString(std::string()) : "";
    // A tone type other than these two, or none, means a LUT profile, so a document without
    // "patchSetting" takes the LUT path.
    std::int32_t const type = toneType == "GrayGamma" ? LIBMIMIC_LIST_MATRIX_GRAY
                              : toneType == "RGBGamma" ? LIBMIMIC_LIST_MATRIX_RGB
                                                       : LIBMIMIC_LIST_LUT;
    std::int32_t const grid[3] = {n, n, n};
    // A grid count of 0 is passed as a null grid, not as three zero sides.
    std::int32_t const* gridOrNull = n != 0 ? grid : nullptr;
    // measuredValues gives five doubles per patch, so the patch count is a fifth of the size: 3645
    // values are 729 patches.
    auto const count = static_cast<std::int32_t>(values.size() / 5);
    auto const toneCount = static_cast<std::int32_t>(toneValues.size() / 5);
    double const* toneData = toneValues.empty() ? nullptr : toneValues.data();

    // This runs for LUT profiles too, whose tables are added to the same handle afterwards. A
    // document without usable measurements is therefore reported here, before the B2A grid count
    // is looked at.
    if (LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData(handle, type, gridOrNull, values.data(), count, toneData,
                                                       toneCount) != 0)
        iccError("Failed to set matrix base data");

    colour white{};
    if (type == LIBMIMIC_LIST_LUT) {
        // Checked only on the LUT path, since matrix profiles have no use for the count.
        if (b2aGridCount < 1) badRequest("Invalid profileB2AGridCount");
        std::int32_t const b2a[3] = {b2aGridCount, b2aGridCount, b2aGridCount};
        if (LIBMIMIC_DevEmu_AppendLUTBaseTagUseToneData(handle, gridOrNull, b2a, nullptr, gridOrNull, values.data(),
                                                        count, toneData, toneCount) != 0)
            iccError("Failed to set lut base data");
        // No measured value: an all-zero white, never a read past the list.
        if (count > 0) {
            // The last patch of a LUT list is taken as the white, so the order of the list
            // matters. With 729 patches it starts at index 728 * 5 = 3640. Its x and y are
            // computed again from X, Y and Z, and stay 0 when the sum is not positive.
            double const* last = values.data() + static_cast<std::size_t>(count - 1) * 5;
            white.X = last[0];
            white.Y = last[1];
            white.Z = last[2];
            double const sum = white.X + white.Y + white.Z;
            if (sum > 0) {
                white.x = white.X / sum;
                white.y = white.Y / sum;
            }
        }
    } else if (main.isArray()) {
        // Matrix lists are searched instead, and the first patch with R, G and B at 1 wins. If
        // there is none, the white stays all zero.
        for (std::size_t i = 0; i < main.size(); ++i) {
            if (isWhite(main[i])) {
                white = monitor::colorFromJson(main[i]["XYZ"]);
                break;
            }
        }
    }
    if (IccProfExtSetWhite(handle, &white, white.Y) != 0) iccError("Failed to set white");
}

bool trialBuildFails(pocketjson::Value const& document) {
    ProfHandle scratch;
    IccProfCreate(&scratch.handle);
    pocketjson::Value policy(pocketjson::Type::Object);
    // A number, not the text "4.2", so the trial builds a version 2 profile.
    policy["profileVersion"] = 2.2;
    try {
        // The grid count 17 passes the check for LUT profiles, so a failure comes from the
        // document or the libraries, not from this argument.
        buildProfile(scratch.handle, policy, document, 17);
    } catch (BridgeResultError const&) {
        return true;
    }
    return false;
}

}  // namespace tw7::devmeas

namespace tw7::bridge {

BridgeResult DeviceMeasurement_ICCProfile::Put(BridgeData const& request) {
    pocketjson::Value const& data = request.data;
    std::string path = data.isObject() ? data["filePath"].toString(std::string()) : std::string();
    pocketjson::Value const document = data.isObject() ? data["deviceMeasurement"] : pocketjson::Value();
    pocketjson::Value const policy = data.isObject() ? data["profilePolicy"] : pocketjson::Value();
    std::int32_t const b2a = data.isObject() ? data["profileB2AGridCount"].toInt(0) : 0;
    // The checks run in the order path, document, policy, and the first failure decides the
    // message.
    requestPath(path, "Invalid filePath");
    if (!document.isObject()) devmeas::badRequest("Invalid deviceMeasurement");
    if (!policy.isObject()) devmeas::badRequest("Invalid profilePolicy");

    // Declared before the build so that its destructor closes the handle when a later step throws.
    devmeas::ProfHandle profile;
    if (IccProfCreate(&profile.handle) != 0) devmeas::iccError("Cannot create handle");
    devmeas::buildProfile(profile.handle, policy, document, b2a);
    // The save itself keeps whatever profile was there when it fails.
    if (IccProfSaveUTF8(profile.handle, path.c_str()) != 0)
        throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "Failed to save ICC Profile");
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
