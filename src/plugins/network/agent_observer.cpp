#include "agent_observer.h"

#include <bridgehelper/bridge_helper.h>
#include <tinyxml2.h>

#include <exception>

#include "xml/asset_info.h"
#include "xml/monitor_info.h"
#include "xml/xml_util.h"

namespace tw7::network {
namespace {

// The monitor library's "Unknown." status, which still carries a result.
constexpr int32_t kUnknownStatus = static_cast<int32_t>(0x80000006u);
constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);

std::string orEmpty(char const* text) { return text ? std::string(text) : std::string(); }

pocketjson::Value monitorData(char const* serial, char const* product) {
    pocketjson::Value data(pocketjson::Type::Object);
    data["serial"] = orEmpty(serial);
    data["product"] = orEmpty(product);
    return data;
}

void dispatch(char const* type, pocketjson::Value const& data) {
    BridgeHelperDispatchEvent(type, data.serialize(pocketjson::SerializeOption()).c_str());
}

tinyxml2::XMLElement* configurationOf(tinyxml2::XMLDocument& document, char const* text) {
    std::string const source = orEmpty(text);
    BridgeCheckXMLError(document.Parse(source.c_str(), source.size()) == tinyxml2::XML_SUCCESS,
                        "Failed to parse XML string.");
    tinyxml2::XMLElement* root = document.FirstChildElement();
    BridgeCheckXMLError(root != nullptr, "Root element is not existed.");
    tinyxml2::XMLElement* configuration = root->FirstChildElement("MonitorConfiguration");
    BridgeCheckXMLError(configuration != nullptr, "MonitorConfiguration node is not existed.");
    return configuration;
}

pocketjson::Value convertMonitorInformation(char const* serial, char const* product, char const* text) {
    return xml::monitorInfoFromXml(completeMonitorInformationXml(serial, product, text));
}

}  // namespace

pocketjson::Value assetInformationXmlToJson(char const* text) {
    try {
        tinyxml2::XMLDocument document;
        std::string const source = orEmpty(text);
        if (document.Parse(source.c_str(), source.size()) != tinyxml2::XML_SUCCESS) return pocketjson::Value();
        tinyxml2::XMLElement const* root = document.FirstChildElement();
        if (!root) return pocketjson::Value();
        pocketjson::Value holder(pocketjson::Type::Object);
        xml::readAssetInformation(root, holder);
        return holder.hasKey("assetInformation") ? holder["assetInformation"] : pocketjson::Value();
    } catch (std::exception const&) {
        return pocketjson::Value();
    }
}

std::string completeMonitorInformationXml(char const* serial, char const* product, char const* text) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* configuration = configurationOf(document, text);
    if (!configuration->FirstChildElement("Model")) xml::addTextElement(configuration, "Model", orEmpty(product));
    if (!configuration->FirstChildElement("Serial")) xml::addTextElement(configuration, "Serial", orEmpty(serial));
    xml::XMLPrinter printer;
    document.Print(&printer);
    return std::string(printer.CStr());
}

void NetAgentObserver::onAssetInfoChange(char const* serial, char const* product, char const* assetInfo) {
    pocketjson::Value data = monitorData(serial, product);
    data["assetInformation"] = assetInformationXmlToJson(assetInfo);
    dispatch("netagentChangeAssetInfo", data);
}

void NetAgentObserver::onWillPreProcessExecute(char const* serial, char const* product) {
    dispatch("netagentWillExecutePreProcess", monitorData(serial, product));
}

void NetAgentObserver::onPreProcessExecute(char const* serial, char const* product, int result) {
    pocketjson::Value data = monitorData(serial, product);
    data["error"] = static_cast<int32_t>(result);
    dispatch("netagentExecutePreProcess", data);
}

void NetAgentObserver::onWillPostProcessExecute(char const* serial, char const* product) {
    dispatch("netagentWillExecutePostProcess", monitorData(serial, product));
}

void NetAgentObserver::onPostProcessExecute(char const* serial, char const* product, int result,
                                            char const* monitorInfo) {
    pocketjson::Value data = monitorData(serial, product);
    int32_t error = static_cast<int32_t>(result);
    pocketjson::Value information;
    if (error >= 0 || error == kUnknownStatus) {
        try {
            information = convertMonitorInformation(serial, product, monitorInfo);
            // The id of the document as converted, before the id is set.
            information["syncID"] = crypto::sha1Hex(information.serialize(pocketjson::SerializeOption()).c_str());
        } catch (...) {
            error = kFailed;
            information = pocketjson::Value();
        }
    }
    data["error"] = error;
    data["monitorInfo"] = information;
    dispatch("netagentExecutePostProcess", data);
}

void NetAgentObserver::onCancelExecute(char const* serial, char const* product, char const* monitorInfo) {
    pocketjson::Value data = monitorData(serial, product);
    pocketjson::Value information;
    try {
        information = convertMonitorInformation(serial, product, monitorInfo);
    } catch (...) {
        information = pocketjson::Value();
    }
    data["monitorInfo"] = information;
    dispatch("netagentExecuteCancel", data);
}

}  // namespace tw7::network
