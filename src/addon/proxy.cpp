#include "proxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
// GCC 12 warns about its own <regex> at -O1 (a known false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

#include "downloader.h"
#include "proxy_discovery.h"
#include "proxy_script.h"

namespace plg {

namespace {

const char* const kSeparators = "\n\r\t ;";

// A host name has at most 253 characters, so no bypass entry for one needs
// more; a longer entry is skipped like one that does not compile, before the
// regular-expression compiler and matcher, which recurse with its length,
// meet it.
constexpr size_t kMaxBypassEntryLength = 255;

}  // namespace

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> splitAny(const std::string& text, const std::string& separators) {
    std::vector<std::string> out;
    std::string token;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!token.empty()) out.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) out.push_back(token);
    return out;
}

UrlParts parseUrl(const std::string& url) {
    UrlParts parts;
    // The matcher recurses once per character: a URL too long to download is
    // not searched at all, and its parts stay empty.
    if (url.size() > kMaxUrlLength) return parts;
    try {
        static const std::regex expression(
            "^(?:([^:/?#]+)://)?(\\w+[^/?#:]*)(?::(\\d+))?(/?(?:[^?#/]*/)*)?([^?#]*)?(\\?(.*))?",
            std::regex::ECMAScript);
        std::smatch m;
        if (!std::regex_search(url, m, expression)) return parts;
        parts.scheme = m[1].str();
        parts.host = m[2].str();
        parts.port = m[3].str();
        parts.path = m[4].str();
        parts.file = m[5].str();
        parts.query = m[6].str();
        if (parts.host.empty()) return parts;
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(parts.host.c_str(), nullptr, &hints, &found) != 0) return parts;
        for (addrinfo* a = found; a; a = a->ai_next) {
            if (a->ai_family != AF_INET) continue;
            char text[INET_ADDRSTRLEN] = {};
            auto* in = reinterpret_cast<sockaddr_in*>(a->ai_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) parts.addresses.push_back(text);
        }
        freeaddrinfo(found);
    } catch (...) {
        // the parts found so far stand
    }
    return parts;
}

std::string chooseProxy(const std::string& url, const std::string& proxyList, const std::string& bypassList) {
    UrlParts parts = parseUrl(url);
    std::string proxy;
    if (proxyList.find(';') == std::string::npos) {
        proxy = proxyList;
    } else {
        for (const std::string& token : splitAny(proxyList, kSeparators)) {
            auto eq = token.find('=');
            const std::string key = lowered(token.substr(0, eq));
            if (key == parts.scheme) {
                proxy = eq == std::string::npos ? std::string() : token.substr(eq + 1);
                break;
            }
        }
    }
    for (std::string token : splitAny(bypassList, kSeparators)) {
        if (token.size() > kMaxBypassEntryLength) continue;
        if (token == "<local>") token = "127.0.0.1";
        std::string pattern;
        for (char c : token) pattern += c == '*' ? std::string("(.*)") : std::string(1, c);
        std::regex expression;
        try {
            expression.assign(pattern, std::regex::ECMAScript);
        } catch (const std::regex_error&) {
            continue;
        }
        if (std::regex_match(parts.host, expression)) return std::string();
        for (const std::string& address : parts.addresses)
            if (std::regex_match(address, expression)) return std::string();
    }
    return proxy;
}

std::vector<std::string> proxyFromScript(const std::string& url, const std::string& scriptUrl) {
    return proxiesFromScript(url, scriptUrl);
}

// A second try "with automatic logon" would be the same request, since no
// credentials are ever offered to a discovered server.
std::vector<std::string> proxyFromAutoDetection(const std::string& url) {
    return proxiesFromDiscovery(url, autoDetectionScriptUrls(hostDomain()));
}

std::vector<std::string> proxyCandidates(const std::string& url, const UserProxySettings& settings) {
    // No download takes it: no script is fetched or run for it either.
    if (url.size() > kMaxUrlLength) return {};
    std::vector<std::string> list;
    auto add = [&](std::string proxy) {
        if (!proxy.empty()) list.push_back(std::move(proxy));
    };
    if (!settings.proxyList.empty()) add(chooseProxy(url, settings.proxyList, settings.bypassList));
    if (!settings.scriptUrl.empty())
        for (const std::string& p : proxyFromScript(url, settings.scriptUrl)) add(p);
    if (settings.autoDetect)
        for (const std::string& p : proxyFromAutoDetection(url)) add(p);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

std::vector<std::string> proxyCandidates(const std::string& url) {
    UserProxySettings settings;
    if (!readUserProxySettings(settings)) return {};
    return proxyCandidates(url, settings);
}

std::string redactForLog(const std::string& text) {
    std::string out = text.substr(0, text.find_first_of("?#"));
    auto scheme = out.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t end = out.find('/', start);
    auto at = out.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= start) out.erase(start, at + 1 - start);
    return out;
}

}  // namespace plg
