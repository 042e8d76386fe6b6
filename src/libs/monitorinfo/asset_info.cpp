/*
 * Reads and writes a fixed array of optional texts as numbered child elements, one name per array
 * slot, so the written order follows the slots and not the document read.
 */
#include "monitorinfo/asset_info.h"

namespace tw {

namespace {

// Slots count from 0 and names from 1: slot 0 is Asset1.
std::string assetName(std::size_t i) { return "Asset" + std::to_string(i + 1); }

}  // namespace

bool AssetInfo::fromXML(XMLElement const& element) {
    if (!beginRead(element, "AssetInfo")) return false;
    for (std::size_t i = 0; i < assets.size(); ++i) element.getChildText(assetName(i), assets[i]);
    return true;
}

XMLElement AssetInfo::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "AssetInfo");
    for (std::size_t i = 0; i < assets.size(); ++i) element.addChildElement(assetName(i), assets[i]);
    return element;
}

}  // namespace tw
