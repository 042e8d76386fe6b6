/*
 * Converts the list of asset texts to numbered XML elements and back, and reads the monitor's
 * identity. The position in the list is the only key: entry i is stored as "Asset" plus i + 1, so
 * gaps have to survive both directions. Reading the monitor information takes the identity first,
 * because the management policy is looked up with it, and adds the assets last.
 */
#include "xml/asset_info.h"

#include <string>

#include "xml/schedule.h"
#include "xml/xml_util.h"

namespace tw7::xml {

// Entries count by their text, so a number does and a null or "" does not. One such entry is
// enough.
bool hasAssetInformation(pocketjson::Value const& monitorInformation) {
    if (!monitorInformation.isObject() || !monitorInformation.hasKey("assetInformation")) return false;
    pocketjson::Value const& assets = monitorInformation["assetInformation"];
    if (!assets.isArray()) return false;
    for (size_t i = 0; i < assets.size(); ++i)
        if (!assets[static_cast<unsigned long>(i)].toString("").empty()) return true;
    return false;
}

void writeAssetInfo(pocketjson::Value const& request, tinyxml2::XMLElement* root) {
    // Appended before the check, so a request without assets still leaves a versioned, empty
    // element.
    tinyxml2::XMLElement* element = addTextElement(root, "AssetInfo", "");
    setVersion(element, 3, 0);
    pocketjson::Value const& information = request["monitorInformation"];
    if (!hasAssetInformation(information)) return;
    pocketjson::Value const& assets = information["assetInformation"];
    for (size_t i = 0; i < assets.size(); ++i) {
        // A null entry is a position without an element, as the reader gives it.
        if (assets[static_cast<unsigned long>(i)].isNull()) continue;
        std::string const name = "Asset" + std::to_string(i + 1);
        tinyxml2::XMLElement* asset = root->GetDocument()->NewElement(name.c_str());
        // Also an empty text keeps its text node, so the position reads back.
        asset->InsertEndChild(root->GetDocument()->NewText(assets[static_cast<unsigned long>(i)].toString("").c_str()));
        element->InsertEndChild(asset);
    }
}

void readAssetInformation(tinyxml2::XMLElement const* assetInfo, pocketjson::Value& monitorInformation) {
    pocketjson::Value assets(pocketjson::Type::Array);
    bool found = false;
    // Always builds eight entries, with null for a missing element. Further elements, which the
    // writer can produce from a longer list, are not read.
    for (int i = 1; i <= 8; ++i) {
        std::string const name = "Asset" + std::to_string(i);
        tinyxml2::XMLElement const* asset = assetInfo ? assetInfo->FirstChildElement(name.c_str()) : nullptr;
        if (asset) {
            found = true;
            assets.push_back(pocketjson::Value(XmlUtil::toString(elementText(asset))));
        } else {
            assets.push_back(pocketjson::Value());
        }
    }
    // With no element found the key is not touched, so absent assets differ from a list of nulls.
    if (found) monitorInformation["assetInformation"] = assets;
}

void readMonitorInformation(tinyxml2::XMLElement const* root, pocketjson::Value& monitorInformation) {
    tinyxml2::XMLElement const* configuration = XmlUtil::requireChild("MonitorConfiguration", root);
    // Serial and model are both read before the first assignment, so a missing one fails with
    // monitorInformation unchanged.
    std::string const serial = XmlUtil::getStringValue("Serial", configuration);
    std::string const model = XmlUtil::getStringValue("Model", configuration);
    monitorInformation["id"] = model + "_" + serial;
    monitorInformation["serial"] = serial;
    monitorInformation["product"] = model;
    readManagementPolicy(root, monitorInformation, serial, model);
    // The element may be missing; the null pointer then reads as no assets.
    readAssetInformation(root->FirstChildElement("AssetInfo"), monitorInformation);
}

}  // namespace tw7::xml
