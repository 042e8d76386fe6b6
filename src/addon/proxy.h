// Which proxies a download should try, from the current user's proxy
// settings, and the URL splitting that the choice rests on. Settings are read
// afresh for every call; nothing is kept. Any thread.
#pragma once

#include <string>
#include <vector>

namespace plg {

struct UrlParts {
    std::string scheme;  // as written, not lowercased
    std::string host;
    std::string port;
    std::string path;  // folder part, ending in "/"
    std::string file;
    std::string query;  // "?" and the rest
    std::vector<std::string> addresses;  // IPv4 addresses of host, dotted decimal
};

// The user's proxy settings as the platform gives them; absent texts empty.
struct UserProxySettings {
    bool autoDetect = false;
    std::string scriptUrl;
    std::string proxyList;   // one proxy, or "scheme=proxy" entries separated by ";"
    std::string bypassList;  // patterns: "*" any run, "<local>" the loopback address
};

// Platform seam (proxy_settings_linux.cpp): false when nothing can be read.
bool readUserProxySettings(UserProxySettings& settings);

// Every part empty for a URL longer than a download takes (kMaxUrlLength).
UrlParts parseUrl(const std::string& url);
std::vector<std::string> splitAny(const std::string& text, const std::string& separators);
// The text with ASCII letters in lower case (schemes, keywords, host names).
std::string lowered(std::string text);

// The proxy for the URL out of a list, empty when the URL bypasses it or no
// entry applies.
std::string chooseProxy(const std::string& url, const std::string& proxyList, const std::string& bypassList);

// The proxies that the configuration script at scriptUrl names for the URL
// (proxy_script.h), and those of the script that automatic discovery finds
// through DHCP or on the host's domain (proxy_discovery.h); empty for a
// direct answer or any failure. No credentials are ever sent for a script.
std::vector<std::string> proxyFromScript(const std::string& url, const std::string& scriptUrl);
std::vector<std::string> proxyFromAutoDetection(const std::string& url);

// Sorted, without duplicates, possibly empty; empty for a URL longer than a
// download takes.
std::vector<std::string> proxyCandidates(const std::string& url);
std::vector<std::string> proxyCandidates(const std::string& url, const UserProxySettings& settings);

// A URL or proxy text fit for a log line: user name, password and query
// string left out.
std::string redactForLog(const std::string& text);

}  // namespace plg
