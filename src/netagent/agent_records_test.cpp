// Connection.xml, config.xml and Proxy.xml: readers, writers, the cipher.
#include "netagent/agent_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "netagent/testing/log_catcher.h"
#include "twtest/twtest.h"

namespace tw::netagent {
namespace {

using testing::LogCatcher;

class AgentRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ConnectionConfig::instance().reset();
    PCConfig::instance().reset();
    ProxyConfig::instance().reset();
  }
  void TearDown() override { SetUp(); }
  std::string file(std::string const& name, std::string const& text) {
    std::string const path = dir / name;
    twtest::write_file(path, text);
    return path;
  }
  twtest::TempDir dir;
  LogCatcher log;
};

TEST_F(AgentRecords, ConnectionFileCases) {
  struct Case {
    char const* name;
    std::string xml;
    bool ok;
    char const* line;
    std::function<void(ConnectionConfig const&)> check;
  };
  std::vector<Case> const cases = {
      {"complete, any root name",
       R"(<Anything Version="2"><URL>https://mgmt.example.test/agent</URL><ConnectionCode>K-1234</ConnectionCode>)"
       R"(<GroupName>Prepress</GroupName><GroupID>17</GroupID></Anything>)",
       true, nullptr,
       [](ConnectionConfig const& c) {
         EXPECT_EQ(c.Version.value, 2u);
         EXPECT_TRUE(c.Version.present);
         EXPECT_EQ(c.URL.value, "https://mgmt.example.test/agent");
         EXPECT_EQ(c.GroupName.value, "Prepress");
         EXPECT_EQ(c.GroupID.value, 17u);
         EXPECT_TRUE(c.loaded.value);
       }},
      {"no GroupID, empty GroupName", "<C><URL>http://a</URL><ConnectionCode>X</ConnectionCode><GroupName/></C>", true,
       nullptr,
       [](ConnectionConfig const& c) {
         EXPECT_FALSE(c.GroupID.present);
         EXPECT_EQ(c.GroupID.value, 0u);
         EXPECT_TRUE(c.GroupName.present);
         EXPECT_FALSE(c.Version.present);
       }},
      {"empty URL", "<C><URL></URL><ConnectionCode>X</ConnectionCode></C>", false, "<Connection> URL tag is not found.",
       [](ConnectionConfig const& c) { EXPECT_FALSE(c.loaded.value); }},
      {"no code", "<C><URL>http://a</URL></C>", false, "<Connection> ConnectionCode tag is not found.",
       [](ConnectionConfig const& c) { EXPECT_EQ(c.URL.value, "http://a"); }},
      {"not XML", "URL=http://a", false, "<Connection> Cannot parse xml string.", nullptr},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto& record = ConnectionConfig::instance();
    EXPECT_EQ(record.load(file("Connection.xml", c.xml)), c.ok);
    if (c.line) EXPECT_TRUE(log.has(c.line, Poco::Message::PRIO_ERROR)) << log.all();
    if (c.check) c.check(record);
  }
  EXPECT_FALSE(ConnectionConfig::instance().load(dir / "missing.xml"));
  EXPECT_TRUE(log.has("<Connection> " + (dir / "missing.xml"), Poco::Message::PRIO_ERROR));
}

TEST_F(AgentRecords, WriteConnectionFileRoundTripsAndLeavesTheRecord) {
  std::string const path = dir / "Connection.xml";
  ASSERT_TRUE(WriteConnectionFile(path.c_str(), "https://srv.test:8443/api", "CODE-9", "", 0));
  std::string const text = twtest::read_file(path);
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  EXPECT_NE(text.find(R"(<Connection Version="1">)"), std::string::npos);
  EXPECT_NE(text.find("<GroupName></GroupName>"), std::string::npos);
  EXPECT_NE(text.find("<GroupID>0</GroupID>"), std::string::npos);
  EXPECT_LT(text.find("<URL>"), text.find("<ConnectionCode>"));
  EXPECT_LT(text.find("<GroupName>"), text.find("<GroupID>"));
  EXPECT_TRUE(ConnectionConfig::instance().URL.value.empty());
  ConnectionConfig copy;
  ASSERT_TRUE(copy.load(path));
  EXPECT_EQ(copy.URL.value, "https://srv.test:8443/api");
  EXPECT_EQ(copy.ConnectionCode.value, "CODE-9");
  EXPECT_TRUE(copy.GroupID.present);
  // A folder that does not exist: false, nothing half-written.
  EXPECT_FALSE(WriteConnectionFile((dir / "no/such/Connection.xml").c_str(), "u", "c", "g", 1));
  EXPECT_FALSE(WriteConnectionFile(nullptr, "u", "c", "g", 1));
}

TEST_F(AgentRecords, PcConfigCases) {
  auto& connection = ConnectionConfig::instance();
  connection.ConnectionCode.set("ABCD-1234-EFGH");
  auto& pc = PCConfig::instance();

  std::string const ok = file("config.xml", "<Config Version=\"1\"><PCCode></PCCode><ConnectionCode>ABCD-1234-EFGH"
                                            "</ConnectionCode></Config>");
  EXPECT_TRUE(pc.load(ok));
  EXPECT_TRUE(pc.PCCode.present);
  EXPECT_EQ(pc.PCCode.value, "");
  EXPECT_TRUE(log.has("<Config> Load: " + ok, Poco::Message::PRIO_INFORMATION));
  EXPECT_EQ(log.all().find("ABCD-1234-EFGH"), std::string::npos) << "the connection code is masked";

  log.clear();
  std::string const other = file("config.xml", "<Config><PCCode>PC7</PCCode><ConnectionCode>OLD</ConnectionCode></Config>");
  EXPECT_FALSE(pc.load(other));
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_TRUE(log.has("<Config> Connection code is different from Connection file.", Poco::Message::PRIO_WARNING));

  log.clear();
  EXPECT_FALSE(pc.load(file("config.xml", "<Config><ConnectionCode>X</ConnectionCode></Config>")));
  EXPECT_TRUE(log.has("<Config> PCCode tag is not found.", Poco::Message::PRIO_WARNING));

  log.clear();
  EXPECT_FALSE(pc.load(file("config.xml", "<Config")));
  EXPECT_TRUE(log.has("<Config> Cannot parse xml string.", Poco::Message::PRIO_ERROR));

  log.clear();
  EXPECT_FALSE(pc.load(dir / "none.xml"));
  EXPECT_TRUE(log.has("<Config> No config: ", Poco::Message::PRIO_INFORMATION));
  log.clear();
  EXPECT_FALSE(pc.load(dir / "no-folder/config.xml"));
  EXPECT_TRUE(log.has("<Config> ", Poco::Message::PRIO_ERROR));

  pc.PCCode.set("PC-42");
  pc.ConnectionCode.set("ABCD-1234-EFGH");
  std::string const saved = dir / "saved.xml";
  ASSERT_TRUE(pc.save(saved));
  EXPECT_NE(twtest::read_file(saved).find(R"(<Config Version="1">)"), std::string::npos);
  EXPECT_TRUE(pc.load(saved));
  EXPECT_EQ(pc.PCCode.value, "PC-42");
}

TEST_F(AgentRecords, ProxyFileCases) {
  std::string const secret = EncryptProxyPassword("s3cret pass");
  std::string const empty = EncryptProxyPassword("");
  struct Case {
    char const* name;
    std::string xml;
    bool proxy, credentials;
    char const* line;
    std::function<void(ProxyConfig const&)> check;
  };
  std::vector<Case> const cases = {
      {"proxy and credentials",
       "<P Version=\"1\"><Host>proxy.test</Host><Port>3128</Port><Username>u</Username><EncryptedPassword>" + secret +
           "</EncryptedPassword></P>",
       true, true, "<Proxy> Credentials have been set.",
       [](ProxyConfig const& p) { EXPECT_EQ(p.Password.value, "s3cret pass"); }},
      {"empty port", "<P><Host>proxy.test</Host><Port></Port></P>", false, false, "<Proxy> No proxy setting.",
       [](ProxyConfig const& p) { EXPECT_EQ(p.Port.value, 0u); }},
      {"password without user", "<P><Host>h</Host><Port>8080</Port><EncryptedPassword>" + secret + "</EncryptedPassword></P>",
       true, false, "<Proxy> No proxy credentials setting.",
       [](ProxyConfig const& p) { EXPECT_FALSE(p.Password.present); }},
      {"exactly 32 bytes deciphered",
       "<P><Host>h</Host><Port>8080</Port><Username>u</Username><EncryptedPassword>" + empty + "</EncryptedPassword></P>",
       true, false, "<Proxy> No proxy credentials setting.",
       [](ProxyConfig const& p) {
         EXPECT_TRUE(p.Password.present);
         EXPECT_EQ(p.Password.value, "");
       }},
      {"not Base64",
       "<P><Host>h</Host><Port>8080</Port><Username>u</Username><EncryptedPassword>@@@@</EncryptedPassword></P>", true,
       false, "<Proxy> http://h:8080", [](ProxyConfig const& p) { EXPECT_FALSE(p.Password.present); }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto& proxy = ProxyConfig::instance();
    EXPECT_TRUE(proxy.load(file("Proxy.xml", c.xml)));
    EXPECT_EQ(proxy.proxyConfigured(), c.proxy);
    EXPECT_EQ(proxy.credentialsConfigured(), c.credentials);
    EXPECT_TRUE(log.has(c.line, Poco::Message::PRIO_INFORMATION)) << log.all();
    c.check(proxy);
  }
  log.clear();
  EXPECT_FALSE(ProxyConfig::instance().load(dir / "none.xml"));
  EXPECT_TRUE(log.has("<Proxy> No proxy setting.", Poco::Message::PRIO_INFORMATION));
  EXPECT_EQ(log.all().find("s3cret"), std::string::npos);
}

TEST_F(AgentRecords, WriteProxyFileRoundTrip) {
  std::string const path = dir / "Proxy.xml";
  ASSERT_TRUE(WriteProxyFile(path.c_str(), "10.0.0.8", 8080, "agent", "pa<ss>&word"));
  std::string const text = twtest::read_file(path);
  EXPECT_EQ(text.find("pa<ss>"), std::string::npos) << "the password is stored enciphered";
  auto& proxy = ProxyConfig::instance();
  ASSERT_TRUE(proxy.load(path));
  EXPECT_EQ(proxy.Host.value, "10.0.0.8");
  EXPECT_EQ(proxy.Port.value, 8080u);
  EXPECT_EQ(proxy.Username.value, "agent");
  EXPECT_EQ(proxy.Password.value, "pa<ss>&word");
  // Two writes of one password differ (random tail) yet read the same.
  EXPECT_NE(EncryptProxyPassword("x"), EncryptProxyPassword("x"));

  ASSERT_TRUE(WriteProxyFile(path.c_str(), nullptr, 0, nullptr, nullptr));
  ASSERT_TRUE(proxy.load(path));
  EXPECT_FALSE(proxy.proxyConfigured());
  EXPECT_FALSE(WriteProxyFile((dir / "none/Proxy.xml").c_str(), "h", 1, nullptr, nullptr));
}

}  // namespace
}  // namespace tw::netagent
