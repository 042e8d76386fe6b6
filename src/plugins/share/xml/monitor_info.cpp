#include "xml/monitor_info.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include <openssl/evp.h>
#include <tinyxml2.h>

#include "bridge/bridge_result.h"
#include "monitor/colour_modes.h"
#include "monitor/monitor_queries.h"
#include "runtime/mm_error.h"
#include "xml/asset_info.h"
#include "xml/calibration_results.h"
#include "xml/candela_map.h"
#include "xml/color_mode_settings.h"
#include "xml/monitor_configuration.h"
#include "xml/schedule.h"
#include "xml/standard_mode_result.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

void checkRequest(char const* serial, char const* product, pocketjson::Value const& request) {
    BridgeCheckRequestCondition(request["syncID"].isString(), "syncID is not string.");
    BridgeCheckRequestCondition(request["monitorInformation"].isObject(), "monitorInformation is not object.");
    BridgeCheckRequestCondition(request["modes"].isArray(), "modes is not array.");
    BridgeCheckRequestCondition(request["sensorList"].isObject(), "sensorList is not object.");
    if (MmCtrlSupportedSyncSignalV2(serial, product) != 0) {
        BridgeCheckRequestCondition(request["syncSignalV2Settings"].isObject(), "syncSignalV2Settings is not object.");
        BridgeCheckRequestCondition(request["syncSignalV2Settings"]["enabled"].isBool(),
                                    "syncSignalV2Settings.enabled is not boolean.");
    }
}

// The names of the sensors the document's results were measured with, by
// identifier: the writer takes every sensor name from this list, so a
// document read here is stored again with the names it holds.
void collectSensorNames(tinyxml2::XMLElement const* element, pocketjson::Value& sensors) {
    for (tinyxml2::XMLElement const* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "BasicData") != 0) {
            collectSensorNames(child, sensors);
            continue;
        }
        for (auto [id, name] : {std::pair{"ColorSensorID", "ColorSensorName"},
                                std::pair{"ReferenceColorSensorID", "ReferenceColorSensorName"}}) {
            tinyxml2::XMLElement const* idElement = child->FirstChildElement(id);
            tinyxml2::XMLElement const* nameElement = child->FirstChildElement(name);
            char const* idText = elementText(idElement);
            int value = 0;
            if (!idText || !nameElement || !tinyxml2::XMLUtil::ToInt(idText, &value)) continue;
            std::string const key = std::to_string(value);
            if (!sensors.hasKey(key)) sensors[key] = XmlUtil::toString(elementText(nameElement));
        }
    }
}

void parse(tinyxml2::XMLDocument& document, std::string const& text) {
    BridgeCheckXMLError(document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS, "Failed to parse XML string.");
}

}  // namespace

namespace {

// The request is checked before the record count is asked, so a bad request
// is reported as such whatever the monitor answers.
std::vector<std::string> buildMonitorInfo(std::function<uint32_t()> const& recordCountOf, char const* serial,
                                          char const* product, pocketjson::Value const& request) {
    checkRequest(serial, product, request);
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("MonitorInfo");
    setVersion(root, 3, 1);
    document.InsertEndChild(root);
    writeMonitorConfiguration(serial, product, request, root);
    writeCalibrationModeResult(serial, product, request, root);
    writeStandardModeResult(request, root);
    writeAssetInfo(request, root);
    writeCorrelationInfo(serial, product, root);
    writeCandelaMap(request, root);
    addTextElement(root, "SyncID", request["syncID"].toString(""));
    writeManagementPolicy(request, root);
    if (recordCountOf() <= 1) return {printDocument(document)};

    root->FirstChildElement("MonitorConfiguration")->FirstChildElement("ColorModeSettings")->DeleteChildren();
    root->FirstChildElement("CalibrationModeResult")->DeleteChildren();
    std::vector<std::string> texts{printDocument(document)};
    // A failed count would store the frame without any mode: the write fails instead.
    int32_t const modes = tw7::monitor::getModeCount(serial, product);
    tw7::checkMmErrorAs(modes, "MonitorMmError", "Get mode count.");
    for (int32_t i = 0; i < modes; ++i) {
        tinyxml2::XMLDocument part;
        tinyxml2::XMLElement* partRoot = part.NewElement("MonitorInfoModeData");
        setVersion(partRoot, 3, 0);
        part.InsertEndChild(partRoot);
        writeColorMode(serial, product, i, request, partRoot);
        writeResultColorMode(serial, product, i, request, partRoot);
        texts.push_back(printDocument(part));
    }
    return texts;
}

}  // namespace

std::vector<std::string> monitorInfoToXmlFor(uint32_t recordCount, char const* serial, char const* product,
                                             pocketjson::Value const& request) {
    return buildMonitorInfo([recordCount] { return recordCount; }, serial, product, request);
}

std::vector<std::string> monitorInfoToXml(char const* serial, char const* product, pocketjson::Value const& request) {
    return buildMonitorInfo([&] { return tw7::monitor::getCalibrationDataRecordCount(serial, product); }, serial,
                            product, request);
}

pocketjson::Value monitorInfoFromXml(std::string const& text) {
    tinyxml2::XMLDocument document;
    parse(document, text);
    tinyxml2::XMLElement const* root = document.FirstChildElement();
    BridgeCheckXMLError(root != nullptr, "Root element is not existed.");
    std::string const version = XmlUtil::toString(root->Attribute("Version"));
    tinyxml2::XMLElement const* syncId = root->FirstChildElement("SyncID");
    tinyxml2::XMLElement const* configuration = root->FirstChildElement("MonitorConfiguration");
    bool const selfStandard = configuration && readIntOrZero("StandardModeCalibration", configuration) != 0;

    pocketjson::Value information, candelaMaps, standard, modes, sync;
    readMonitorInformation(root, information);
    readCandelaMaps(root, candelaMaps);
    readStandardModeResult(root, standard);
    readModes(root, modes);
    readSyncSignalV2(root, sync);
    // Not a number: the conversion's own error, as stored answers have had.
    int const versionNumber = std::stoi(version);

    pocketjson::Value out;
    out["isVXFormat"] = versionNumber < 3;
    out["syncID"] = syncId ? pocketjson::Value(XmlUtil::toString(elementText(syncId))) : pocketjson::Value();
    out["monitorInformation"] = information;
    out["isSelfStandardCalibrationEnable"] = selfStandard;
    // Left out when there is none: the page never sends a null result, and
    // the Apply refuses one.
    if (!standard.isNull()) out["standardModeCalibrationResult"] = standard;
    out["modes"] = modes;
    out["candelaMaps"] = candelaMaps;
    if (!sync.isNull()) out["syncSignalV2Settings"] = sync;
    pocketjson::Value sensors(pocketjson::Type::Object);
    collectSensorNames(root, sensors);
    out["sensorList"] = sensors;
    tinyxml2::XMLElement const* name = configuration->FirstChildElement("Name");
    out["templateName"] = name ? pocketjson::Value(XmlUtil::toString(elementText(name))) : pocketjson::Value();
    return out;
}

std::string mergeMonitorInfoRecords(std::vector<std::string> const& records) {
    tinyxml2::XMLDocument document;
    parse(document, records.empty() ? std::string() : records[0]);
    tinyxml2::XMLElement* root = document.FirstChildElement();
    BridgeCheckXMLError(root != nullptr, "Root element is not existed.");
    // A frame without both containers has nowhere to take the modes back.
    tinyxml2::XMLElement* configuration = root->FirstChildElement("MonitorConfiguration");
    BridgeCheckXMLError(configuration != nullptr, "MonitorConfiguration node is not existed.");
    tinyxml2::XMLElement* settings = configuration->FirstChildElement("ColorModeSettings");
    BridgeCheckXMLError(settings != nullptr, "ColorModeSettings node is not existed.");
    tinyxml2::XMLElement* results = root->FirstChildElement("CalibrationModeResult");
    BridgeCheckXMLError(results != nullptr, "CalibrationModeResult node is not existed.");
    for (size_t i = 1; i < records.size(); ++i) {
        tinyxml2::XMLDocument part;
        if (part.Parse(records[i].c_str(), records[i].size()) != tinyxml2::XML_SUCCESS) continue;
        tinyxml2::XMLElement const* partRoot = part.FirstChildElement();
        tinyxml2::XMLElement const* setting = partRoot ? partRoot->FirstChildElement("ColorMode") : nullptr;
        if (!setting) continue;
        appendDeepCopy(document, settings, setting);
        if (tinyxml2::XMLElement const* result = setting->NextSiblingElement("ColorMode"))
            appendDeepCopy(document, results, result);
    }
    return printDocument(document);
}

}  // namespace tw7::xml

namespace crypto {

// The sync-id form that ids already stored in monitors carry: each byte in
// hexadecimal without a leading zero, the last byte left out. Not a plain
// SHA-1 hex text, and kept so, since ids are compared across machines.
// A hash that cannot be made is an error: a zero digest would give every
// monitor the same id.
std::string sha1Hex(char const* text) {
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    size_t const size = text ? std::strlen(text) : 0;
    if (EVP_Digest(text ? text : "", size, digest, &length, EVP_sha1(), nullptr) != 1 || length != 20)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to hash the sync id.");
    std::string out;
    char field[3];
    for (unsigned int i = 0; i + 1 < length; ++i) {
        std::snprintf(field, sizeof field, "%x", digest[i]);
        out += field;
    }
    return out;
}

}  // namespace crypto
