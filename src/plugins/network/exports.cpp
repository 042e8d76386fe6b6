// The resource exports of libtw7TWNetwork and TearDown; no start or stop
// export: the agent runs only once the page asks for it.
#include "agent_files.h"
#include "agent_resources.h"
#include "net_agent.h"

TW7_RESOURCE_EXPORT(TWNetwork_NetAgent, tw7::bridge::TWNetwork_NetAgent)
TW7_RESOURCE_EXPORT(TWNetwork_NetAgent_TryLockMonitorControl, tw7::bridge::TWNetwork_NetAgent_TryLockMonitorControl)
TW7_RESOURCE_EXPORT(TWNetwork_NetAgent_UnlockMonitorControl, tw7::bridge::TWNetwork_NetAgent_UnlockMonitorControl)
TW7_RESOURCE_EXPORT(TWNetwork_ConnectabilityChecker, tw7::bridge::TWNetwork_ConnectabilityChecker)
TW7_RESOURCE_EXPORT(TWNetwork_ConnectabilityChecker_Check, tw7::bridge::TWNetwork_ConnectabilityChecker_Check)
TW7_RESOURCE_EXPORT(TWNetwork_ConnectionFile, tw7::bridge::TWNetwork_ConnectionFile)
TW7_RESOURCE_EXPORT(TWNetwork_ProxyFile, tw7::bridge::TWNetwork_ProxyFile)

// The shell calls it before it unloads the module.
BRIDGE_EXPORT_VISIBILITY void TearDown() { tw7::network::NetAgent::instance().destroyAgent(); }
