/*
 * Writes the MonitorConfiguration element below the document root and turns a stored one back into
 * JSON. The written element mixes two sources: the name, flags and colour mode settings come with
 * the request, while the key lock and the sync-signal mapping are asked from the monitor. Reading
 * is split in two: one function takes the element itself and refuses another product, the other
 * takes the root and looks only for the sync-signal part. Failures leave as exceptions, so a
 * half-filled element or result must be dropped by the caller.
 */
#include "xml/monitor_configuration.h"

#include <cstdlib>

#include "bridge/bridge_result.h"
#include "monitor/mmc.h"
#include "runtime/mm_error.h"
#include "xml/color_mode_settings.h"
#include "monitor/monitor_queries.h"
#include "xml/schedule.h"
#include "xml/xml_util.h"

namespace tw7::xml {

// States 2 and 10 share one text and unknown states such as 3 become "Off", so the number can't be
// recovered from the text.
std::string keyLockText(int state) {
    switch (state) {
    case 1: return "Color";
    case 2:
    case 10: return "Child";
    default: return "Off";
    }
}

// The settings contribute the enabled flag alone; a colorModeMapping in them is not looked at.
void writeSyncSignalV2(std::string const& serial, std::string const& product, pocketjson::Value const& settings,
                       tinyxml2::XMLElement* monitorConfiguration) {
    tinyxml2::XMLElement* element = addTextElement(monitorConfiguration, "SyncSignalV2", "");
    setVersion(element, 1, 0);
    addIntElement(element, "Enable", settings["enabled"].toBool(false) ? 1 : 0);
    tinyxml2::XMLElement* mapping = addTextElement(element, "ColorModeMapping", "");
    auto const& names = tw7::monitor::syncSignalKindNames();
    for (SyncSignalV2Setting const& setting : tw7::monitor::getSyncSignalV2Settings(serial, product)) {
        // Kinds without a name are all written as OtherOther. The reader keys by element name, so
        // of several such kinds the last one remains.
        auto const name = names.find(setting.kind);
        tinyxml2::XMLElement* child =
            monitorConfiguration->GetDocument()->NewElement(name == names.end() ? "OtherOther" : name->second.c_str());
        // tinyxml2 links only nodes made by the same document, hence the detour through
        // GetDocument().
        child->InsertEndChild(monitorConfiguration->GetDocument()->NewText(std::to_string(setting.mode).c_str()));
        mapping->InsertEndChild(child);
    }
}

void writeMonitorConfiguration(std::string const& serial, std::string const& product, pocketjson::Value const& request,
                               tinyxml2::XMLElement* root) {
    tinyxml2::XMLElement* element = addTextElement(root, "MonitorConfiguration", "");
    setVersion(element, 3, 1);
    pocketjson::Value const& templateName = request["templateName"];
    // A null or missing name still produces the element, with empty text.
    addTextElement(element, "Name", templateName.isNull() ? std::string() : templateName.toString(""));
    addTextElement(element, "Model", product);
    addTextElement(element, "Serial", serial);
    writeColorModeSettings(serial, product, request, element);
    writeSelfCalibrationSchedule(serial, product, request, element);
    addTextElement(element, "StandardModeCalibration",
                   toText(static_cast<unsigned int>(tw7::json::isSelfStandardCalibrationEnable(request)), ""));
    int32_t state = 0;
    tw7::checkMmErrorAs(MmCtrlGetKeyLockState(serial.c_str(), product.c_str(), &state), "MonitorMmError",
                        "Get keylock state from monitor.");
    // The raw number is stored; keyLockText is applied on reading.
    addIntElement(element, "KeyLock", state);
    if (MmCtrlSupportedSyncSignalV2(serial.c_str(), product.c_str()) != 0)
        writeSyncSignalV2(serial, product, request["syncSignalV2Settings"], element);
}

void readMonitorConfiguration(pocketjson::Value& out, std::string const& serial, std::string const& product,
                              tinyxml2::XMLElement const* monitorConfiguration, TargetReading reading) {
    // Earlier content is cleared before the first check, so it is gone even when the read fails.
    out = pocketjson::Value();
    std::string const model = XmlUtil::getStringValue("Model", monitorConfiguration);
    if (model != product)
        throw BridgeResultError(BridgeStatusInternalError, "MonitorConfigurationError",
                                "Different monitor's monitor configuration file.");
    out["product"] = model;
    // This is the caller's serial; the stored one is not compared.
    out["serial"] = serial;
    out["keyLock"] = keyLockText(XmlUtil::getIntValue("KeyLock", monitorConfiguration));
    readColorModeSettings(monitorConfiguration, out, serial, product, reading);
    readSelfCalibrationSchedule(monitorConfiguration, out, serial, product);
}

// Adds to `out` without clearing it. A document without SyncSignalV2 leaves `out` as it was.
void readSyncSignalV2(tinyxml2::XMLElement const* root, pocketjson::Value& out) {
    tinyxml2::XMLElement const* configuration = XmlUtil::requireChild("MonitorConfiguration", root);
    tinyxml2::XMLElement const* element = configuration->FirstChildElement("SyncSignalV2");
    if (!element) return;
    // Any number other than 1 reads as disabled, 2 included.
    out["enabled"] = XmlUtil::getIntValue("Enable", element) == 1;
    tinyxml2::XMLElement const* mapping = element->FirstChildElement("ColorModeMapping");
    if (!mapping) return;
    // A missing mapping is accepted above, but one without children is an error, raised after
    // "enabled" has been set.
    BridgeCheckXMLError(mapping->FirstChildElement() != nullptr, "ColorModeMapping has no metadata nodes.");
    pocketjson::Value modes;
    for (tinyxml2::XMLElement const* child = mapping->FirstChildElement(); child; child = child->NextSiblingElement()) {
        char const* text = elementText(child);
        // strtoll gives 0 for "abc" and 12 for "12x". A repeated element name overwrites the
        // earlier value.
        modes[child->Name()] = static_cast<long long>(std::strtoll(text ? text : "0", nullptr, 10));
    }
    out["colorModeMapping"] = modes;
}

}  // namespace tw7::xml
