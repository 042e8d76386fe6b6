// Where automatic discovery looks: DNS names no higher than the registrable
// domain, and the DHCP address that a fake NetworkManager on a private bus
// holds; scripts served on the loopback.
#include "proxy_discovery.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>

#include "proxy.h"
#include "test_servers.h"
#if __has_include(<gio/gio.h>)
#include "twtest/dbus_test.h"
#endif

namespace plg {
namespace {

using List = std::vector<std::string>;

List wpadUrls(const List& names) {
    List out;
    for (const std::string& n : names) out.push_back("http://" + n + "/wpad.dat");
    return out;
}

TEST(ProxyDiscoveryTest, DnsNamesStopAtTheRegistrableDomain) {
    struct Case {
        const char* domain;
        List names;
    } cases[] = {
        {"corp.example.co.uk", {"wpad.corp.example.co.uk", "wpad.example.co.uk"}},
        {"a.b.example.com.au", {"wpad.a.b.example.com.au", "wpad.b.example.com.au", "wpad.example.com.au"}},
        {"a.user.github.io", {"wpad.a.user.github.io", "wpad.user.github.io"}},  // a suffix some company offers
        {"Corp.Example.CO.UK.", {"wpad.corp.example.co.uk", "wpad.example.co.uk"}},
        {"example.invalid", {"wpad.example.invalid"}},  // not in the list: its last label counts as the suffix
        {"host", {}},
        {"co.uk", {}},
        {"github.io", {}},
        {"com", {}},
        {"", {}},
        {".", {}},
        {"a..example.com", {}},
        {".example.com", {}},
        {"evil.invalid/x.example.com", {}},  // would change the address
        {"evil.invalid@example.com", {}},
        {"a b.example.com", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(discoveryScriptUrls(c.domain), wpadUrls(c.names)) << c.domain;
}

// A script on the loopback that answers with the given proxy.
struct ScriptServer {
    explicit ScriptServer(std::string body)
        : script("function FindProxyForURL(url, host) {" + std::move(body) + "}") {}
    std::string script;
    plgtest::HttpServer server{[this](const plgtest::HttpRequest&) {
        plgtest::HttpResponse r;
        r.body = script;
        return r;
    }};
    std::string url() const { return server.base() + "/wpad.dat"; }
};

TEST(ProxyDiscoveryTest, FetchedScriptThatFailsEndsDiscovery) {
    ScriptServer broken("throw new Error('broken');"), good("return 'PROXY good.invalid:1';");
    EXPECT_EQ(proxiesFromDiscovery("http://a.invalid/", {broken.url(), good.url()}), List{});
    EXPECT_EQ(broken.server.count(), 1);
    EXPECT_EQ(good.server.count(), 0);
}

#if __has_include(<gio/gio.h>)

constexpr char kNetworkManagerXml[] = R"xml(<node>
  <interface name="org.freedesktop.NetworkManager">
    <property name="PrimaryConnection" type="o" access="read"/>
    <property name="ActiveConnections" type="ao" access="read"/>
  </interface>
  <interface name="org.freedesktop.NetworkManager.Connection.Active">
    <property name="Dhcp4Config" type="o" access="read"/>
  </interface>
  <interface name="org.freedesktop.NetworkManager.DHCP4Config">
    <property name="Options" type="a{sv}" access="read"/>
  </interface>
</node>)xml";

constexpr char kRoot[] = "/org/freedesktop/NetworkManager";
constexpr int kConnections = 3;

std::string connectionPath(int i) { return std::string(kRoot) + "/ActiveConnection/" + std::to_string(i + 1); }
std::string configPath(int i) { return std::string(kRoot) + "/DHCP4Config/" + std::to_string(i + 1); }

using Options = std::map<std::string, std::string>;

// NetworkManager's active connections in their order; one without options
// has no DHCP configuration ("/"). The system bus address points at it.
class FakeNetworkManager {
public:
    explicit FakeNetworkManager(const twtest::dbus::PrivateBus& bus)
        : env("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str()),
          service(bus.address(), "org.freedesktop.NetworkManager", kNetworkManagerXml, objects(),
                  [](const std::string&, const std::string&, GVariant*) { return twtest::dbus::notFound(); },
                  [this](const std::string& path, const std::string& name) { return property(path, name); }) {}

    // primary: index into connections, or -1 for none.
    void set(int primary, std::vector<std::optional<Options>> connections) {
        std::lock_guard<std::mutex> guard(mutex_);
        primary_ = primary;
        connections_ = std::move(connections);
    }

    twtest::ScopedEnv env;

private:
    static std::vector<std::pair<std::string, std::string>> objects() {
        std::vector<std::pair<std::string, std::string>> out{{kRoot, "org.freedesktop.NetworkManager"}};
        for (int i = 0; i < kConnections; ++i) {
            out.emplace_back(connectionPath(i), "org.freedesktop.NetworkManager.Connection.Active");
            out.emplace_back(configPath(i), "org.freedesktop.NetworkManager.DHCP4Config");
        }
        return out;
    }

    GVariant* property(const std::string& path, const std::string& name) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (path == kRoot && name == "PrimaryConnection")
            return g_variant_new_object_path(primary_ < 0 ? "/" : connectionPath(primary_).c_str());
        if (path == kRoot && name == "ActiveConnections") {
            GVariantBuilder b;
            g_variant_builder_init(&b, G_VARIANT_TYPE("ao"));
            for (size_t i = 0; i < connections_.size(); ++i)
                g_variant_builder_add(&b, "o", connectionPath(static_cast<int>(i)).c_str());
            return g_variant_builder_end(&b);
        }
        for (size_t i = 0; i < connections_.size(); ++i) {
            const int n = static_cast<int>(i);
            if (path == connectionPath(n) && name == "Dhcp4Config")
                return g_variant_new_object_path(connections_[i] ? configPath(n).c_str() : "/");
            if (path == configPath(n) && name == "Options" && connections_[i]) {
                GVariantBuilder b;
                g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
                for (const auto& [key, value] : *connections_[i])
                    g_variant_builder_add(&b, "{sv}", key.c_str(), g_variant_new_string(value.c_str()));
                return g_variant_builder_end(&b);
            }
        }
        return nullptr;
    }

    std::mutex mutex_;
    int primary_ = -1;
    std::vector<std::optional<Options>> connections_;

public:
    twtest::dbus::FakeService service;  // last: it serves the members above from its thread
};

class DhcpDiscoveryTest : public ::testing::Test {
protected:
    twtest::dbus::PrivateBus bus;
};

TEST_F(DhcpDiscoveryTest, WpadOptionOfTheActiveConnections) {
    ASSERT_TRUE(bus.ready());
    FakeNetworkManager nm(bus);
    ASSERT_TRUE(nm.service.ok());
    const std::string primary = "http://primary.invalid/wpad.dat", other = "http://other.invalid/wpad.dat";
    struct Case {
        const char* what;
        int primary;
        std::vector<std::optional<Options>> connections;
        std::string url;
    } cases[] = {
        {"on the primary connection", 0,
         {Options{{"wpad", primary}, {"requested_wpad", "1"}}, Options{{"wpad", other}}}, primary},
        {"the primary connection first, wherever it is listed", 1,
         {Options{{"wpad", other}}, Options{{"wpad", primary}}}, primary},
        {"only on another active connection", 0, {Options{{"requested_wpad", "1"}}, Options{{"wpad", other}}}, other},
        {"past a connection without DHCP", 0, {std::nullopt, Options{}, Options{{"wpad", other}}}, other},
        {"without a primary connection", -1, {Options{{"wpad", other}}}, other},
        {"none", 0, {Options{{"requested_wpad", "1"}}, Options{}}, ""},
        {"no DHCP at all", 0, {std::nullopt}, ""},
        {"no active connection", -1, {}, ""},
        {"under another key", 0, {Options{{"WPAD", other}, {"wpad_url", other}, {"requested_wpad", other}}}, ""},
        {"a file: address refused", 0, {Options{{"wpad", "file:///tmp/wpad.fifo"}}}, ""},
        {"a file: address with a host refused", 0, {Options{{"wpad", "file://localhost/tmp/wpad.fifo"}}}, ""},
        {"a refused address gives way to the next connection", 0,
         {Options{{"wpad", "file:///tmp/wpad.fifo"}}, Options{{"wpad", other}}}, other},
        {"another scheme refused", 0, {Options{{"wpad", "ftp://h.invalid/wpad.dat"}}}, ""},
        {"without a host", 0, {Options{{"wpad", "http:///wpad.dat"}}}, ""},
        {"a blank inside", 0, {Options{{"wpad", "http://h.invalid/a b.dat"}}}, ""},
        {"trailing blanks cut off", 0, {Options{{"wpad", "https://h.invalid/proxy.pac \t\r\n"}}},
         "https://h.invalid/proxy.pac"},
        {"the scheme in any case", 0, {Options{{"wpad", "HTTP://h.invalid/wpad.dat"}}}, "HTTP://h.invalid/wpad.dat"},
    };
    for (const Case& c : cases) {
        nm.set(c.primary, c.connections);
        EXPECT_EQ(dhcpScriptUrl(), c.url) << c.what;
    }
}

TEST_F(DhcpDiscoveryTest, WithoutNetworkManagerNoAddress) {
    ASSERT_TRUE(bus.ready());
    twtest::ScopedEnv env("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str());
    EXPECT_EQ(dhcpScriptUrl(), "");  // nobody owns the name
    EXPECT_EQ(autoDetectionScriptUrls("corp.example.co.uk"),
              wpadUrls({"wpad.corp.example.co.uk", "wpad.example.co.uk"}));
    env.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus");
    EXPECT_EQ(dhcpScriptUrl(), "");
}

TEST_F(DhcpDiscoveryTest, DhcpAddressComesBeforeTheDnsNames) {
    ASSERT_TRUE(bus.ready());
    FakeNetworkManager nm(bus);
    ASSERT_TRUE(nm.service.ok());
    nm.set(0, {Options{{"wpad", "http://dhcp.invalid/proxy.pac"}}});
    EXPECT_EQ(autoDetectionScriptUrls("corp.example.co.uk"),
              (List{"http://dhcp.invalid/proxy.pac", "http://wpad.corp.example.co.uk/wpad.dat",
                    "http://wpad.example.co.uk/wpad.dat"}));
    nm.set(0, {Options{{"wpad", "http://wpad.example.co.uk/wpad.dat"}}});  // a DNS name too: tried once
    EXPECT_EQ(autoDetectionScriptUrls("corp.example.co.uk"),
              (List{"http://wpad.example.co.uk/wpad.dat", "http://wpad.corp.example.co.uk/wpad.dat"}));
    nm.set(0, {Options{{"wpad", "http://dhcp.invalid/proxy.pac"}}});
    EXPECT_EQ(autoDetectionScriptUrls("host"), List{"http://dhcp.invalid/proxy.pac"});
}

TEST_F(DhcpDiscoveryTest, ScriptFoundThroughDhcpIsTheOneEvaluated) {
    ASSERT_TRUE(bus.ready());
    FakeNetworkManager nm(bus);
    ASSERT_TRUE(nm.service.ok());
    ScriptServer dhcp("return 'PROXY dhcp.invalid:1';");
    nm.set(0, {Options{{"wpad", dhcp.url() + "\n"}}});
    UserProxySettings settings;
    settings.autoDetect = true;
    EXPECT_EQ(proxyCandidates("http://a.invalid/", settings), List{"dhcp.invalid:1"});
    ASSERT_EQ(dhcp.server.count(), 1);
    EXPECT_EQ(dhcp.server.requests()[0].target, "/wpad.dat");
}

#endif

}  // namespace
}  // namespace plg
