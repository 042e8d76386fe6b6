/*
 * Answers two GET requests with capability documents, whole or cut down to the entries a query
 * member names.
 */
#include "resources/capability_resources.h"

#include "capability.h"
#include "xml/xml_util.h"

namespace tw7::bridge {
namespace {

// An absent key gives the whole document, while a present key is split and selected by even when
// its text is empty.
pocketjson::Value selected(pocketjson::Value const& document, BridgeData const& request, char const* listKey) {
    if (!request.query.hasKey(listKey)) return document;
    return capability::selectEntries(document, SplitString(request.query[listKey].toString(std::string()), ","));
}

}  // namespace

BridgeResult MonitorCapability::Get(BridgeData const& request) {
    uri += "/MonitorCapability";
    return BridgeResultOK(selected(capability::monitorCapability(), request, "products"));
}

BridgeResult SensorCapability::Get(BridgeData const& request) {
    uri += "/SensorCapability";
    return BridgeResultOK(selected(capability::sensorCapability(), request, "ids"));
}

}  // namespace tw7::bridge
