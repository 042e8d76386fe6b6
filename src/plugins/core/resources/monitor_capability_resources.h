// What one connected monitor can do (its model's capability entry completed
// with the monitor's own answers), the page's writes into the monitor's
// self-calibration cache, and the connected monitors of the previous
// generation's model list.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class Monitor_Capability : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

class Monitor_Cache : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Put)
    TW7_MONITOR_HANDLER(Delete)
};

class Monitor_Tintwise6 : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
};

}  // namespace tw7::bridge

namespace tw7 {

// The capability entry of the product completed with the monitor's answers;
// 404 when the model has no entry. No monitor call fails it.
pocketjson::Value monitorCapabilityAnswer(std::string const& serial, std::string const& product);

}  // namespace tw7
