/*
 * Checks a monitor configuration document step by step and throws at the first thing that does not
 * fit, so a normal return is the only sign of success. The whole-document check settles the member
 * formats first, hands the colour modes and the policy to their own validators, and compares the
 * product and the fixed texts last. The gamut check is a separate pass that asks the connected
 * monitor; it does not consult the model list itself, so a caller has to do that beforehand.
 * Nothing is remembered between calls.
 */
#include "configuration_document.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "bridge/bridge_result.h"
#include "model/target_validation.h"
#include "monitor/management_policy.h"
#include "monitor/standard_codes.h"
#include "monitor/target_choices.h"

namespace tw7::json {
namespace {

// Our own fixed list; nothing else names these two models.
constexpr std::array<std::string_view, 2> kGamutCheckedModels = {"TW2760U", "TW3260U"};

// Compares whole texts and respects case, so "color" does not match "Color". The isString test
// keeps out a value of another type whose text form happens to match.
bool oneOf(pocketjson::Value const& value, std::initializer_list<char const*> texts) {
    std::string const text = value.toString(std::string());
    return value.isString() && std::any_of(texts.begin(), texts.end(), [&](char const* t) { return text == t; });
}

// Expects a type already checked by validateEmulation. "Unknown" matches neither branch, so its
// params may hold anything.
void validateEmulationParams(pocketjson::Value const& type, pocketjson::Value const& params) {
    if (type == pocketjson::Value("Profile") || type == pocketjson::Value("Device")) {
        BridgeCheckError(params["profileData"].isObject(), "Invalid emulation.params.profileData format.");
        BridgeCheckError(params["preserveRGB"].isBool(), "Invalid emulation.params.preserveRGB format.");
        BridgeCheckError(params["cmmID"].isString(), "Invalid emulation.params.cmmID format.");
        // Checked first as a string and then against the list, so a number and a misspelt word
        // give different messages. The same pattern is used for the LUT type below.
        pocketjson::Value const& intent = params["renderingIntent"];
        BridgeCheckError(intent.isString(), "Invalid emulation.params.renderingIntent format.");
        BridgeCheckError(oneOf(intent, {"Perceptual", "Relative", "Saturation", "Absolute", "Unknown"}),
                         "Invalid emulation.params.renderingIntent value.");
    } else if (type == pocketjson::Value("VerEvidLUT")) {
        pocketjson::Value const& lutType = params["verEvidLUTType"];
        BridgeCheckError(lutType.isString(), "Invalid emulation.params.verEvidLUTType format.");
        // Only the type is checked here; the content of the file data is not looked at.
        BridgeCheckError(params["verEvidLUTSrcFileData"].isString(),
                         "Invalid emulation.params.verEvidLUTSrcFileData format.");
        BridgeCheckError(oneOf(lutType, {"3DL", "CUB", "CUBE", "Unknown"}),
                         "Invalid emulation.params.verEvidLUTType value.");
    }
}

}  // namespace

// The order matters: type and params have to be known as a string and an object before the params
// are checked by type.
void validateEmulation(pocketjson::Value const& emulation) {
    pocketjson::Value const& type = emulation["type"];
    BridgeCheckError(type.isString(), "Invalid emulation.type format.");
    BridgeCheckError(emulation["name"].isString(), "Invalid emulation.name format.");
    BridgeCheckError(emulation["params"].isObject(), "Invalid emulation.params format.");
    BridgeCheckError(oneOf(type, {"Device", "Profile", "VerEvidLUT", "Unknown"}), "Invalid type value.");
    validateEmulationParams(type, emulation["params"]);
}

// An empty list passes, and the number of entries is not compared with the monitor's modes.
// "target" and "emulation" may be absent, but once present they must be valid.
void validateColorModeSettings(pocketjson::Value const& colorModeSettings) {
    for (size_t i = 0; i < colorModeSettings.size(); ++i) {
        pocketjson::Value const& mode = colorModeSettings[static_cast<unsigned long>(i)];
        BridgeCheckError(mode["name"].isString(), "Invalid colorModeSettings.name format.");
        BridgeCheckError(mode["enabled"].isBool(), "Invalid colorModeSettings.enabled format.");
        if (mode.hasKey("target")) validateTarget(mode["target"], false);
        if (mode.hasKey("emulation")) validateEmulation(mode["emulation"]);
    }
}

void validateMonitorConfiguration(pocketjson::Value const& configuration, std::string const& serial,
                                  std::string const& product) {
    BridgeCheckError(configuration["product"].isString(), "Invalid product format.");
    BridgeCheckError(configuration["colorModeSettings"].isArray(), "Invalid colorModeSettings format.");
    BridgeCheckError(configuration["managementPolicy"].isObject(), "Invalid managementPolicy format.");
    BridgeCheckError(configuration["keyLock"].isString(), "Invalid keyLock format.");
    BridgeCheckError(configuration["evnPriority"].isString(), "Invalid evnPriority format.");
    // The one optional member at this level: a document without it passes, while one that has it
    // needs both of its parts.
    if (configuration.hasKey("syncSignalV2Settings")) {
        pocketjson::Value const& sync = configuration["syncSignalV2Settings"];
        BridgeCheckRequestCondition(sync.isObject(), "Invalid syncSignalV2Settings format.");
        BridgeCheckError(sync["enabled"].isBool(), "Invalid syncSignalV2Settings.enabled format.");
        BridgeCheckError(sync["colorModeMapping"].isObject(), "Invalid syncSignalV2Settings.colorModeMapping format.");
    }
    validateColorModeSettings(configuration["colorModeSettings"]);
    // Takes the serial and product as well, since the policy is checked for the connected monitor.
    validateManagementPolicy(configuration["managementPolicy"], serial, product);
    // Runs after both validators, so a document that is for another model and also has a broken
    // colour mode reports the colour mode.
    if (configuration["product"].toString(std::string()) != product)
        throw BridgeResultError(BridgeStatusInternalError, "MonitorConfigurationError",
                                "Different monitor's monitor configuration file.");
    // The formats were settled at the top, so a failure here means a string outside the list, such
    // as "color".
    BridgeCheckError(oneOf(configuration["keyLock"], {"Off", "Color", "Child"}), "Invalid keyLock value.");
    BridgeCheckError(oneOf(configuration["evnPriority"], {"Uniformity", "Brightness"}), "Invalid evnPriority value.");
}

// A daily schedule with hour 3 and no minute gets minute 0, and so does one whose minute is the
// text "30"; the number 30 stays. "EveryUsageTime" schedules are left as they are.
void normalizeScheduleMinute(pocketjson::Value& schedule) {
    if (schedule["type"] != pocketjson::Value("EveryUsageTime") && !schedule["minute"].isNumber())
        schedule["minute"] = 0;
}

bool checksSupportedGamuts(std::string const& product) {
    return std::find(kGamutCheckedModels.begin(), kGamutCheckedModels.end(), product) != kGamutCheckedModels.end();
}

// Stops at the first gamut the monitor does not offer. Entries without a target, with another mode
// type or with another gamut type are passed over, so a document without standard targets always
// passes.
void checkSupportedGamuts(pocketjson::Value const& configuration, std::string const& serial,
                          std::string const& product) {
    pocketjson::Value const& modes = configuration["colorModeSettings"];
    auto const& table = monitor::standardColorSpaceTable();
    for (size_t i = 0; i < modes.size(); ++i) {
        pocketjson::Value const& mode = modes[static_cast<unsigned long>(i)];
        if (!mode.hasKey("target")) continue;
        pocketjson::Value const& setting = mode["target"]["targetSetting"];
        if (setting["modeType"] != pocketjson::Value("Standard")) continue;
        pocketjson::Value const& gamut = setting["gamut"];
        if (gamut["type"].toString(std::string()) != "Standard") continue;
        auto const entry = table.find(gamut["value"].toString(std::string()));
        // A name missing from the table is looked up as index 0, so the monitor's answer for that
        // index decides whether it passes.
        int32_t const index = entry == table.end() ? 0 : entry->second.gamutIndex;
        if (!monitor::supportsGamutIndex(serial, product, index))
            throw BridgeResultError(BridgeStatusInternalError, "MonitorConfigurationFileUnsupportedGamutError",
                                    "Gamut in the configuration file is not supported by the current monitor.");
    }
}

}  // namespace tw7::json
