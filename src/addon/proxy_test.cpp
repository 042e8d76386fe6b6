// Proxy choice from a proxy list and bypass list, URL splitting, the
// environment as the user's settings, and what log lines may show.
#include "proxy.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
        {"http://127.0.0.1:9/", "p:1", "<local>", ""},
        {"http://localhost:9/", "p:1", "<local>", ""},                      // resolves to the loopback
        {"http://example.invalid/", "p:1", "*", ""},
        {"http://exampleXinvalid/", "p:1", "example.invalid", ""},          // "." is any character
        {"http://example.invalid/", "p:1", "(unclosed;*.invalid", ""},      // bad entry skipped, next applies
        {"http://example.invalid/", "p:1", "other.invalid", "p:1"},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseProxy(c.url, c.list, c.bypass), c.proxy) << c.url << " " << c.list;
}

TEST(ProxyTest, CandidatesAreSortedUniqueAndScriptsFindNothing) {
    UserProxySettings s;
    s.proxyList = "b:1";
    s.scriptUrl = "http://wpad.invalid/proxy.pac";
    s.autoDetect = true;
    EXPECT_EQ(proxyCandidates("http://example.invalid/", s), std::vector<std::string>{"b:1"});
    s.proxyList.clear();
    EXPECT_TRUE(proxyCandidates("http://example.invalid/", s).empty());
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
