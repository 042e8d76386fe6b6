#include "wire.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "mipc/mipc.h"
#include "twtest/twtest.h"

namespace {

// A connected pair of pipe ends in a private runtime folder.
class WirePair : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = IPC_LocalServerCreateWithName("wire");
        ASSERT_NE(server_, nullptr);
        client_ = IPC_LocalSocketCreateWithName("wire");
        ASSERT_EQ(IPC_LocalSocketConnectToServer(client_), 1);
        ASSERT_EQ(IPC_LocalServerWaitForNewConnection(server_, 2000, nullptr), 1);
        peer_ = IPC_LocalServerAccept(server_);
        ASSERT_NE(peer_, nullptr);
    }
    void TearDown() override {
        IPC_LocalSocketRelease(client_);
        IPC_LocalServerRelease(server_);
    }
    void sendRaw(std::string const& bytes) {
        ASSERT_EQ(IPC_LocalSocketWrite(client_, bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
        ASSERT_EQ(IPC_LocalSocketWaitForReadableState(peer_, 2000, nullptr), 1);
    }

    twtest::TempDir dir_;
    twtest::ScopedEnv env_{"XDG_RUNTIME_DIR", dir_.path().c_str()};
    IPC_LocalServer* server_ = nullptr;
    IPC_LocalSocket* client_ = nullptr;
    IPC_LocalSocket* peer_ = nullptr;
};

TEST_F(WirePair, ReaderCutsAtNulAndSkipsEmptyRuns) {
    ladle::MessageReader reader;
    sendRaw(std::string("a\0\0b\0", 5));
    EXPECT_EQ(reader.read(peer_), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(reader.hasPartial());
}

TEST_F(WirePair, MessageSplitAcrossReadsArrivesWhole) {
    ladle::MessageReader reader;
    sendRaw("{\"type\":\"la");
    EXPECT_TRUE(reader.read(peer_).empty());
    EXPECT_TRUE(reader.hasPartial());
    sendRaw(std::string("dle\"}\0x\0", 9));
    EXPECT_EQ(reader.read(peer_), (std::vector<std::string>{"{\"type\":\"ladle\"}", "x"}));
}

TEST_F(WirePair, LocalMessagesAreEnvelopedCompactAndNulEnded) {
    pocketjson::Value payload(pocketjson::Type::Object);
    payload["type"] = "response";
    payload["id"] = 3;
    ASSERT_TRUE(ladle::sendLocalMessage(peer_, payload, ladle::WriteBound()));
    ASSERT_EQ(IPC_LocalSocketWaitForReadableState(client_, 2000, nullptr), 1);
    std::string bytes(IPC_LocalSocketBytesAvailable(client_), '\0');
    ASSERT_EQ(IPC_LocalSocketRead(client_, bytes.data(), bytes.size()), 1);
    EXPECT_EQ(bytes, std::string("{\"message\":{\"id\":3,\"type\":\"response\"},\"type\":\"localMessage\"}\0", 61));
}

TEST(Wire, EnvelopeIsOpenedOnlyWhenItsTypeIsExact) {
    EXPECT_EQ(ladle::openLocalMessage("{\"type\":\"localMessage\",\"message\":{\"id\":\"7\"}}")["id"].toUInt(0), 7u);
    EXPECT_TRUE(ladle::openLocalMessage("{\"type\":\"response\",\"id\":7}").isNull());
    EXPECT_TRUE(ladle::openLocalMessage("{\"type\":\"localMessage \",\"message\":1}").isNull());
    EXPECT_TRUE(ladle::openLocalMessage("not json").isNull());
}

TEST(Wire, LoggedTextsCannotForgeFieldsOrShowSecrets) {
    struct Case {
        std::string text, logged;
    } const cases[] = {
        {"{\"b\":1, \"a\":[true]}", "{\"a\":[true],\"b\":1}"},
        {"{\"message\":{\"requestData\":{\"Password\":\"hunter2\",\"user\":\"u\"}}}",
         "{\"message\":{\"requestData\":{\"Password\":\"***\",\"user\":\"u\"}}}"},
        {"{\"s\":\"a\\tb\"}", "{\"s\":\"a\\tb\"}"},
        {"x\tmsg:forged\nline", "(17 bytes, not JSON)"},
        {"\"ladle \"", "ladle "},
    };
    for (auto const& c : cases) EXPECT_EQ(ladle::loggableText(c.text), c.logged) << c.text;
}

}  // namespace
