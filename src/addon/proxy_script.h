// Proxy configuration scripts: fetched without a proxy, run by an embedded
// script engine with the usual helper functions in a helper program of our
// own (tools/proxy_script_helper.cpp), so that a script that loops, crashes
// or allocates without end costs only its time limit. Caller's thread;
// nothing is kept but the helper's path.
#pragma once

#include <string>
#include <vector>

namespace plg {

// The proxies that the script names for the URL, in its order and up to
// its first direct entry: "PROXY h:p" and "HTTP h:p" give "h:p", "HTTPS h:p"
// "https://h:p", "SOCKS h:p" and "SOCKS4 h:p" "socks4://h:p", "SOCKS5 h:p"
// "socks5://h:p"; other entries are skipped. False when the script does not
// compile, throws, gives no text, reaches its heap's cap or runs past the
// time limit, when the helper is missing, crashes, is killed or ends
// without an answer, and for a URL that the download cannot split. The
// script's host is the one the download connects to; the URL of a secure
// address is given as "https://host[:port]/", without user information,
// path and query, which are the page's business, not the script's.
bool runProxyScript(const std::string& script, const std::string& url, int timeLimitMs,
                    std::vector<std::string>& proxies);

// The helper program that runs the scripts: the one tests named, else
// "tw_proxy_script_helper" beside the file that holds libAddon's code (or
// beside the file that a link of that name points to).
std::string proxyScriptHelper();
// For tests: the helper to run from now on; empty for the default one.
void setProxyScriptHelper(const std::string& path);

// The script at the address (http, https or file), fetched directly: never
// through a proxy, never with credentials. Empty on any failure.
std::string fetchProxyScript(const std::string& scriptUrl);

// The proxies that the script at scriptUrl names for the URL.
std::vector<std::string> proxiesFromScript(const std::string& url, const std::string& scriptUrl,
                                           int timeLimitMs = 5000);

}  // namespace plg
