/*
 * Tests the message framing, the launch text, the socket path and the peer check without a running
 * application. Framing is driven by tables of reads, the path by changing the environment, and the
 * peer check by a real socket pair.
 */
#include "app/local_messages.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Each case feeds its reads in order to one framer and compares the messages gathered. The
// explicit lengths in the byte arrays are needed because a plain literal would stop at its first
// NUL.
TEST(LocalMessageFramer, MessagesArriveWholeWhateverTheReads) {
    struct Case { char const* name; QList<QByteArray> reads; QList<QByteArray> expected; };
    Case const cases[] = {
        {"two in one read", {QByteArray("a\0b\0", 4)}, {"a", "b"}},
        {"one over two reads", {"{\"x\":", QByteArray("1}\0", 3)}, {"{\"x\":1}"}},
        {"empty pieces skipped", {QByteArray("\0\0c\0", 4)}, {"c"}},
        {"byte by byte", {"h", "i", QByteArray("\0", 1)}, {"hi"}},
    };
    for (Case const& c : cases) {
        LocalMessageFramer framer;
        QList<QByteArray> got;
        for (QByteArray const& read : c.reads) got += framer.feed(read);
        EXPECT_EQ(got, c.expected) << c.name;
        // Every case ends in a NUL, so nothing may be left over.
        EXPECT_TRUE(framer.pending().isEmpty()) << c.name;
    }
    LocalMessageFramer framer;
    EXPECT_TRUE(framer.feed("unfinished").isEmpty());
    EXPECT_EQ(framer.pending(), QByteArray("unfinished"));
}

TEST(LaunchMessage, CompactJsonWithOneNulAndIdOnlyWhenSet) {
    QByteArray const plain = launchMessage({QStringLiteral("P"), QStringLiteral("--webEngineArgs")}, QString());
    ASSERT_TRUE(plain.endsWith('\0'));
    EXPECT_EQ(plain.count('\0'), 1);
    // QJsonObject keeps its keys sorted, so "arguments" comes before "type" whatever the order of
    // insertion.
    EXPECT_EQ(plain.chopped(1), QByteArray("{\"arguments\":[\"P\",\"--webEngineArgs\"],\"type\":\"applicationLaunched\"}"));
    // The closing NUL is cut off first, since it is framing and not part of the JSON.
    QJsonObject const withId = QJsonDocument::fromJson(launchMessage({}, QStringLiteral("1001")).chopped(1)).object();
    EXPECT_EQ(withId.value(QLatin1String("id")).toString(), QStringLiteral("1001"));
}

TEST(LocalServerPath, LivesInTheRuntimeFolder) {
    QByteArray const saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/tmp");
    EXPECT_EQ(localServerPath(QStringLiteral("App_1001")), QStringLiteral("/tmp/App_1001"));
    // A folder that does not exist must fall back to the temporary folder, whose path differs
    // between machines, so just the ending and the absence of the bad prefix are checked.
    qputenv("XDG_RUNTIME_DIR", "/no/such/folder");
    EXPECT_TRUE(localServerPath(QStringLiteral("App")).endsWith(QLatin1String("/App")));
    EXPECT_FALSE(localServerPath(QStringLiteral("App")).startsWith(QLatin1String("/no/such")));
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(PeerIsSameUser, ChecksTheConnectedPeer) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends belong to this process, so the users match.
    EXPECT_TRUE(peerIsSameUser(pair[0]));
    close(pair[0]);
    close(pair[1]);
    EXPECT_FALSE(peerIsSameUser(-1));
    EXPECT_FALSE(peerIsSameUser(pair[0]));  // closed
}

}  // namespace
