#include "monitor/picture_settings.h"

#include <cmath>

#include "bridge/bridge_result.h"
#include <libmmc_queries.h>

#include "monitor/advanced_settings.h"
#include "monitor/mmc.h"
#include "monitor/standard_codes.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

constexpr uint32_t kBt2020GamutIndex = 9;

bool warningSelected(std::string const& serial, std::string const& product) {
    if (!MmCtrlSupportedREC709GamutWarningForREC2020(serial.c_str(), product.c_str())) return false;
    int32_t first = 0, second = 0;
    // Unchecked: a selection that cannot be read counts as no warning.
    if (MmCtrlGetMediaEmuSelection(serial.c_str(), product.c_str(), &first, &second) < 0) return false;
    return second == 128 || second == 129;
}

}  // namespace

pocketjson::Value getCustomContrast(std::string const& serial, std::string const& product) {
    if (!MmCtrlSupportedCustomContrastRatio(serial.c_str(), product.c_str())) return {};
    int32_t code = 0;
    checkMmError(MmCtrlGetCustomContrastRatio(serial.c_str(), product.c_str(), &code), "Get custom contrast ratio.");
    pocketjson::Value result;
    result["enable"] = code != 0;
    if (code != 0) result["contrastRatio"] = static_cast<int64_t>(contrastRatioFromCode(code));
    return result;
}

void setCustomContrast(std::string const& serial, std::string const& product, pocketjson::Value const& value) {
    if (!MmCtrlSupportedCustomContrastRatio(serial.c_str(), product.c_str())) return;
    BridgeCheckRequestCondition(value.isObject(), "customContrast is invalid.");
    int32_t code = 0;
    if (value["enable"].toBool(false)) {
        int32_t const ratio = value["contrastRatio"].toInt(0);
        code = ratio > 0 ? contrastRatioToCode(static_cast<uint32_t>(ratio)) : 0;
        BridgeCheckError(code != 0, "Invalid custom contrast ratio value.");
    }
    checkMmError(MmCtrlSetCustomContrastRatio(serial.c_str(), product.c_str(), code), "Set custom contrast ratio.");
}

bool getGamutWarning(std::string const& serial, std::string const& product) {
    return warningSelected(serial, product);
}

void disableGamutWarning(std::string const& serial, std::string const& product) {
    if (!warningSelected(serial, product)) return;
    checkMmError(MmCtrlSetMediaEmuSelection(serial.c_str(), product.c_str(), -1, -1),
                 "Set media emulation selection.");
    checkMmError(MmCtrlSetGamutIndex(serial.c_str(), product.c_str(), kBt2020GamutIndex), "Set gamut index.");
    checkMmError(MmCtrlSave(serial.c_str(), product.c_str(), 1), "");
}

bool sixColorsAllZero(pocketjson::Value const& json) {
    for (char const* colour : {"red", "green", "blue", "cyan", "magenta", "yellow"})
        if (json[colour].toInt(0) != 0) return false;
    return true;
}

pocketjson::Value changedAdvancedSettings(pocketjson::Value const& advanced) {
    pocketjson::Value result;
    if (std::fabs(advanced["hue"].toDouble(0.0)) > 0) result.push_back("hue");
    if (std::fabs(advanced["saturation"].toDouble(0.0)) > 0) result.push_back("saturation");
    if (!sixColorsAllZero(advanced["blackLevel"])) result.push_back("blackLevel");
    pocketjson::Value const& sixColors = advanced["sixColors"];
    for (char const* component : {"hue", "saturation", "lightness"})
        if (sixColors.hasKey(component) && !sixColorsAllZero(sixColors[component]))
            result.push_back(std::string("6colors.") + component);
    return result;
}

void resetAdvancedSettings(std::string const& serial, std::string const& product) {
    pocketjson::Value neutral;
    neutral["hue"] = 0;
    neutral["saturation"] = 0;
    neutral["blackLevel"]["red"] = 0;
    for (char const* component : {"hue", "saturation", "lightness"}) neutral["sixColors"][component]["red"] = 0;
    setAdvancedSettings(serial, product, neutral);
}

}  // namespace tw7::monitor
