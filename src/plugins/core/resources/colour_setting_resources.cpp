/*
 * Reads and writes the colour settings of one monitor. A handler appends its path to uri, checks
 * the JSON type of the data where the resource takes any, and leaves the meaning of the value to
 * the monitor layer. A wrong type is therefore refused here with 400 before a write, while a value
 * of the right type that the monitor layer does not know is its own error. Monitors with the mode
 * function and older ones with Claritone modes share these handlers.
 */
#include "resources/colour_setting_resources.h"

#include <libmmc_core.h>

#include "monitor/colour_settings.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/picture_settings.h"
#include "monitor/target_choices.h"
#include "runtime/mm_error.h"

namespace tw7::json {

// Entries already in target keep their other members, so parallel lists can be merged by one call
// per key: names ["A", "B"] and then enables [true, false] give two objects with both members.
void setMemberOfEach(pocketjson::Value& target, std::string const& key, pocketjson::Value const& values) {
    if (!values.isArray()) return;
    for (size_t i = 0; i < values.size(); ++i) target[i][key] = values[i];
}

}  // namespace tw7::json

namespace tw7::bridge {
namespace {

void checkDataType(bool accepted) { BridgeCheckRequestCondition(accepted, "data type is invalid."); }

// The request data as the page sent it: the framework hands a JSON null on
// as the text "null", which is no colour value.
pocketjson::Value dataOf(BridgeData const& request) {
    // Turned back into a null value, such data fails the type check of the calling handler. Left
    // as text it would pass as the name of a colour value.
    if (request.data.isString() && request.rawData == "null") return pocketjson::Value();
    return request.data;
}

// Newer monitors have a function that tells; for older ones the answer depends on the Claritone
// mode they show at the moment, so it can change between two requests.
bool supportsGainAdjust(char const* serial, char const* product) {
    if (MmCtrlSupportedMode(serial, product)) return MmCtrlSupportedGain(serial, product) != 0;
    int32_t value = -1;
    // Checked before the comparison, so that a failed read is reported as an error and the initial
    // -1 is not taken for a mode.
    checkMmError(MmCtrlGetClaritone(serial, product, &value), "Get claritone");
    return value == 3 || value == 22 || value == 23 || value == 24;
}

}  // namespace

BridgeResult Monitor_ColorAvailability::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/ColorAvailability";
    pocketjson::Value value;
    value["whitePoint"] = monitor::getWhitePointChoices(serial, product);
    value["gamma"] = monitor::getGammaChoices(serial, product);
    value["gamut"] = monitor::getGamutChoices(serial, product);
    value["supportsGainAdjust"] = supportsGainAdjust(serial, product);
    return BridgeResultOK(value);
}

BridgeResult Monitor_WhitePoint::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/WhitePoint";
    return BridgeResultOK(monitor::getWhitePoint(serial, product));
}

BridgeResult Monitor_WhitePoint::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/WhitePoint";
    pocketjson::Value const data = dataOf(request);
    // An object carries the gains for red, green and blue, which gamma and gamut have no use for
    // and refuse.
    checkDataType(data.isNumber() || data.isString() || data.isObject());
    monitor::setWhitePoint(serial, product, data);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_Gamma::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/Gamma";
    return BridgeResultOK(monitor::getGamma(serial, product));
}

BridgeResult Monitor_Gamma::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/Gamma";
    pocketjson::Value const data = dataOf(request);
    checkDataType(data.isNumber() || data.isString());
    monitor::setGamma(serial, product, data);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_Gamut::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/Gamut";
    return BridgeResultOK(monitor::getGamut(serial, product));
}

BridgeResult Monitor_Gamut::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/Gamut";
    pocketjson::Value const data = dataOf(request);
    checkDataType(data.isString());
    monitor::setGamut(serial, product, data);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_CustomContrast::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/CustomContrast";
    return BridgeResultOK(monitor::getCustomContrast(serial, product));
}

BridgeResult Monitor_CustomContrast::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/CustomContrast";
    // Needs no dataOf: a JSON null arrives as text, and text is no object, so it is refused all
    // the same.
    checkDataType(request.data.isObject());
    monitor::setCustomContrast(serial, product, request.data);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_XYZFormat::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/XYZFormat";
    // The comparison is exact, so "off" and "OFF" are 400.
    BridgeCheckRequestCondition(request.data.toString(std::string()) == "Off", "data supports only 'Off'.");
    // A monitor without the XYZ format has nothing to switch off, so the request succeeds without
    // a write.
    if (MmCtrlSupportedXYZFormat(serial, product))
        checkMmError(MmCtrlSetXYZFormat(serial, product, 0), "Set XYZ format.");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_GamutWarning::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/GamutWarning";
    return BridgeResultOK(monitor::getGamutWarning(serial, product));
}

// The request data is not looked at: a PUT with any body, or none, switches the warning off.
BridgeResult Monitor_GamutWarning::Put(char const* serial, char const* product, BridgeData const&) {
    uri += "/GamutWarning";
    monitor::disableGamutWarning(serial, product);
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
