/*
 * Converts between the stored monitor document and the page's "modes" array, for calibration
 * results and emulation LUTs. On reading, the colour-mode settings fix the number of modes, the
 * stored results are placed into slots by their Index, and both are then merged into one entry per
 * setting. On writing, the position in "modes" becomes the Index again, so position is what ties a
 * result to its mode in both directions. The basic data, measurements, monitor parameter and
 * profile data are handed to their own readers and writers, and a failing check there ends the
 * whole conversion.
 */
#include "xml/calibration_results.h"

#include "bridge/bridge_result.h"
#include "monitor/colour_json.h"
#include "monitor/mmc.h"
#include "xml/basic_data.h"
#include "xml/color_mode_settings.h"
#include "monitor/measured_primaries.h"
#include "xml/measurements.h"
#include "xml/monitor_configuration.h"
#include "monitor/colour_modes.h"
#include "xml/monitor_parameter.h"
#include "xml/profile_data.h"
#include "xml/xml_util.h"

namespace tw7::json {

// The object check comes first, so an array, a number or null gives false before any member is
// looked up.
bool hasNonNullMember(pocketjson::Value const& value, std::string const& name) {
    return value.isObject() && value.hasKey(name) && !value[name].isNull();
}

}  // namespace tw7::json

namespace tw7::xml {

namespace {

// A LUT table that is no array would be stored as zeros of its size, and
// applied so to the monitor's front LUT: refused (400) with the reader's
// message for a table it cannot read. A missing or null one is left to the
// read-back, which refuses it with the same message.
void checkLutTables(pocketjson::Value const& lut) {
    for (char const* colour : {"red", "green", "blue"}) {
        pocketjson::Value const& table = lut[colour];
        BridgeCheckRequestCondition(table.isNull() || table.isArray(),
                                    std::string("Invalid format ") + colour + " LUT data.");
    }
}

}  // namespace

// Looks for the patch with RGB 0, 0, 0 and tests all five of its values. A black of 0|0|0 gives
// false and one of 1|2|3 gives true; measurements without a black patch give false as well,
// whatever other patches hold.
bool hasValidMeasuredBlackValue(pocketjson::Value const& measurements) {
    colour const black =
        tw7::monitor::colorFromJson(tw7::json::findMeasurementByRGB(measurements, 0, 0, 0)["XYZ"]);
    // NaN compares unequal to 0, so it counts as a colour.
    return !(black.X == 0 && black.Y == 0 && black.Z == 0 && black.x == 0 && black.y == 0);
}

// Each child element is optional, but the order of the steps matters: the basic data comes before
// CalibratedTime, which only fills a gap in it, and the measurements come before the black flag,
// which may be computed from them.
void readCalibrationResult(std::string const& serial, std::string const& product, tinyxml2::XMLElement const* colorMode,
                           pocketjson::Value& result) {
    if (tinyxml2::XMLElement const* basic = colorMode->FirstChildElement("BasicData")) {
        result["type"] = "Calibration";
        readBasicData(basic, result);
        // The text is in millionths, so 80000000|84000000|91000000 stands for 80, 84 and 91.
        // Without a text the member is left out.
        char const* white = elementText(basic->FirstChildElement("JustCalibratedWhite"));
        if (white) result["justCalibratedWhite"]["XYZ"] = tw7::json::xyzFromMicroText(white, "JustCalibratedWhite");
    }
    if (tinyxml2::XMLElement const* time = colorMode->FirstChildElement("CalibratedTime")) {
        // The lookups go through a const reference because the non-const operator creates missing
        // members, which the assignment below relies on but a mere check must not do. A date from
        // BasicData wins over CalibratedTime, and an empty CalibratedTime is stored as an empty
        // string.
        pocketjson::Value const& read = result;
        if (!(read["basicData"].isObject() && read["basicData"].hasKey("executedDate")))
            result["basicData"]["executedDate"] = XmlUtil::toString(elementText(time));
    }
    if (tinyxml2::XMLElement const* data = colorMode->FirstChildElement("MeasurementData"))
        readMeasurementData(data, result);
    if (tinyxml2::XMLElement const* data = colorMode->FirstChildElement("MeasurementDataCMF"))
        readMeasurementDataCMF(data, result);
    // Only the exact text "true" counts, so "True" gives false. Without the element the flag is
    // computed from the patches read above. That lookup also leaves a null measurementData member
    // in a result that has no patches.
    if (tinyxml2::XMLElement const* black = colorMode->FirstChildElement("HasValidMeasuredBlackValue"))
        result["hasValidMeasuredBlackValue"] = XmlUtil::toString(elementText(black)) == "true";
    else
        result["hasValidMeasuredBlackValue"] = hasValidMeasuredBlackValue(result["measurementData"]);
    if (tinyxml2::XMLElement const* parameter = colorMode->FirstChildElement("MonitorParameter"))
        readMonitorParameter(serial.c_str(), product.c_str(), *parameter, result);
}

// The caller must have filled results["calibrationResult"] with one null per colour-mode setting,
// as its size decides which positions are accepted. When two elements carry the same Index, the
// later one replaces what the earlier one stored.
void readCalibrationModeResult(std::string const& serial, std::string const& product,
                               tinyxml2::XMLElement const* calibrationModeResult, pocketjson::Value& results) {
    if (!calibrationModeResult) return;
    // Only positions of the colour-mode settings are kept; others are skipped
    // before anything of theirs is read.
    size_t const slots = results["calibrationResult"].size();
    for (tinyxml2::XMLElement const* mode = calibrationModeResult->FirstChildElement("ColorMode"); mode;
         mode = mode->NextSiblingElement("ColorMode")) {
        int const index = XmlUtil::getIntValue("Index", mode);
        // Tested before the cast to size_t, where -3 would become a huge number and be skipped as
        // out of range instead of being refused.
        BridgeCheckXMLError(index >= 0, "ColorMode.Index value is invalid.");
        if (static_cast<size_t>(index) >= slots) continue;
        std::string const type = XmlUtil::toString(mode->Attribute("Type"));
        pocketjson::Value result;
        // For other types the result stays null and is not stored, while an EmulationLUT is read
        // whatever the type.
        if (type == "Calibration") readCalibrationResult(serial, product, mode, result);
        pocketjson::Value emulation;
        // A LUT without a Type child gets the type "VerEvidLUT", and the stored "ICCProfile"
        // becomes "Profile" on the page. Its Index is required and throws when missing, unlike the
        // name, which falls back to "Unknown" even when it is present but empty.
        if (tinyxml2::XMLElement const* lut = mode->FirstChildElement("EmulationLUT")) {
            if (lut->FirstChildElement("Type")) {
                std::string const t = getStringValueOr("Type", lut, "");
                emulation["type"] = t == "ICCProfile" ? std::string("Profile") : t;
            } else {
                emulation["type"] = "VerEvidLUT";
            }
            std::string const name = getStringValueOr("Name", lut, "");
            emulation["name"] = name.empty() ? std::string("Unknown") : name;
            emulation["lutIndex"] = XmlUtil::getIntValue("Index", lut);
        }
        // Nulls are not stored, so a slot keeps what it had: the caller's null, or the value of an
        // earlier element with the same Index.
        if (!result.isNull()) results["calibrationResult"][static_cast<unsigned long>(index)] = result;
        if (!emulation.isNull()) results["emulation"][static_cast<unsigned long>(index)] = emulation;
    }
}

// All reading that can fail is done before the first entry is appended, so an exception from a
// reader leaves modes as it was. Entries are appended, so modes has to come in null or empty for
// positions to match the settings.
void readModes(tinyxml2::XMLElement const* root, pocketjson::Value& modes) {
    tinyxml2::XMLElement const* configuration = XmlUtil::requireChild("MonitorConfiguration", root);
    std::string const serial = XmlUtil::getStringValue("Serial", configuration);
    std::string const product = XmlUtil::getStringValue("Model", configuration);
    pocketjson::Value settings;
    readMonitorConfiguration(settings, serial, product, configuration);
    pocketjson::Value const& list = settings["colorModeSettings"];
    size_t const count = list.size();

    pocketjson::Value results;
    // One null per setting marks the valid positions: with a single setting a stored result of
    // Index 1 finds no slot and is ignored.
    for (size_t i = 0; i < count; ++i) {
        results["calibrationResult"].push_back(pocketjson::Value());
        results["emulation"].push_back(pocketjson::Value());
    }
    readCalibrationModeResult(serial, product, root->FirstChildElement("CalibrationModeResult"), results);

    // Position i joins a setting with its result and its LUT. Members that are null are left out
    // of the entry, so a mode with nothing stored consists of its settings alone.
    for (size_t i = 0; i < count; ++i) {
        auto const at = static_cast<unsigned long>(i);
        pocketjson::Value entry;
        pocketjson::Value const& setting = list.isArray() ? list[at] : pocketjson::Value::s_null();
        for (char const* key : {"name", "enabled", "target"})
            if (!setting[key].isNull()) entry[key] = setting[key];
        pocketjson::Value const& readResults = results;
        if (!readResults["calibrationResult"][at].isNull()) entry["calibrationResult"] = readResults["calibrationResult"][at];
        if (!readResults["emulation"][at].isNull()) entry["emulation"] = readResults["emulation"][at];
        modes.push_back(entry);
    }
}

void writeEmulationLUT(pocketjson::Value const& mode, tinyxml2::XMLElement* colorMode) {
    pocketjson::Value const& emulation = mode["emulation"];
    tinyxml2::XMLElement* element = addTextElement(colorMode, "EmulationLUT", "");
    pocketjson::Value const& target = mode["target"];
    // The presence of applyingEmulation in the target decides, not its value.
    addTextElement(element, "Availability", target.isObject() && target.hasKey("applyingEmulation") ? "1" : "0");
    addIntElement(element, "Index", emulation["lutIndex"].toInt(0));
    addTextElement(element, "Name", emulation["name"].toString(""));
    std::string const type = emulation["type"].toString("");
    // Both "Device" and "Profile" are stored as "ICCProfile", which the reader turns into
    // "Profile", so a "Device" type does not survive a round trip.
    addTextElement(element, "Type", type == "Device" || type == "Profile" ? std::string("ICCProfile") : type);
}

// The index is used without a check against the size of "modes", so the caller has to keep it in
// range.
void writeResultColorMode(std::string const& serial, std::string const& product, int index,
                          pocketjson::Value const& document, tinyxml2::XMLElement* parent) {
    pocketjson::Value const& modes = document["modes"];
    pocketjson::Value const& m = modes.isArray() ? modes[static_cast<unsigned long>(index)] : pocketjson::Value::s_null();
    if (!tw7::json::hasNonNullMember(m, "target")) return;
    std::string const type = m["target"]["targetSetting"]["modeType"].toString("");
    bool const calibration = type == "Calibration";
    if (!calibration && type != "Standard" && type != "SyncSignal") return;
    if (calibration && !tw7::json::hasNonNullMember(m, "calibrationResult")) return;

    // Created only after all the early returns, so a mode that is not written leaves no empty
    // ColorMode behind.
    tinyxml2::XMLElement* mode = addTextElement(parent, "ColorMode", "");
    mode->SetAttribute("Type", type.c_str());
    addIntElement(mode, "Index", index);
    addTextElement(mode, "Name", tw7::monitor::getModeName(serial, product, index));
    if (calibration) {
        pocketjson::Value const& r = m["calibrationResult"];
        // Only CalibratedTime is taken from the latest result when there is one; everything else
        // below comes from calibrationResult. On reading, a date in BasicData is preferred over
        // CalibratedTime.
        pocketjson::Value const& dated =
            tw7::json::hasNonNullMember(m, "latestTWCalibrationResult") ? m["latestTWCalibrationResult"] : r;
        addTextElement(mode, "CalibratedTime", dated["basicData"]["executedDate"].toString(""));
        writeBasicData(r, document["sensorList"], mode, m["target"]["targetSetting"]["optimizeForLimited109"].toBool(false));
        // An empty container could not be read back, which would make the
        // whole stored document unreadable: each is written only with patches.
        if (r["measurementData"].isArray() && r["measurementData"].size() > 0)
            writeMeasurementData(r["measurementData"], mode);
        if (r["measurementDataCMF"].isArray() && r["measurementDataCMF"].size() > 0)
            writeMeasurementDataCMF(r["measurementDataCMF"], mode);
        // A flag already in the result is kept; the patches are consulted only when there is none.
        bool const black = r.hasKey("hasValidMeasuredBlackValue") ? r["hasValidMeasuredBlackValue"].toBool(true)
                                                                   : hasValidMeasuredBlackValue(r["measurementData"]);
        addTextElement(mode, "HasValidMeasuredBlackValue", black ? "true" : "false");
        // Without one the LUTs would be stored empty, which no reader takes:
        // the whole document would be lost. The reader does without it.
        if (r["monitorParameter"].isObject()) {
            checkLutTables(r["monitorParameter"]["lut"]);
            writeMonitorParameter(serial.c_str(), product.c_str(), r["monitorParameter"], mode);
        }
    }
    // Written for the types "Standard" and "SyncSignal" too, as is the emulation LUT.
    writeProfileData(serial.c_str(), product.c_str(), m, index, *mode);
    if (tw7::json::hasNonNullMember(m, "emulation")) writeEmulationLUT(m, mode);
}

// The element and its version are written even when no mode qualifies. Modes that are passed over
// leave gaps rather than shifting the others: with targets at positions 0 and 2 only, the Index
// values are 0 and 2.
void writeCalibrationModeResult(std::string const& serial, std::string const& product, pocketjson::Value const& document,
                                tinyxml2::XMLElement* parent) {
    tinyxml2::XMLElement* element = addTextElement(parent, "CalibrationModeResult", "");
    setVersion(element, 3, 0);
    size_t const count = document["modes"].size();
    for (size_t i = 0; i < count; ++i) writeResultColorMode(serial, product, static_cast<int>(i), document, element);
}

}  // namespace tw7::xml
