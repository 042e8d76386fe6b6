#include "agent_paths.h"

namespace tw7::network {

Path agentFolder() { return Path::dataDirectory().appendingPathComponent("NetAgent"); }

Path agentFile(char const* name) { return agentFolder().appendingPathComponent(name); }

Path adjustmentDataFolder() { return Path::dataDirectory().appendingPathComponent("cache"); }

Path tlsLegacyProviderFolder() { return Path::exportsDirectory(); }

std::vector<std::pair<std::string, std::string>> agentOptions(std::string const& applicationVersion) {
    // The page drives monitors itself; the agent only reports and runs what
    // the server sends.
    return {
        {"EnableMonitorManagement", "false"},
        {"ConnectionFile", Utf8ToAnsi(agentFile(kConnectionFileName).string())},
        {"ConfigFile", Utf8ToAnsi(agentFile(kConfigFileName).string())},
        {"LogFile", Utf8ToAnsi(agentFile(kLogFileName).string())},
        {"ProxyFile", Utf8ToAnsi(agentFile(kProxyFileName).string())},
        {"Application", "3"},
        {"ApplicationVersion", applicationVersion},
        {"EnableSubMonitoring", "false"},
        {"EnableProfileCreation", "false"},
        {"RunWithoutConnectionFile", "false"},
        {"AdjustmentDataPath", Utf8ToAnsi(adjustmentDataFolder().string())},
    };
}

}  // namespace tw7::network
