#include "agent_paths.h"

namespace tw7::network {

Path agentFolder() { return agentFolder(Path::dataDirectory()); }

Path agentFolder(Path const& dataFolder) { return dataFolder.appendingPathComponent("NetAgent"); }

Path agentFile(char const* name) { return agentFolder().appendingPathComponent(name); }

Path tlsLegacyProviderFolder() { return Path::exportsDirectory(); }

std::vector<std::pair<std::string, std::string>> agentOptions(std::string const& applicationVersion,
                                                              Path const& dataFolder) {
    auto file = [&](char const* name) {
        return Utf8ToAnsi(agentFolder(dataFolder).appendingPathComponent(name).string());
    };
    // The page drives monitors itself; the agent only reports and runs what
    // the server sends.
    return {
        {"EnableMonitorManagement", "false"},
        {"ConnectionFile", file(kConnectionFileName)},
        {"ConfigFile", file(kConfigFileName)},
        {"LogFile", file(kLogFileName)},
        {"ProxyFile", file(kProxyFileName)},
        {"Application", "3"},
        {"ApplicationVersion", applicationVersion},
        {"EnableSubMonitoring", "false"},
        {"EnableProfileCreation", "false"},
        {"RunWithoutConnectionFile", "false"},
        // Beside the agent folder, not in it.
        {"AdjustmentDataPath", Utf8ToAnsi(dataFolder.appendingPathComponent("cache").string())},
    };
}

}  // namespace tw7::network
