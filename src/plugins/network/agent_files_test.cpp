// The connection and proxy files: what the page reads back, the exact text
// the agent finds, owner-only files replaced whole, the password cipher
// checked with OpenSSL directly and through the agent's own proxy reader.
#include "agent_files.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include "monitor/value_readers.h"
#include "netagent/agent_records.h"
#include "network_test.h"

namespace {

using namespace network_test;
using tw7::bridge::TWNetwork_ConnectionFile;
using tw7::bridge::TWNetwork_ProxyFile;

class AgentFiles : public NetworkWorld {
protected:
    static unsigned modeOf(std::string const& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    }
    // Files left beside the agent's own (temporary files of a write).
    static size_t filesInAgentFolder() {
        size_t n = 0;
        for (auto const& entry : std::filesystem::directory_iterator(agentFolder())) n += entry.is_regular_file();
        return n;
    }
};

// ---------------------------------------------------------------- Connection

TEST_F(AgentFiles, ConnectionRoundTripAndWrittenText) {
    EXPECT_TRUE(call<TWNetwork_ConnectionFile>("GET").value().isNull());
    Answer put = call<TWNetwork_ConnectionFile>(
        "PUT", R"({"url": "https://tw.example/api", "connectionCode": "CODE-1234", "groupID": 12, "groupName": "Prepress"})");
    ASSERT_EQ(put.status, 200) << compact(put.json);
    EXPECT_TRUE(put.value().isNull());
    EXPECT_EQ(twtest::read_file(agentFile("Connection.xml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
              "<Connection version=\"1\">\n"
              "  <URL>https://tw.example/api</URL>\n"
              "  <ConnectionCode>CODE-1234</ConnectionCode>\n"
              "  <GroupName>Prepress</GroupName>\n"
              "  <GroupID>12</GroupID>\n"
              "</Connection>\n");
    EXPECT_EQ(modeOf(agentFile("Connection.xml")), 0600u);
    EXPECT_EQ(filesInAgentFolder(), 1u);
    Answer get = call<TWNetwork_ConnectionFile>("GET");
    EXPECT_EQ(compact(get.value()),
              R"({"connectionCode":"CODE-1234","groupID":"12","groupName":"Prepress","url":"https://tw.example/api"})");

    // The agent reads what the page wrote.
    tw::netagent::ConnectionConfig config;
    ASSERT_TRUE(config.load(agentFile("Connection.xml")));
    EXPECT_EQ(config.URL.value, "https://tw.example/api");
    EXPECT_EQ(config.ConnectionCode.value, "CODE-1234");
    EXPECT_EQ(config.GroupID.value, 12u);
}

TEST_F(AgentFiles, ConnectionLeavesOutEmptyGroupsAndKeepsEmptyRequiredElements) {
    ASSERT_EQ(call<TWNetwork_ConnectionFile>("PUT", R"({"groupID": "", "groupName": null})").status, 200);
    EXPECT_EQ(twtest::read_file(agentFile("Connection.xml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
              "<Connection version=\"1\">\n  <URL/>\n  <ConnectionCode/>\n</Connection>\n");
    EXPECT_EQ(compact(call<TWNetwork_ConnectionFile>("GET").value()), R"({"connectionCode":"","url":""})");
    // Data that is no object writes the empty file as well.
    ASSERT_EQ(call<TWNetwork_ConnectionFile>("PUT", "[1]").status, 200);
    EXPECT_EQ(compact(call<TWNetwork_ConnectionFile>("GET").value()), R"({"connectionCode":"","url":""})");
}

TEST_F(AgentFiles, ConnectionReadsAnotherFileIgnoringWhatItDoesNotKnow) {
    twtest::TempDir other;
    twtest::write_file(other / "mine.xml",
                       "<Other a=\"1\"><Extra>x</Extra><URL><!-- c -->u</URL><ConnectionCode>c</ConnectionCode>"
                       "<GroupID></GroupID><GroupName>g</GroupName></Other>");
    // One trailing separator is dropped.
    Answer get = call<TWNetwork_ConnectionFile>("GET", "", R"({"filePath": ")" + (other / "mine.xml") + "/\"}");
    ASSERT_EQ(get.status, 200) << compact(get.json);
    EXPECT_EQ(compact(get.value()), R"({"connectionCode":"c","groupName":"g","url":"u"})");
    EXPECT_TRUE(call<TWNetwork_ConnectionFile>("GET", "", R"({"filePath": ")" + (other / "none.xml") + "\"}")
                    .value()
                    .isNull());

    // A path that is there but no file is an error, not a missing file.
    for (std::string const& there : {other.path(), std::string("/dev/null")}) {
        Answer a = call<TWNetwork_ConnectionFile>("GET", "", R"({"filePath": ")" + there + "\"}");
        EXPECT_EQ(a.status, 500) << there;
        EXPECT_EQ(a.name(), "FileIOError") << there;
        EXPECT_EQ(a.message(), "Failed to open file.") << there;
    }

    Answer bad = call<TWNetwork_ConnectionFile>("GET", "", R"({"filePath": 5})");
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.name(), "BadRequestError");
    EXPECT_EQ(bad.message(), "filePath must be string.");
}

TEST_F(AgentFiles, ReadErrorsOfBothFiles) {
    struct Case {
        std::string content, name, message;
    } const cases[] = {
        {"", "InternalError", "File size is invalid."},
        {"not xml <", "XMLError", "Failed to parse XML string."},
        {"<!-- only a comment -->", "XMLError", "Root element is not existed."},
        {"<C><ConnectionCode>c</ConnectionCode><Host>h</Host><Port>1</Port></C>", "XMLError",
         "URL node is not existed."},
        {"<C><URL>u</URL><Port>1</Port></C>", "XMLError", "ConnectionCode node is not existed."},
    };
    for (auto const& c : cases) {
        twtest::write_file(agentFile("Connection.xml"), c.content);
        Answer a = call<TWNetwork_ConnectionFile>("GET");
        EXPECT_EQ(a.status, 500) << c.content;
        EXPECT_EQ(a.name(), c.name) << c.content;
        EXPECT_EQ(a.message(), c.message) << c.content;
    }
    struct ProxyCase {
        std::string content, message;
    } const proxyCases[] = {
        {"<P><Port>1</Port></P>", "Host node is not existed."},
        {"<P><Host>h</Host></P>", "Port node is not existed."},
    };
    for (auto const& c : proxyCases) {
        twtest::write_file(agentFile("Proxy.xml"), c.content);
        Answer a = call<TWNetwork_ProxyFile>("GET");
        EXPECT_EQ(a.status, 500) << c.content;
        EXPECT_EQ(a.name(), "XMLError");
        EXPECT_EQ(a.message(), c.message);
    }
}

TEST_F(AgentFiles, WritesAndDeletesFailCleanly) {
    ASSERT_EQ(call<TWNetwork_ConnectionFile>("PUT", R"({"url": "u", "connectionCode": "c"})").status, 200);
    ASSERT_EQ(call<TWNetwork_ProxyFile>("PUT", R"({"host": "h", "port": 1})").status, 200);
    std::string const connection = twtest::read_file(agentFile("Connection.xml"));
    // A replaced file that others could read becomes owner-only.
    ::chmod(agentFile("Connection.xml").c_str(), 0644);
    ASSERT_EQ(call<TWNetwork_ConnectionFile>("PUT", R"({"url": "u", "connectionCode": "c"})").status, 200);
    EXPECT_EQ(modeOf(agentFile("Connection.xml")), 0600u);
    EXPECT_EQ(twtest::read_file(agentFile("Connection.xml")), connection);

    EXPECT_EQ(call<TWNetwork_ConnectionFile>("DELETE").status, 200);
    EXPECT_EQ(call<TWNetwork_ProxyFile>("DELETE").status, 200);
    Answer again = call<TWNetwork_ConnectionFile>("DELETE");
    EXPECT_EQ(again.status, 500);
    EXPECT_EQ(again.name(), "FileIOError");
    EXPECT_EQ(again.message(), "Failed to delete connection xml file.");
    again = call<TWNetwork_ProxyFile>("DELETE");
    EXPECT_EQ(again.status, 500);
    EXPECT_EQ(again.message(), "Failed to delete proxy xml file.");

    // The module makes no folder.
    std::filesystem::remove_all(agentFolder());
    for (Answer const& a : {call<TWNetwork_ConnectionFile>("PUT", "{}"), call<TWNetwork_ProxyFile>("PUT", "{}")}) {
        EXPECT_EQ(a.status, 500);
        EXPECT_EQ(a.name(), "FileIOError");
        EXPECT_EQ(a.message(), "Failed to open file.");
    }
    EXPECT_FALSE(std::filesystem::exists(agentFolder()));
}

// ---------------------------------------------------------------- Proxy

// The password of an "EncryptedPassword" text, deciphered here with OpenSSL
// and the build's key text.
std::string decipher(std::string const& base64) {
    std::vector<uint8_t> const cipher = tw7::base64Decode(base64);
    std::string const key = TW_NETAGENT_DATA_KEY;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<uint8_t> plain(cipher.size() + 16);
    int n = 0, tail = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<unsigned char const*>(key.data()), nullptr);
    bool ok = EVP_DecryptUpdate(ctx, plain.data(), &n, cipher.data(), static_cast<int>(cipher.size())) == 1 &&
              EVP_DecryptFinal_ex(ctx, plain.data() + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok || n + tail < 32) return "<no password>";
    return std::string(plain.begin(), plain.begin() + n + tail - 32);
}

std::string elementText(std::string const& xml, std::string const& name) {
    auto const open = xml.find("<" + name + ">");
    if (open == std::string::npos) return "<missing>";
    auto const start = open + name.size() + 2;
    return xml.substr(start, xml.find("</" + name + ">") - start);
}

TEST_F(AgentFiles, ProxyRoundTripWrittenFormAndTheAgentsReading) {
    EXPECT_TRUE(call<TWNetwork_ProxyFile>("GET").value().isNull());
    ASSERT_EQ(call<TWNetwork_ProxyFile>(
                  "PUT", R"({"host": "proxy.local", "port": 8080, "userName": "agent", "password": "pa<ss>&word"})")
                  .status,
              200);
    std::string const file = twtest::read_file(agentFile("Proxy.xml"));
    std::string const encrypted = elementText(file, "EncryptedPassword");
    EXPECT_EQ(file, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                    "<Proxy version=\"1\">\n"
                    "  <Host>proxy.local</Host>\n"
                    "  <Port>8080</Port>\n"
                    "  <Username>agent</Username>\n"
                    "  <EncryptedPassword>" + encrypted + "</EncryptedPassword>\n"
                    "</Proxy>\n");
    EXPECT_EQ(file.find("pa<ss>"), std::string::npos);
    EXPECT_EQ(decipher(encrypted), "pa<ss>&word");
    // Password, 32 random bytes and a whole pad block: 11 + 32 -> 48 bytes.
    EXPECT_EQ(tw7::base64Decode(encrypted).size(), 48u);
    EXPECT_EQ(modeOf(agentFile("Proxy.xml")), 0600u);

    EXPECT_EQ(compact(call<TWNetwork_ProxyFile>("GET").value()),
              R"({"host":"proxy.local","password":"pa<ss>&word","port":"8080","userName":"agent"})");

    tw::netagent::ProxyConfig proxy;
    ASSERT_TRUE(proxy.load(agentFile("Proxy.xml")));
    EXPECT_EQ(proxy.Host.value, "proxy.local");
    EXPECT_EQ(proxy.Port.value, 8080u);
    EXPECT_EQ(proxy.Username.value, "agent");
    EXPECT_EQ(proxy.Password.value, "pa<ss>&word");

    // A fresh random tail every time; both read back.
    ASSERT_EQ(call<TWNetwork_ProxyFile>("PUT", R"({"host": "h", "port": "1", "userName": "u", "password": "pa<ss>&word"})")
                  .status,
              200);
    std::string const second = elementText(twtest::read_file(agentFile("Proxy.xml")), "EncryptedPassword");
    EXPECT_NE(second, encrypted);
    EXPECT_EQ(decipher(second), "pa<ss>&word");
}

TEST_F(AgentFiles, ProxyCredentialsNeedBothKeys) {
    struct Case {
        char const* data;
        char const* written;  // the elements after Port
        char const* read;
    } const cases[] = {
        {R"({"host": "h", "port": 1, "userName": "u"})", "", R"({"host":"h","port":"1"})"},
        {R"({"host": "h", "port": 1, "password": "p"})", "", R"({"host":"h","port":"1"})"},
        {R"({"host": "h", "port": 1, "userName": "u", "password": ""})", "  <Username>u</Username>\n",
         R"({"host":"h","port":"1","userName":"u"})"},
        {R"({"host": "h", "port": true, "userName": "", "password": null})", "", R"({"host":"h","port":"true"})"},
        {R"("text")", "", R"({"host":"","port":""})"},  // no object: empty elements, no keys
    };
    for (auto const& c : cases) {
        ASSERT_EQ(call<TWNetwork_ProxyFile>("PUT", c.data).status, 200) << c.data;
        std::string const file = twtest::read_file(agentFile("Proxy.xml"));
        std::string const afterPort = file.substr(file.find('\n', file.find("  <Port")) + 1);
        EXPECT_EQ(afterPort, std::string(c.written) + "</Proxy>\n") << c.data;
        EXPECT_EQ(compact(call<TWNetwork_ProxyFile>("GET").value()), c.read) << c.data;
    }
}

TEST_F(AgentFiles, ProxyPasswordsThatDoNotDecipherAreLeftOut) {
    std::string const tooShort = tw7::network::encryptProxyPassword("");  // the random tail alone
    std::string const cases[] = {"abc", "!!!!", tw7::base64Encode(std::vector<uint8_t>(16, 7)), tooShort, ""};
    for (auto const& text : cases) {
        twtest::write_file(agentFile("Proxy.xml"), "<Proxy><Host>h</Host><Port>1</Port><Username>u</Username>"
                                                   "<EncryptedPassword>" + text + "</EncryptedPassword></Proxy>");
        Answer a = call<TWNetwork_ProxyFile>("GET");
        ASSERT_EQ(a.status, 200) << text;
        EXPECT_EQ(compact(a.value()), R"({"host":"h","port":"1","userName":"u"})") << text;
    }
}

}  // namespace
