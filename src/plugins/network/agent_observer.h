// The agent's notifications about remote work on a monitor, raised as page
// events through the bridge helper on the agent's thread that posted them.
// No callback lets a failure reach the agent: a text that cannot be
// converted gives null values and the event is raised all the same.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "netagent/notifications.h"

namespace tw7::network {

// The "assetInformation" of an asset-information text: eight entries, or
// null when the text is no XML or holds none of "Asset1" to "Asset8".
pocketjson::Value assetInformationXmlToJson(char const* text);
// The monitor-information text with "Model" and "Serial" added to its
// "MonitorConfiguration" where they are missing; 500 "XMLError" when the
// text has no such element.
std::string completeMonitorInformationXml(char const* serial, char const* product, char const* text);

class NetAgentObserver final : public tw::netagent::ApplicationObserver {
public:
    NetAgentObserver() = default;
    ~NetAgentObserver() override = default;

    void onMonitorInfoXMLChange(char const*, char const*) override {}
    void onAssetInfoChange(char const* serial, char const* product, char const* assetInfo) override;
    void onWillPreProcessExecute(char const* serial, char const* product) override;
    void onPreProcessExecute(char const* serial, char const* product, int result) override;
    void onWillPostProcessExecute(char const* serial, char const* product) override;
    void onPostProcessExecute(char const* serial, char const* product, int result, char const* monitorInfo) override;
    void onCancelExecute(char const* serial, char const* product, char const* monitorInfo) override;
    void onMonitorColorModeChange(char const*, char const*, int) override {}
    void onApplicationChangeProfile(char const*, char const*, char const*, int) override {}
    void onProfileMatching(char const*, char const*, bool) override {}
    void onSignalMatching(char const*, char const*, bool, bool, bool) override {}
    void onInitialProcess() override {}
};

}  // namespace tw7::network
