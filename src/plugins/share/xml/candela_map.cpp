/*
 * Converts the brightness and uniformity maps between JSON and XML. Writing picks a source for
 * each map, creates its element, sorts the entries by ratio and stores only the candela values, in
 * millionths. Reading divides by 1000000 and rebuilds the ratios from the positions. A map
 * therefore keeps its ratios only if it has six entries spaced 0.2 apart from 0 to 1.
 */
#include "xml/candela_map.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "xml/xml_util.h"

namespace tw7::json {

CandelaMap::CandelaMap(tinyxml2::XMLElement const* map, std::string const& serial, std::string const& product,
                       std::string const& evnPriority) {
    m_value["serial"] = serial;
    m_value["product"] = product;
    m_value["evnPriority"] = evnPriority;
    m_value["updatedDate"] = tw7::xml::XmlUtil::getStringValue("UpdatedAt", map);
    std::vector<int> const values = tw7::xml::XmlUtil::getIntValues("Values", map);
    // Position is all that tells which ratio a value belongs to, so another count than six is
    // refused.
    BridgeCheckXMLError(values.size() == 6, "Invalid format candela map values.");
    pocketjson::Value entries(pocketjson::Type::Array);
    for (size_t i = 0; i < values.size(); ++i) {
        pocketjson::Value entry;
        entry["candela"] = values[i] / 1000000.0;
        // Index 5 gives 1.0. The product is a rounded double (index 3 gives 0.6000000000000001),
        // so compare ratios with a tolerance.
        entry["ratio"] = static_cast<double>(i) * 0.2;
        entries.push_back(entry);
    }
    m_value["candelaMap"] = entries;
}

}  // namespace tw7::json

namespace tw7::xml {

// Entries (0.2, 120.5) and (0, 80) are stored as 80000000, then 120500000. The count is not
// checked here, only on reading.
void writeCandelaValues(pocketjson::Value const& entries, tinyxml2::XMLElement* map) {
    std::vector<std::pair<double, double>> pairs;  // ratio, candela
    if (entries.isArray())
        for (size_t i = 0; i < entries.size(); ++i) {
            tw7::json::CandelaMapCandela const entry(entries[static_cast<unsigned long>(i)]);
            pairs.emplace_back(entry.member("ratio").toDouble(0.0), entry.member("candela").toDouble(0.0));
        }
    // Must come before the ratios are dropped. Equal ratios both stay, in request order.
    std::stable_sort(pairs.begin(), pairs.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    pocketjson::Value candela(pocketjson::Type::Array);
    for (auto const& pair : pairs) candela.push_back(pocketjson::Value(pair.second));
    addTextElement(map, "Values", joinRoundedUnsigned(candela, 1000000.0));
}

void writeCandelaMapKind(tw7::json::CandelaMap const& map, tinyxml2::XMLElement* parent, char const* name) {
    tinyxml2::XMLElement* element = addTextElement(parent, name, "");
    // A null map leaves an empty element, which readCandelaMaps skips.
    if (map.value().isNull()) return;
    writeCandelaValues(map.member("candelaMap"), element);
    addTextElement(element, "UpdatedAt", map.member("updatedDate").toString(""));
}

void writeCandelaMap(pocketjson::Value const& request, tinyxml2::XMLElement* root) {
    pocketjson::Value const& maps = request["candelaMap"];
    // A document as the reader gives it holds the maps as "candelaMaps", one
    // entry per priority; it is stored with them when "candelaMap" is absent.
    pocketjson::Value const& read = request["candelaMaps"];
    // The fallback depends on the whole "candelaMap" key: if that holds only brightness,
    // uniformity is written empty even when "candelaMaps" has one. Among entries of the same
    // priority the first wins.
    auto level = [&](char const* key, char const* priority) {
        pocketjson::Value const& map = maps[key];
        if (map.isObject() || request.hasKey("candelaMap") || !read.isArray())
            return tw7::json::CandelaMap(map.isObject() ? map : pocketjson::Value());
        for (pocketjson::Value const& entry : read.array())
            if (entry.isObject() && entry["evnPriority"].toString("") == priority) return tw7::json::CandelaMap(entry);
        return tw7::json::CandelaMap(pocketjson::Value());
    };
    tw7::json::CandelaMap const brightness = level("brightness", "Brightness");
    tw7::json::CandelaMap const uniformity = level("uniformity", "Uniformity");
    tinyxml2::XMLElement* element = addTextElement(root, "CandelaMap", "");
    setVersion(element, 1, 0);
    writeCandelaMapKind(brightness, element, "Brightness");
    writeCandelaMapKind(uniformity, element, "Uniformity");
}

void readCandelaMaps(tinyxml2::XMLElement const* root, pocketjson::Value& candelaMaps) {
    tinyxml2::XMLElement const* configuration = XmlUtil::requireChild("MonitorConfiguration", root);
    std::string const serial = XmlUtil::getStringValue("Serial", configuration);
    std::string const model = XmlUtil::getStringValue("Model", configuration);
    tinyxml2::XMLElement const* element = root->FirstChildElement("CandelaMap");
    if (!element) return;
    for (char const* priority : {"Brightness", "Uniformity"}) {
        tinyxml2::XMLElement const* map = element->FirstChildElement(priority);
        // An element without children stands for no map; passing it on would fail the six-value
        // check.
        if (map && map->FirstChildElement())
            candelaMaps.push_back(tw7::json::CandelaMap(map, serial, model, priority).value());
    }
}

}  // namespace tw7::xml
