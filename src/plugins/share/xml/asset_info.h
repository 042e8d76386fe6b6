// The monitor's asset texts ("AssetInfo" under the root) and the identity
// part of the page's "monitorInformation".
#pragma once

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// Appends "AssetInfo"; its children only when some asset text is not empty.
void writeAssetInfo(pocketjson::Value const& request, tinyxml2::XMLElement* root);
bool hasAssetInformation(pocketjson::Value const& monitorInformation);

// "id", "serial", "product" from `MonitorConfiguration`, then
// "managementPolicy", then "assetInformation".
void readMonitorInformation(tinyxml2::XMLElement const* root, pocketjson::Value& monitorInformation);
// Eight entries "Asset1" to "Asset8" (null when missing), set only when one
// of them exists; the element may be absent.
void readAssetInformation(tinyxml2::XMLElement const* assetInfo, pocketjson::Value& monitorInformation);

}  // namespace tw7::xml
