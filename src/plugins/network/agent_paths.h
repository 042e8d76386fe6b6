// Where the network agent keeps its files inside the application's data
// folder, and the options the plug-in gives every agent it makes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/path.h"

namespace tw7::network {

inline constexpr char kDetailConfigFileName[] = "detail_config.xml";
inline constexpr char kConnectionFileName[] = "Connection.xml";
inline constexpr char kConfigFileName[] = "Config.xml";
inline constexpr char kLogFileName[] = "NetAgentLog.log";
inline constexpr char kProxyFileName[] = "Proxy.xml";

// <data>/NetAgent; never created here.
Path agentFolder();
Path agentFolder(Path const& dataFolder);
Path agentFile(char const* name);
// The folder of the loadable libraries, where the TLS library finds its
// legacy provider.
Path tlsLegacyProviderFolder();

// The agent's options in the order they are set, for that application
// version and data folder.
std::vector<std::pair<std::string, std::string>> agentOptions(std::string const& applicationVersion,
                                                              Path const& dataFolder = Path::dataDirectory());

}  // namespace tw7::network
