/*
 * Provides the pieces of the single-instance exchange: the socket path, the check of the peer's
 * user, and both sides of the NUL-ended framing. The text launchMessage builds is one that
 * LocalMessageFramer::feed can split off again.
 */
#include "app/local_messages.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString localServerPath(QString const& name) {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::tempPath();
    return QDir(folder).filePath(name);
}

bool peerIsSameUser(qintptr socketDescriptor) {
    if (socketDescriptor < 0) return false;
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    // The kernel supplies these credentials for a Unix socket, so the peer cannot simply claim
    // another user. A closed descriptor makes the call fail, which counts as a refusal.
    if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == geteuid();
}

QList<QByteArray> LocalMessageFramer::feed(QByteArray const& bytes) {
    pending_ += bytes;
    QList<QByteArray> messages;
    qsizetype start = 0;
    for (qsizetype end; (end = pending_.indexOf('\0', start)) >= 0; start = end + 1)
        if (end > start) messages << pending_.mid(start, end - start);
    // Drops the bytes up to the last NUL and keeps the rest: after "a\0b" the list holds "a" and
    // "b" stays pending.
    pending_.remove(0, start);
    return messages;
}

QByteArray launchMessage(QStringList const& arguments, QString const& id) {
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("applicationLaunched")},
                        {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}};
    if (!id.isEmpty()) message.insert(QStringLiteral("id"), id);
    QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    bytes.append('\0');
    return bytes;
}
