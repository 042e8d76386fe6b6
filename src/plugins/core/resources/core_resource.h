// The two resource bases of libtw7Core: a plain resource (logged under the
// plug-ins' prefix and its export's sub-path) and a per-monitor resource
// (the prefix, "/Monitors/<product>/<serial>" and its export's sub-path).
// Handlers append their own sub-path to `uri` when they start, so 405
// answers are logged without it. One object per call, on the export's stack.
#pragma once

#include <string>

#include "core_logger.h"
#include "runtime/bridge_template.h"

namespace tw7::bridge {

class PlainResource : public LoggableBridgeTemplate<CoreLogger> {
public:
    explicit PlainResource(std::string const& exportPath = std::string())
        : LoggableBridgeTemplate<CoreLogger>(std::string(kPluginUriPrefix) + exportPath) {}
};

class MonitorResource : public MonitorBridgeTemplate<CoreLogger> {
public:
    explicit MonitorResource(std::string const& exportPath = std::string())
        : MonitorBridgeTemplate<CoreLogger>(kPluginUriPrefix, exportPath) {}
};

// Declares a per-monitor resource class with the handlers listed as
// Get/Put/Post/Delete.
#define TW7_MONITOR_HANDLER(Method) \
    BridgeResult Method(char const* serial, char const* product, BridgeData const& request) override;
#define TW7_PLAIN_HANDLER(Method) BridgeResult Method(BridgeData const& request) override;

}  // namespace tw7::bridge
