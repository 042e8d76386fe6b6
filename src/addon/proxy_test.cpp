// Proxy choice from a proxy list and bypass list, configuration scripts
// served on the loopback, discovery addresses, URL splitting, the
// environment as the user's settings, and what log lines may show.
#include "proxy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <iterator>

#include "downloader.h"
#include "proxy_discovery.h"
#include "proxy_script.h"
#include "test_servers.h"

namespace plg {
namespace {

TEST(ProxyTest, ParseUrlSplitsAndResolvesLoopback) {
    UrlParts p = parseUrl("https://127.0.0.1:8443/a/b/file.zip?x=1#f");
    EXPECT_EQ(p.scheme, "https");
    EXPECT_EQ(p.host, "127.0.0.1");
    EXPECT_EQ(p.port, "8443");
    EXPECT_EQ(p.path, "/a/b/");
    EXPECT_EQ(p.file, "file.zip");
    EXPECT_EQ(p.query, "?x=1#f");
    EXPECT_EQ(p.addresses, std::vector<std::string>{"127.0.0.1"});
    EXPECT_TRUE(parseUrl("://").host.empty());
}

TEST(ProxyTest, ChooseProxyTable) {
    struct Case {
        const char* url;
        const char* list;
        const char* bypass;
        const char* proxy;
    } cases[] = {
        {"http://example.invalid/", "http=p1:80;https=p2:443", "", "p1:80"},
        {"https://example.invalid/", "http=p1:80;https=p2:443", "", "p2:443"},
        {"https://example.invalid/", "HTTPS=p2:443;", "", "p2:443"},        // keys are lowercased
        {"HTTPS://example.invalid/", "https=p2:443;", "", ""},              // schemes are not
        {"http://example.invalid/", "http=whole", "", "http=whole"},        // no ";": the whole text
        {"ftp://example.invalid/", "http=p1;https=p2", "", ""},
        {"https://[::1]:8443/", "http=p1:80;https=p2:443", "", ""},        // a bracketed host: no scheme
        {"http://127.0.0.1:9/", "p:1", "<local>", ""},
        {"http://localhost:9/", "p:1", "<local>", ""},                      // resolves to the loopback
        {"http://example.invalid/", "p:1", "*", ""},
        {"http://exampleXinvalid/", "p:1", "example.invalid", ""},          // "." is any character
        {"http://example.invalid/", "p:1", "(unclosed;*.invalid", ""},      // bad entry skipped, next applies
        {"http://example.invalid/", "p:1", "other.invalid", "p:1"},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseProxy(c.url, c.list, c.bypass), c.proxy) << c.url << " " << c.list;
}

TEST(ProxyTest, OverlongBypassEntryIsSkipped) {
    // 100,000 "*" would recurse far past the stack in the compiler and
    // matcher; the next entry still applies.
    EXPECT_EQ(chooseProxy("http://example.invalid/", "p:1", std::string(100000, '*') + ";other.invalid"), "p:1");
    EXPECT_EQ(chooseProxy("http://example.invalid/", "p:1", std::string(100000, '*') + ";*.invalid"), "");
    // The longest entry kept: "example.invalid" and 120 optional characters.
    std::string longest = "example.invalid";
    for (int i = 0; i < 120; ++i) longest += "x?";
    ASSERT_EQ(longest.size(), 255u);
    EXPECT_EQ(chooseProxy("http://example.invalid/", "p:1", longest), "");
    EXPECT_EQ(chooseProxy("http://example.invalid/", "p:1", longest + "?"), "p:1");
}

// A proxy configuration script served on the loopback; every request for
// it is answered with the current script, which the built helper program runs.
class ProxyScriptTest : public ::testing::Test {
protected:
    ProxyScriptTest() { setProxyScriptHelper(ADDON_PROXY_SCRIPT_HELPER); }
    ~ProxyScriptTest() override { setProxyScriptHelper(""); }
    std::string script = "function FindProxyForURL(url, host) { return 'DIRECT'; }";
    int status = 200;
    plgtest::HttpServer server{[this](const plgtest::HttpRequest&) {
        plgtest::HttpResponse r;
        r.status = status;
        r.body = script;
        r.headers = {{"Content-Type", "application/x-ns-proxy-autoconfig"}};
        return r;
    }};
    std::string pac() const { return server.base() + "/proxy.pac"; }
    std::vector<std::string> proxies(const std::string& url, int limitMs = 5000) {
        return proxiesFromScript(url, pac(), limitMs);
    }
};

using List = std::vector<std::string>;

TEST_F(ProxyScriptTest, AnswersBecomeTheProxiesToTry) {
    struct Case {
        const char* body;  // of FindProxyForURL
        const char* url;
        List proxies;
    } cases[] = {
        {"return 'DIRECT';", "http://a.invalid/", {}},
        {"return 'PROXY 127.0.0.1:3128';", "http://a.invalid/", {"127.0.0.1:3128"}},
        {"return 'PROXY a.invalid:1; PROXY b.invalid:2;DIRECT';", "http://a.invalid/", {"a.invalid:1", "b.invalid:2"}},
        {"return 'HTTPS s.invalid:443; SOCKS5 f.invalid:1080; SOCKS o.invalid:1; HTTP h.invalid:8';", "http://a.invalid/",
         {"https://s.invalid:443", "socks5://f.invalid:1080", "socks4://o.invalid:1", "h.invalid:8"}},
        {"return 'DIRECT; PROXY later.invalid:1';", "http://a.invalid/", {}},  // direct comes first
        {"return 'PROXY';", "http://a.invalid/", {}},
        // Bypass rules of the script itself.
        {"if (isPlainHostName(host) || dnsDomainIs(host, '.internal.invalid')) return 'DIRECT';"
         "return 'PROXY p.invalid:1';",
         "http://x.internal.invalid/a", {}},
        {"if (isPlainHostName(host) || dnsDomainIs(host, '.internal.invalid')) return 'DIRECT';"
         "return 'PROXY p.invalid:1';",
         "http://x.example.invalid/a", {"p.invalid:1"}},
        {"return shExpMatch(url, 'http://*/*.zip') ? 'PROXY z.invalid:1' : 'DIRECT';", "http://h.invalid/a/b.zip",
         {"z.invalid:1"}},
        // A secure address reaches the script without path and query, whatever
        // the case of its scheme.
        {"return 'PROXY ' + (url === 'https://h.invalid:8443/' ? 'stripped' : 'kept') + ':1';",
         "https://h.invalid:8443/secret/path?token=1", {"stripped:1"}},
        {"return 'PROXY ' + (url === 'https://h.invalid:8443/' ? 'stripped' : 'kept') + ':1';",
         "HTTPS://h.invalid:8443/secret/path?token=1", {"stripped:1"}},
        {"return 'PROXY ' + (url === 'https://h.invalid/' ? 'stripped' : 'kept') + ':1';",
         "Https://h.invalid/secret/path?token=1", {"stripped:1"}},
        {"return 'PROXY ' + (url === 'http://h.invalid/open/path?q=1' ? 'whole' : 'cut') + ':1';",
         "http://h.invalid/open/path?q=1", {"whole:1"}},
        // The script's host, and the host of a secure URL, are the ones the
        // download connects to: user information skipped, an IPv6 address
        // taken whole (without its brackets as the host).
        {"return 'PROXY ' + (url === 'https://[::1]:8443/' && host === '::1' ? 'stripped' : 'kept') + ':1';",
         "https://[::1]:8443/secret?token=1", {"stripped:1"}},
        {"return 'PROXY ' + (url === 'https://h.invalid/' && host === 'h.invalid' ? 'stripped' : 'kept') + ':1';",
         "https://u:p@h.invalid/s?q", {"stripped:1"}},
        {"return 'PROXY ' + (url === 'https://host/' && host === 'host' ? 'stripped' : 'kept') + ':1';",
         "https://host/path?q=1", {"stripped:1"}},
        {"return 'PROXY ' + (url === 'http://u:p@h.invalid/a?q' && host === 'h.invalid' ? 'whole' : 'cut') + ':1';",
         "http://u:p@h.invalid/a?q", {"whole:1"}},
        // A URL that the download cannot split is never handed to a script.
        {"return 'PROXY p.invalid:1';", "https://[::1/secret?token=1", {}},
        // Failures give nothing.
        {"throw new Error('broken');", "http://a.invalid/", {}},
        {"return 42;", "http://a.invalid/", {}},
        {"return undefinedFunction(host);", "http://a.invalid/", {}},
    };
    for (const Case& c : cases) {
        script = std::string("function FindProxyForURL(url, host) {") + c.body + "}";
        EXPECT_EQ(proxies(c.url), c.proxies) << c.body << " " << c.url;
    }
    script = "this is not a script {";
    EXPECT_EQ(proxies("http://a.invalid/"), List{});
    script = "var noFunctionHere = 1;";
    EXPECT_EQ(proxies("http://a.invalid/"), List{});
}

TEST_F(ProxyScriptTest, ScriptThatNeverEndsIsStoppedAtItsTimeLimit) {
    script = "function FindProxyForURL(url, host) { for (;;) {} }";
    EXPECT_EQ(proxies("http://a.invalid/", 300), List{});
    script = "for (;;) {}";  // at the top level too
    EXPECT_EQ(proxies("http://a.invalid/", 300), List{});
}

TEST_F(ProxyScriptTest, ScriptIsFetchedDirectlyWithoutCredentials) {
    setenv("http_proxy", "http://127.0.0.1:9", 1);  // would swallow the request
    script = "function FindProxyForURL(url, host) { return 'PROXY p.invalid:1'; }";
    EXPECT_EQ(proxies("http://a.invalid/"), List{"p.invalid:1"});
    unsetenv("http_proxy");
    ASSERT_EQ(server.count(), 1);
    const std::string head = server.requests()[0].head;
    EXPECT_EQ(head.find("Authorization"), std::string::npos) << head;
    EXPECT_EQ(head.find("User-Agent"), std::string::npos) << head;
    // A server that asks to log in gets one request and no credentials.
    status = 401;
    EXPECT_EQ(proxies("http://a.invalid/"), List{});
    EXPECT_EQ(server.count(), 2);
    EXPECT_EQ(server.requests()[1].head.find("Authorization"), std::string::npos);
}

TEST_F(ProxyScriptTest, HelperFunctions) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    static const char* const days[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    const std::string today = days[utc.tm_wday], tomorrow = days[(utc.tm_wday + 1) % 7];
    const std::string hour = std::to_string(utc.tm_hour), later = std::to_string((utc.tm_hour + 2) % 24);
    const char* const checks[] = {
        "isPlainHostName('www')", "!isPlainHostName('www.x.invalid')",
        "dnsDomainIs('www.x.invalid', '.x.invalid')", "!dnsDomainIs('www.y.invalid', '.x.invalid')",
        "localHostOrDomainIs('www', 'www.x.invalid')", "localHostOrDomainIs('www.x.invalid', 'www.x.invalid')",
        "!localHostOrDomainIs('www.y.invalid', 'www.x.invalid')",
        "isResolvable('localhost')", "dnsResolve('localhost') === '127.0.0.1'", "dnsResolve('127.0.0.1') === '127.0.0.1'",
        "isInNet('10.1.2.3', '10.1.0.0', '255.255.0.0')", "!isInNet('10.2.2.3', '10.1.0.0', '255.255.0.0')",
        "isInNet('localhost', '127.0.0.0', '255.0.0.0')",
        "/^\\d+\\.\\d+\\.\\d+\\.\\d+$/.test(myIpAddress())",
        "dnsDomainLevels('www') === 0", "dnsDomainLevels('a.b.c') === 2",
        "shExpMatch('http://h/a/b.html', '*/b.html')", "shExpMatch('abc', 'a?c')", "!shExpMatch('axbc', 'a.bc')",
        "!shExpMatch('ab', 'a')", "shExpMatch('a+b(c)', 'a+b(c)')",
        "weekdayRange('SUN', 'SAT', 'GMT')", "weekdayRange('TODAY', 'GMT')", "!weekdayRange('TOMORROW', 'GMT')",
        "weekdayRange('TOMORROW', 'TODAY', 'GMT')",  // wraps around the week
        "!weekdayRange('NOSUCHDAY')",
        "dateRange('JAN', 'DEC', 'GMT')", "dateRange(1, 31, 'GMT')", "dateRange(1995, 2999)", "!dateRange(1995, 1996)",
        "!dateRange('JAN', 'DEC', 1, 2, 3)",
        "timeRange(0, 0, 0, 23, 59, 59, 'GMT')", "timeRange(HOUR, 'GMT')", "!timeRange(LATER, 'GMT')",
        "typeof alert === 'function'",
    };
    std::string body = "var r = '';";
    for (const char* c : checks) {
        std::string check = c;
        for (auto [from, to] : {std::pair<std::string, std::string>{"TODAY", today}, {"TOMORROW", tomorrow},
                                {"HOUR", hour}, {"LATER", later}}) {
            for (auto at = check.find(from); at != std::string::npos; at = check.find(from))
                check.replace(at, from.size(), to);
        }
        body += "r += (" + check + ") ? '1' : '0';";
    }
    script = "function FindProxyForURL(url, host) {" + body + " return 'PROXY ' + r + ':1'; }";
    List answer;
    ASSERT_TRUE(runProxyScript(script, "http://a.invalid/", 10000, answer));
    std::time_t after = std::time(nullptr);
    std::tm utcAfter{};
    gmtime_r(&after, &utcAfter);
    if (utcAfter.tm_hour != utc.tm_hour) GTEST_SKIP() << "the hour changed while the script ran";
    const std::string all(std::size(checks), '1');
    ASSERT_EQ(answer, List{all + ":1"});
}

TEST_F(ProxyScriptTest, DiscoveryTakesTheFirstScriptThatCanBeFetched) {
    int closedPort = 0;
    ::close(plgtest::listenLoopback(closedPort));
    plgtest::HttpServer missing([](const plgtest::HttpRequest&) {
        plgtest::HttpResponse r;
        r.status = 404;
        return r;
    });
    script = "function FindProxyForURL(url, host) { return 'PROXY found.invalid:1'; }";
    const List urls = {"http://127.0.0.1:" + std::to_string(closedPort) + "/wpad.dat", missing.base() + "/wpad.dat",
                       server.base() + "/wpad.dat", "http://127.0.0.1:" + std::to_string(closedPort) + "/other.dat"};
    EXPECT_EQ(proxiesFromDiscovery("http://a.invalid/", urls), List{"found.invalid:1"});
    EXPECT_EQ(missing.count(), 1);
    EXPECT_EQ(server.count(), 1);
}

TEST_F(ProxyScriptTest, CandidatesAreSortedAndUnique) {
    UserProxySettings s;
    s.proxyList = "b:1";
    s.scriptUrl = pac();
    script = "function FindProxyForURL(url, host) { return 'PROXY b:1; PROXY a:1'; }";
    EXPECT_EQ(proxyCandidates("http://example.invalid/", s), (List{"a:1", "b:1"}));
    script = "function FindProxyForURL(url, host) { return 'DIRECT'; }";
    s.proxyList.clear();
    EXPECT_TRUE(proxyCandidates("http://example.invalid/", s).empty());
}

// Up to the longest URL a download takes, the fixed list and a script give
// their proxies; a longer URL gets none from either and is never searched
// (the search recursed once per character, past the stack of a Release
// build at about 27 KB).
TEST_F(ProxyScriptTest, UrlsTooLongToDownloadGetNoCandidates) {
    twtest::TempDir folder;
    twtest::write_file(folder / "proxy.pac", "function FindProxyForURL(url, host) { return 'PROXY s:1'; }");
    UserProxySettings fixed;
    fixed.proxyList = "http=p:1;https=p:2";
    UserProxySettings scripted;
    scripted.scriptUrl = "file://" + folder.path() + "/proxy.pac";
    const std::string base = "http://127.0.0.1/a/b.zip?q=";
    struct Case {
        const char* what;
        size_t length;
        bool taken;
    } cases[] = {
        {"1 KB", 1024, true},
        {"the longest a download takes", kMaxUrlLength, true},
        {"one more", kMaxUrlLength + 1, false},
        {"100 KB", 100 * 1024, false},
        {"1 MB", 1024 * 1024, false},
    };
    for (const Case& c : cases) {
        const std::string url = base + std::string(c.length - base.size(), 'q');
        EXPECT_EQ(proxyCandidates(url, fixed), c.taken ? List{"p:1"} : List{}) << c.what;
        EXPECT_EQ(proxyCandidates(url, scripted), c.taken ? List{"s:1"} : List{}) << c.what;
        const UrlParts parts = parseUrl(url);
        EXPECT_EQ(parts.host, c.taken ? "127.0.0.1" : "") << c.what;
        EXPECT_EQ(parts.query.size(), c.taken ? c.length - base.size() + 3 : 0u) << c.what;
    }
}

TEST(ProxyTest, EnvironmentGivesPerSchemeListAndBypass) {
    setenv("http_proxy", "http://u:secret@127.0.0.1:3128", 1);
    setenv("https_proxy", "127.0.0.1:3129", 1);
    setenv("no_proxy", "localhost,.internal.invalid", 1);
    UserProxySettings s;
    ASSERT_TRUE(readUserProxySettings(s));
    unsetenv("http_proxy");
    unsetenv("https_proxy");
    unsetenv("no_proxy");
    EXPECT_EQ(chooseProxy("http://a.invalid/", s.proxyList, s.bypassList), "http://u:secret@127.0.0.1:3128");
    EXPECT_EQ(chooseProxy("https://a.invalid/", s.proxyList, s.bypassList), "127.0.0.1:3129");
    EXPECT_EQ(chooseProxy("https://x.internal.invalid/", s.proxyList, s.bypassList), "");
    EXPECT_EQ(chooseProxy("http://localhost/", s.proxyList, s.bypassList), "");
}

TEST(ProxyTest, LogTextsLoseCredentialsAndQuery) {
    EXPECT_EQ(redactForLog("https://u:p@host.invalid:1/a/b?token=1#x"), "https://host.invalid:1/a/b");
    EXPECT_EQ(redactForLog("http://u:p@127.0.0.1:3128"), "http://127.0.0.1:3128");
    EXPECT_EQ(redactForLog("127.0.0.1:3128"), "127.0.0.1:3128");
    EXPECT_EQ(redactForLog("http://host.invalid/path@x"), "http://host.invalid/path@x");
}

}  // namespace
}  // namespace plg
