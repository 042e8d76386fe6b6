#include "monitor/colour_settings.h"

#include <cmath>

#include "bridge/bridge_result.h"
#include "monitor/colour_matrix.h"
#include "monitor/mmc.h"
#include "monitor/picture_parameters.h"
#include "monitor/standard_codes.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

constexpr uint32_t kNativeWhite = 0x10000000u;
constexpr uint32_t kPresetWhite = 0x1000FFFEu;
constexpr int32_t kPresetGamma = 253;

[[noreturn]] void invalid(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "InternalError", message);
}

}  // namespace

int32_t currentClaritone(std::string const& serial, std::string const& product) {
    int32_t value = -1;
    if (!hasModeInterface(serial, product))
        checkMmError(MmCtrlGetClaritone(serial.c_str(), product.c_str(), &value), "Get claritone.");
    return value;
}

pocketjson::Value getWhitePoint(std::string const& serial, std::string const& product) {
    uint32_t code = 0;
    checkMmError(MmCtrlGetColorTemperatureIndex(serial.c_str(), product.c_str(), &code),
                 "Get color temperature index.");
    pocketjson::Value const json = whitePointToJson(static_cast<int32_t>(code), currentClaritone(serial, product));
    std::string const type = json["type"].toString(std::string());
    if (type == "Temperature" || type == "Standard") return json["value"];
    if (type == "Native" || type == "User") return type;
    invalid("Invalid color temperature index.");
}

void setWhitePoint(std::string const& serial, std::string const& product, pocketjson::Value const& value) {
    if (value.isObject()) {
        setRgbGains(serial, product, value);
        return;
    }
    uint32_t code = 0;
    if (value.isNumber()) {
        code = static_cast<uint32_t>(value.toInt64(0));
    } else if (value.isString()) {
        code = static_cast<uint32_t>(whiteCodeFromStandardName(value.toString(std::string())));
        // An older monitor only ever gets native white or its preset's white.
        if (!hasModeInterface(serial, product) && code != kNativeWhite) code = kPresetWhite;
    }
    if (code == 0) invalid("Invalid color temperature index.");
    checkMmError(MmCtrlSetColorTemperatureIndex(serial.c_str(), product.c_str(), code),
                 "Set color temperature index.");
}

pocketjson::Value getGamma(std::string const& serial, std::string const& product) {
    uint32_t code = 0;
    checkMmError(MmCtrlGetGammaIndex(serial.c_str(), product.c_str(), &code), "Get gamma index.");
    pocketjson::Value const json = gammaToJson(static_cast<int32_t>(code), currentClaritone(serial, product));
    std::string const type = json["type"].toString(std::string());
    if (type == "Gamma" || type == "Standard") return json["value"];
    invalid("Invalid gamma index.");
}

void setGamma(std::string const& serial, std::string const& product, pocketjson::Value const& value) {
    int32_t code = 0;
    if (value.isNumber()) {
        // Checked before the cast, which is undefined beyond the int range;
        // no gamma index lies anywhere near those bounds.
        double const scaled = value.toDouble(0.0) * 10.0 + 0.5;
        if (std::fabs(scaled) < 1e6) code = static_cast<int32_t>(scaled) - 13;
    } else if (value.isString()) {
        auto const& table = standardColorSpaceTable();
        auto const found = table.find(value.toString(std::string()));
        code = found == table.end() ? 0 : found->second.gammaCode;
        if (!hasModeInterface(serial, product)) code = kPresetGamma;
    }
    if (code == 0) invalid("Invalid gamma index.");
    setGammaIndex(serial, product, static_cast<uint32_t>(code));
    setLimited109ForGamma(serial, product, code);
}

pocketjson::Value getGamut(std::string const& serial, std::string const& product) {
    int32_t index = 0;
    if (MmCtrlSupportedGamutIndex(serial.c_str(), product.c_str())) {
        uint32_t code = 0;
        checkMmError(MmCtrlGetGamutIndex(serial.c_str(), product.c_str(), &code), "Get gamut index.");
        index = static_cast<int32_t>(code);
    } else {
        int32_t claritone = -1;
        checkMmError(MmCtrlGetClaritone(serial.c_str(), product.c_str(), &claritone), "Get claritone.");
        auto const& presets = standardPresetTable();
        auto const found = presets.find(claritone);
        index = found == presets.end() ? 0 : found->second.gamutIndex;
    }
    return standardNameFromGamutIndex(index);
}

void setGamut(std::string const& serial, std::string const& product, pocketjson::Value const& value) {
    if (!MmCtrlSupportedGamutIndex(serial.c_str(), product.c_str())) return;
    int32_t const index = gamutIndexFromStandardName(value.toString(std::string()));
    if (index == 0) invalid("Invalid gamut index.");
    checkMmError(MmCtrlSetGamutIndex(serial.c_str(), product.c_str(), static_cast<uint32_t>(index)),
                 "Set gamut index.");
}

}  // namespace tw7::monitor
