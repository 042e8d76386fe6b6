/*
 * Moves a target setting between the page's JSON and libmmc, with the library's integer codes as
 * the middle step. The claritone value of the mode in force helps to translate those codes, and
 * optional features are touched only after the monitor says it supports them. A write first
 * refuses what cannot fit, then sets white point, gamma, gamut, advanced settings, limited 109,
 * custom contrast and brightness in that order. The sync-signal read and the clipping write reuse
 * the main read and write and change only the JSON around them.
 */
#include "monitor/target_setting.h"

#include "libmmc_queries.h"
#include "monitor/advanced_settings.h"
#include "monitor/candela_map.h"
#include "monitor/colour_matrix.h"
#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/picture_parameters.h"
#include "monitor/standard_codes.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

// Colour temperature index of a white defined by the RGB gains. The index carries no colour
// itself, so the gains must be written or read along with it.
constexpr int32_t kUserWhite = 0x1000FFFD;
// Gamma index of HLG, 273 in decimal. The HLG clipping and system gamma are read and written only
// together with this index.
constexpr int32_t kHlgGamma = 0x111;
constexpr int32_t kNoStatus = static_cast<int32_t>(0x80000000u);

// Each failed library call becomes a "MonitorMmError" whose reason is the operation text. Tests
// compare these texts word for word, so rewording one changes what callers see.
void mmCheck(int32_t code, char const* operation) { checkMmErrorAs(code, "MonitorMmError", operation); }

int32_t claritoneInForce(std::string const& serial, std::string const& product) {
    return modeIndexToClaritone(serial, product, getCurrentMode(serial, product));
}

// A monitor with candela support is read directly in cd/m2. The others report a fraction, which is
// scaled to percent and, where the product has a candela map, converted on to cd/m2. A fraction of
// 0.4 thus reads as 40 of type "Percent", or as the luminance the map gives for 40 percent.
pocketjson::Value readBrightness(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    pocketjson::Value out;
    if (MmCtrlSupportedCandela(s, p) != 0) {
        double candela = 0.0;
        int32_t status = kNoStatus;
        mmCheck(MmCtrlGetCandela(s, p, &candela, &status), "Get candela.");
        out["type"] = "Candela";
        out["value"] = candela;
        return out;
    }
    double fraction = 0.0;
    mmCheck(MmCtrlGetBrightnessForPercentage(s, p, &fraction), "Get brightness.");
    if (supportsCandelaMap(product)) {
        out["type"] = "Candela";
        out["value"] = percentToCandela(serial, product, fraction * 100.0);
    } else {
        out["type"] = "Percent";
        out["value"] = fraction * 100.0;
    }
    return out;
}

// The custom contrast code a setting asks for: 0 for off, -1 for a ratio
// outside the table.
int32_t customContrastCode(pocketjson::Value const& contrast) {
    if (!contrast.isObject() || !contrast["enable"].toBool(false)) return 0;
    int64_t const ratio = contrast["contrastRatio"].toInt64(0);
    // The range is checked before the cast because a larger number would wrap round: 4294968296
    // would turn into 1000 and pass for a valid ratio.
    int32_t const code = ratio >= 0 && ratio <= UINT32_MAX ? contrastRatioToCode(static_cast<uint32_t>(ratio)) : 0;
    // The table answers 0 for a ratio it does not hold, but 0 also means off to the monitor.
    // Returning -1 keeps the two apart: 1000 gives code 6, while 550, or an enabled contrast
    // without a ratio, gives -1.
    return code == 0 ? -1 : code;
}

// A brightness type the monitor cannot take and a contrast ratio outside the
// table are refused before the first write, so a refused setting leaves the
// monitor as it was.
void refuseUnfitSetting(std::string const& serial, std::string const& product, pocketjson::Value const& setting) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    pocketjson::Value const& brightness = setting["brightness"];
    if (brightness.isObject()) {
        std::string const type = brightness["type"].toString("");
        // Where the monitor takes cd/m2 itself, percent is refused. Elsewhere percent fits, and
        // cd/m2 fits only with a candela map to convert it. A missing type becomes an empty string
        // and fits neither case.
        bool const fits = MmCtrlSupportedCandela(s, p) != 0
                              ? type == "Candela"
                              : type == "Percent" || (type == "Candela" && supportsCandelaMap(product));
        BridgeCheckRequestCondition(fits, "Brightness type is invalid.");
    }
    // On a monitor without custom contrast the ratio is not looked at, so even an unknown one
    // passes.
    if (MmCtrlSupportedCustomContrastRatio(s, p) != 0 && customContrastCode(setting["customContrast"]) < 0)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Invalid custom contrast ratio value.");
}

// The type rules here match those of refuseUnfitSetting and have to be changed together with them;
// otherwise a type could pass the early check and fail after the other members were written.
void writeBrightness(std::string const& serial, std::string const& product, pocketjson::Value const& brightness) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    std::string const type = brightness["type"].toString("");
    double const value = brightness["value"].toDouble(0.0);
    if (MmCtrlSupportedCandela(s, p) != 0) {
        BridgeCheckRequestCondition(type == "Candela", "Brightness type is invalid.");
        mmCheck(MmCtrlSetCandela(s, p, value), "Set candela.");
        return;
    }
    double fraction = 0.0;
    if (type == "Candela" && supportsCandelaMap(product)) {
        // The map works in percent and the library call in fractions, hence the division; a plain
        // 40 percent likewise goes out as 0.4.
        fraction = candelaToPercent(serial, product, value) / 100;
    } else {
        BridgeCheckRequestCondition(type == "Percent", "Brightness type is invalid.");
        fraction = value / 100;
    }
    mmCheck(MmCtrlSetBrightnessForPercentage(s, p, fraction), "Set brightness.");
}

}  // namespace

pocketjson::Value getTargetSetting(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    // Read once, so that white point, gamma and gamut are all translated for the same mode.
    int32_t const claritone = claritoneInForce(serial, product);
    pocketjson::Value out;
    out["brightness"] = readBrightness(serial, product);

    uint32_t white = 0;
    mmCheck(MmCtrlGetColorTemperatureIndex(s, p, &white), "Get color temperature index.");
    out["whitePoint"] = whitePointToJson(static_cast<int32_t>(white), claritone);
    // Read through a const reference, so a code without a JSON form stays null.
    pocketjson::Value const& whiteJson = out["whitePoint"];
    // The index only tells that the white is a user one; its value comes from the gains.
    if (whiteJson["type"].toString("") == "User") out["whitePoint"]["value"] = getRgbGains(serial, product);

    uint32_t gamma = 0;
    mmCheck(MmCtrlGetGammaIndex(s, p, &gamma), "Get gamma index.");
    out["gamma"] = gammaToJson(static_cast<int32_t>(gamma), claritone);
    if (static_cast<int32_t>(gamma) == kHlgGamma) {
        if (MmCtrlSupportedHLGSystemGammaClipping(s, p) != 0) {
            int32_t clipping = 0;
            mmCheck(MmCtrlGetHLGSystemGammaClipping(s, p, &clipping), "Get HLG Clipping.");
            out["gamma"]["hlgClipping"] = clipping != 0;
        }
        if (MmCtrlSupportedHLGSystemGamma(s, p) != 0) {
            MmCtrlHLGSystemGamma index = static_cast<MmCtrlHLGSystemGamma>(-1);
            mmCheck(MmCtrlGetHLGSystemGamma(s, p, &index), "Get HLG System Gamma.");
            out["gamma"]["hlgSystemGamma"] = hlgSystemGammaFromIndex(static_cast<int32_t>(index));
        }
    }

    if (MmCtrlSupportedGamutIndex(s, p) != 0) {
        uint32_t gamut = 0;
        mmCheck(MmCtrlGetGamutIndex(s, p, &gamut), "Get gamut index.");
        out["gamut"] = gamutToJson(static_cast<int32_t>(gamut), -1);
    } else {
        // Without a gamut index to read, the gamut is derived from the mode's claritone value
        // alone.
        out["gamut"] = gamutToJson(0, claritone);
    }
    // The one read whose failure is no error: clipping then reads as off.
    int32_t clipping = 0;
    out["gamut"]["clipping"] = MmCtrlGetClipping(s, p, &clipping) >= 0 && clipping != 0;

    out["advancedSettings"] = getAdvancedSettings(serial, product);
    out["optimizeForLimited109"] = false;
    if (MmCtrlSupportedCustomContrastRatio(s, p) != 0) {
        int32_t code = 0;
        mmCheck(MmCtrlGetCustomContrastRatio(s, p, &code), "Get custom contrast ratio.");
        out["customContrast"]["enable"] = code != 0;
        // Code 0 stands for no ratio, so the member is left out when contrast is off.
        if (code != 0) out["customContrast"]["contrastRatio"] = contrastRatioFromCode(code);
    }
    return out;
}

void setTargetSetting(std::string const& serial, std::string const& product, pocketjson::Value const& setting) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    // Must stay ahead of all writes, since nothing below is rolled back.
    refuseUnfitSetting(serial, product, setting);
    int32_t const claritone = claritoneInForce(serial, product);

    pocketjson::Value const& white = setting["whitePoint"];
    if (white.isObject()) {
        int32_t const code = whitePointFromJson(white, claritone);
        // Gains go first, so the monitor switches to the user white with its values already in
        // place; if they fail, the index stays untouched.
        if (code == kUserWhite) setRgbGains(serial, product, white["value"]);
        mmCheck(MmCtrlSetColorTemperatureIndex(s, p, static_cast<uint32_t>(code)), "Set color temperature index.");
    }

    pocketjson::Value const& gamma = setting["gamma"];
    if (gamma.isObject()) {
        int32_t const code = gammaFromJson(gamma, claritone);
        setGammaIndex(serial, product, static_cast<uint32_t>(code));
        setLimited109ForGamma(serial, product, code);
        // Missing HLG members are not skipped: clipping is then written as off, and the system
        // gamma is converted from 0.0.
        if (code == kHlgGamma) {
            if (MmCtrlSupportedHLGSystemGammaClipping(s, p) != 0)
                mmCheck(MmCtrlSetHLGSystemGammaClipping(s, p, gamma["hlgClipping"].toBool(false) ? 1 : 0),
                        "Set HLG Clipping.");
            if (MmCtrlSupportedHLGSystemGamma(s, p) != 0)
                mmCheck(MmCtrlSetHLGSystemGamma(s, p, static_cast<MmCtrlHLGSystemGamma>(hlgSystemGammaToIndex(
                                                          gamma["hlgSystemGamma"].toDouble(0.0)))),
                        "Set HLG System Gamma.");
        }
    }

    pocketjson::Value const& gamut = setting["gamut"];
    if (gamut.isObject()) {
        int32_t const index = gamutFromJson(gamut);
        bool clippingWritable = false;
        if (MmCtrlSupportedGamutIndex(s, p) != 0) {
            mmCheck(MmCtrlSetGamutIndex(s, p, static_cast<uint32_t>(index)), "Set gamut index.");
            clippingWritable = true;
        } else {
            // The comparison is unsigned, so a negative index counts as large: -1 becomes
            // 4294967295 and leaves clipping writable, while 0 and 1 do not.
            clippingWritable = static_cast<uint32_t>(index) > 1;
        }
        if (clippingWritable && MmCtrlSupportedClipping(s, p) != 0)
            mmCheck(MmCtrlSetClipping(s, p, gamut["clipping"].toBool(false) ? 1 : 0), "Set clipping.");
    }

    pocketjson::Value const& advanced = setting["advancedSettings"];
    if (advanced.isObject()) setAdvancedSettings(serial, product, advanced);

    // After, and over, the write that followed the gamma code.
    if (MmCtrlSupportedLimited109Setting(s, p) != 0)
        mmCheck(MmCtrlSetLimited109Setting(s, p, gamma["type"].toString("") == "Gamma" ? 1 : 0),
                "Set limited 109 setting.");

    // Runs without a "customContrast" member too; the code is then 0 and switches contrast off.
    if (MmCtrlSupportedCustomContrastRatio(s, p) != 0) {
        int32_t const code = customContrastCode(setting["customContrast"]);
        if (code < 0)
            throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Invalid custom contrast ratio value.");
        mmCheck(MmCtrlSetCustomContrastRatio(s, p, code), "Set custom contrast ratio.");
    }

    // Comes last, so a conversion through the candela map happens after white point and gamut have
    // been written.
    pocketjson::Value const& brightness = setting["brightness"];
    if (brightness.isObject()) writeBrightness(serial, product, brightness);
}

pocketjson::Value getSyncSignalTargetSetting(std::string const& serial, std::string const& product) {
    pocketjson::Value setting = getTargetSetting(serial, product);
    pocketjson::Value current;
    // The copies must be taken before the next loop, which strips the values from the originals.
    // Other members, such as the gamut's clipping, stay in both results.
    for (char const* key : {"brightness", "gamma", "gamut"}) current[key] = setting[key];
    for (char const* key : {"brightness", "gamma", "gamut"}) {
        pocketjson::Value& member = setting[key];
        member["type"] = "SyncSignal";
        member.erase("value");
    }
    pocketjson::Value out;
    out["targetSetting"] = setting;
    out["currentValue"] = current;
    return out;
}

void setGamutClipping(std::string const& serial, std::string const& product, pocketjson::Value const& setting) {
    // Taken from the full setting, because the gamut is erased from the copy below. A missing
    // member means off.
    bool const clip = setting["gamut"]["clipping"].toBool(false);
    pocketjson::Value rest;
    rest.merge(setting);
    for (char const* key : {"brightness", "gamma", "gamut"}) rest.erase(key);
    // With no gamma left in the setting, this call also switches limited 109 off where it is
    // supported. A brightness type the monitor would refuse does no harm, as it was erased.
    setTargetSetting(serial, product, rest);
    if (MmCtrlSupportedClipping(serial.c_str(), product.c_str()) != 0)
        mmCheck(MmCtrlSetClipping(serial.c_str(), product.c_str(), clip ? 1 : 0), "Set clipping.");
}

}  // namespace tw7::monitor
