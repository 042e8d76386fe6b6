// The resources over the process's agent: start and stop it, take and
// release its monitor-control lock, create a connectability checker, run
// and abort its check.
#pragma once

#include "network_logger.h"
#include "netagent/connectability_checker.h"
#include "runtime/bridge_template.h"

namespace tw7::network {

// The answer of a finished check: 200 "ok", or the error of its status.
BridgeResult checkAnswer(tw::netagent::ConnectionStatus status);

}  // namespace tw7::network

namespace tw7::bridge {

#define TW7_NETWORK_RESOURCE(cls, path)                                                                    \
    class cls final : public LoggableBridgeTemplate<TWNetworkLogger> {                                     \
    public:                                                                                                \
        cls() : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + path) {}                            \
        BridgeResult Post(BridgeData const& request) override;                                             \
        BridgeResult Delete(BridgeData const& request) override;                                           \
    }

TW7_NETWORK_RESOURCE(TWNetwork_NetAgent, "/TWNetwork/NetAgent");
TW7_NETWORK_RESOURCE(TWNetwork_ConnectabilityChecker, "/TWNetwork/ConnectabilityChecker");
TW7_NETWORK_RESOURCE(TWNetwork_ConnectabilityChecker_Check, "/TWNetwork/ConnectabilityChecker/Check");

#undef TW7_NETWORK_RESOURCE

class TWNetwork_NetAgent_TryLockMonitorControl final : public LoggableBridgeTemplate<TWNetworkLogger> {
public:
    TWNetwork_NetAgent_TryLockMonitorControl()
        : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/TWNetwork/NetAgent/TryLockMonitorControl") {}
    BridgeResult Post(BridgeData const& request) override;
};

class TWNetwork_NetAgent_UnlockMonitorControl final : public LoggableBridgeTemplate<TWNetworkLogger> {
public:
    TWNetwork_NetAgent_UnlockMonitorControl()
        : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/TWNetwork/NetAgent/UnlockMonitorControl") {}
    BridgeResult Post(BridgeData const& request) override;
};

}  // namespace tw7::bridge
