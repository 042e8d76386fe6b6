// Proxy configuration scripts: fetched without a proxy, run by an embedded
// script engine with the usual helper functions, in a child process of its
// own so that a script that loops or crashes costs only its time limit.
// Automatic discovery looks for such a script under the well-known name on
// the host's domain and its parents. Caller's thread; nothing is kept.
#pragma once

#include <string>
#include <vector>

namespace plg {

// The script's answer for the URL ("PROXY h:p; DIRECT" and the like); false
// when the script does not compile, throws, gives no text or runs past the
// time limit. The URL of a secure address is given without path and query,
// which are the page's business, not the script's.
bool runProxyScript(const std::string& script, const std::string& url, int timeLimitMs, std::string& answer);

// The proxies of an answer, in its order, up to the first direct entry:
// "PROXY h:p" and "HTTP h:p" give "h:p", "HTTPS h:p" "https://h:p",
// "SOCKS h:p" and "SOCKS4 h:p" "socks4://h:p", "SOCKS5 h:p" "socks5://h:p";
// other entries are skipped.
std::vector<std::string> proxiesFromAnswer(const std::string& answer);

// The script at the address (http, https or file), fetched directly: never
// through a proxy, never with credentials. Empty on any failure.
std::string fetchProxyScript(const std::string& scriptUrl);

// The proxies that the script at scriptUrl names for the URL.
std::vector<std::string> proxiesFromScript(const std::string& url, const std::string& scriptUrl,
                                           int timeLimitMs = 5000);

}  // namespace plg
