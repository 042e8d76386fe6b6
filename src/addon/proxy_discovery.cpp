#include "proxy_discovery.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <libpsl.h>

#if defined(ADDON_HAVE_GIO)
#include <gio/gio.h>
#endif

#include "proxy.h"
#include "proxy_script.h"

namespace plg {

namespace {

bool hostNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// The newer of the library's built-in list and the system's copy; null when
// neither can be read, which leaves DNS discovery without names.
const psl_ctx_t* publicSuffixes() {
    static const std::unique_ptr<psl_ctx_t, void (*)(psl_ctx_t*)> latest(psl_latest(nullptr), psl_free);
    return latest.get();
}

// The address as an option may carry it, or empty: a network-given file
// path could name a FIFO and hold the download thread for ever.
std::string acceptedScriptUrl(std::string option) {
    while (!option.empty() && (option.back() == '\0' || std::isspace(static_cast<unsigned char>(option.back()))))
        option.pop_back();
    const std::string scheme = lowered(option.substr(0, option.find("://")));
    if ((scheme != "http" && scheme != "https") || option.size() <= scheme.size() + 3) return std::string();
    const std::string rest = option.substr(scheme.size() + 3);
    if (rest.find_first_of("/?#") == 0) return std::string();  // no host
    for (char c : rest)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::string();
    return option;
}

#if defined(ADDON_HAVE_GIO)

const char* const kNetworkManager = "org.freedesktop.NetworkManager";

class Bus {
public:
    Bus() {
        const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        connection_ = g_dbus_connection_new_for_address_sync(
            address && *address ? address : "unix:path=/run/dbus/system_bus_socket",
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }
    ~Bus() {
        if (!connection_) return;
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    explicit operator bool() const { return connection_ != nullptr; }

    // One property of one of NetworkManager's objects, of the given type;
    // null on any failure. NetworkManager is never started for it.
    GVariant* property(const std::string& path, const char* interface, const char* name, const GVariantType* type) {
        GVariant* reply = g_dbus_connection_call_sync(connection_, kNetworkManager, path.c_str(),
                                                      "org.freedesktop.DBus.Properties", "Get",
                                                      g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"),
                                                      G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
        if (!reply) return nullptr;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        g_variant_unref(reply);
        if (value && !g_variant_is_of_type(value, type)) {
            g_variant_unref(value);
            value = nullptr;
        }
        return value;
    }

    // An object path property; empty for "/", NetworkManager's "none".
    std::string objectPath(const std::string& path, const char* interface, const char* name) {
        GVariant* value = property(path, interface, name, G_VARIANT_TYPE_OBJECT_PATH);
        if (!value) return std::string();
        std::string out = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
        return out == "/" ? std::string() : out;
    }

private:
    GDBusConnection* connection_ = nullptr;
};

std::string wpadOfConnection(Bus& bus, const std::string& connection) {
    const std::string config =
        bus.objectPath(connection, "org.freedesktop.NetworkManager.Connection.Active", "Dhcp4Config");
    if (config.empty()) return std::string();
    GVariant* options =
        bus.property(config, "org.freedesktop.NetworkManager.DHCP4Config", "Options", G_VARIANT_TYPE_VARDICT);
    if (!options) return std::string();
    std::string out;
    if (GVariant* wpad = g_variant_lookup_value(options, "wpad", G_VARIANT_TYPE_STRING)) {
        gsize length = 0;
        const char* text = g_variant_get_string(wpad, &length);
        out = acceptedScriptUrl(std::string(text, length));
        g_variant_unref(wpad);
    }
    g_variant_unref(options);
    return out;
}

#endif

}  // namespace

std::string dhcpScriptUrl() {
#if defined(ADDON_HAVE_GIO)
    Bus bus;
    if (!bus) return std::string();
    const std::string root = "/org/freedesktop/NetworkManager";
    std::vector<std::string> connections;
    if (std::string primary = bus.objectPath(root, kNetworkManager, "PrimaryConnection"); !primary.empty())
        connections.push_back(primary);
    if (GVariant* active = bus.property(root, kNetworkManager, "ActiveConnections", G_VARIANT_TYPE_OBJECT_PATH_ARRAY)) {
        GVariantIter it;
        g_variant_iter_init(&it, active);
        const char* path = nullptr;
        while (g_variant_iter_next(&it, "&o", &path))
            if (std::find(connections.begin(), connections.end(), path) == connections.end() &&
                std::string(path) != "/")
                connections.push_back(path);
        g_variant_unref(active);
    }
    for (const std::string& connection : connections)
        if (std::string url = wpadOfConnection(bus, connection); !url.empty()) return url;
#endif
    return std::string();
}

std::vector<std::string> discoveryScriptUrls(const std::string& domain) {
    std::string d = lowered(domain);
    while (!d.empty() && d.back() == '.') d.pop_back();
    for (const std::string& label : splitAny(d, "."))
        if (!std::all_of(label.begin(), label.end(), hostNameCharacter)) return {};
    if (d.empty() || d.front() == '.' || d.find("..") != std::string::npos || !publicSuffixes()) return {};
    // A pointer into d, at the label where the walk stops.
    const char* registrable = psl_registrable_domain(publicSuffixes(), d.c_str());
    if (!registrable) return {};
    const size_t last = static_cast<size_t>(registrable - d.c_str());
    std::vector<std::string> out;
    for (size_t at = 0;; at = d.find('.', at) + 1) {
        out.push_back("http://wpad." + d.substr(at) + "/wpad.dat");
        if (at >= last) break;
    }
    return out;
}

std::vector<std::string> autoDetectionScriptUrls(const std::string& domain) {
    std::vector<std::string> out;
    if (std::string dhcp = dhcpScriptUrl(); !dhcp.empty()) out.push_back(dhcp);
    for (std::string& url : discoveryScriptUrls(domain))
        if (out.empty() || url != out.front()) out.push_back(std::move(url));
    return out;
}

std::string hostDomain() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) == 0) {
        addrinfo hints{};
        hints.ai_flags = AI_CANONNAME;
        addrinfo* found = nullptr;
        std::string canonical = name;
        if (getaddrinfo(name, nullptr, &hints, &found) == 0) {
            if (found && found->ai_canonname) canonical = found->ai_canonname;
            freeaddrinfo(found);
        }
        auto dot = canonical.find('.');
        if (dot != std::string::npos && dot + 1 < canonical.size()) return canonical.substr(dot + 1);
    }
    std::ifstream resolv("/etc/resolv.conf");
    std::string line;
    while (std::getline(resolv, line)) {
        std::stringstream words(line);
        std::string key, value;
        words >> key >> value;
        if ((key == "search" || key == "domain") && !value.empty() && value != ".") return value;
    }
    return std::string();
}

std::vector<std::string> proxiesFromDiscovery(const std::string& url, const std::vector<std::string>& scriptUrls,
                                              int timeLimitMs) {
    for (const std::string& scriptUrl : scriptUrls) {
        const std::string script = fetchProxyScript(scriptUrl);
        if (script.empty()) continue;
        std::vector<std::string> proxies;
        runProxyScript(script, url, timeLimitMs, proxies);
        return proxies;
    }
    return {};
}

}  // namespace plg
