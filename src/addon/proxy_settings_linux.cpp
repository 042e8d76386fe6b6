// The current user's proxy settings on Linux: the desktop's proxy settings
// when the desktop sets a mode, otherwise the environment variables that
// command-line tools follow.
#include <cstdlib>
#include <string>

#include "proxy.h"

#if defined(ADDON_HAVE_GIO)
#include <gio/gio.h>
#endif

namespace plg {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string firstSet(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::string v = env(n); !v.empty()) return v;
    return std::string();
}

// "no_proxy" entries are host suffixes; the bypass list wants whole-host
// patterns.
std::string bypassFromNoProxy(const std::string& noProxy) {
    std::string out;
    for (const std::string& entry : splitAny(noProxy, ", \t")) {
        if (entry == "*") {
            out += "*;";
        } else if (entry.front() == '.') {
            out += "*" + entry + ";";
        } else {
            out += entry + ";*." + entry + ";";
        }
    }
    return out;
}

bool fromEnvironment(UserProxySettings& settings) {
    // Upper-case HTTP_PROXY is left out on purpose: a web server's CGI
    // environment sets it from a request header.
    std::string all = firstSet({"all_proxy", "ALL_PROXY"});
    std::string http = firstSet({"http_proxy"});
    std::string https = firstSet({"https_proxy", "HTTPS_PROXY"});
    if (http.empty()) http = all;
    if (https.empty()) https = all;
    std::string list;
    if (!http.empty()) list += "http=" + http + ";";
    if (!https.empty()) list += "https=" + https + ";";
    settings.proxyList = list;
    settings.bypassList = bypassFromNoProxy(firstSet({"no_proxy", "NO_PROXY"}));
    return true;
}

#if defined(ADDON_HAVE_GIO)
std::string hostPort(GSettings* parent, const char* child) {
    GSettings* s = g_settings_get_child(parent, child);
    if (!s) return std::string();
    gchar* host = g_settings_get_string(s, "host");
    int port = g_settings_get_int(s, "port");
    std::string out = host && *host && port > 0 ? std::string(host) + ":" + std::to_string(port) : std::string();
    g_free(host);
    g_object_unref(s);
    return out;
}

// True when the desktop sets a mode other than "none".
bool fromDesktop(UserProxySettings& settings) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE) : nullptr;
    if (!schema) return false;
    g_settings_schema_unref(schema);
    GSettings* s = g_settings_new("org.gnome.system.proxy");
    gchar* mode = g_settings_get_string(s, "mode");
    std::string m = mode ? mode : "";
    g_free(mode);
    bool used = false;
    if (m == "manual") {
        std::string list;
        if (std::string http = hostPort(s, "http"); !http.empty()) list += "http=" + http + ";";
        if (std::string https = hostPort(s, "https"); !https.empty()) list += "https=" + https + ";";
        settings.proxyList = list;
        gchar** ignore = g_settings_get_strv(s, "ignore-hosts");
        for (gchar** p = ignore; p && *p; ++p) settings.bypassList += std::string(*p) + ";";
        g_strfreev(ignore);
        used = true;
    } else if (m == "auto") {
        gchar* url = g_settings_get_string(s, "autoconfig-url");
        settings.scriptUrl = url ? url : "";
        g_free(url);
        settings.autoDetect = settings.scriptUrl.empty();
        used = true;
    }
    g_object_unref(s);
    return used;
}
#endif

}  // namespace

bool readUserProxySettings(UserProxySettings& settings) {
    settings = UserProxySettings();
#if defined(ADDON_HAVE_GIO)
    if (fromDesktop(settings)) return true;
    settings = UserProxySettings();
#endif
    return fromEnvironment(settings);
}

}  // namespace plg
