// The single-instance socket of a running instance: where its socket file
// lives, who may talk to it, and the message framing (UTF-8 texts, each ended
// by one NUL byte, in both directions). Pure helpers, any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The socket file of a local server name, in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the temporary folder).
QString localServerPath(QString const& name);

// True when the peer of a connected Unix socket runs as this process's user.
bool peerIsSameUser(qintptr socketDescriptor);

// Collects bytes as they arrive and hands back whole messages: a message split
// across reads arrives once, whole; empty messages are skipped.
class LocalMessageFramer {
public:
    QList<QByteArray> feed(QByteArray const& bytes);
    QByteArray const& pending() const { return pending_; }

private:
    QByteArray pending_;
};

// {"arguments":[...],"id":id,"type":"applicationLaunched"} compact, then one NUL;
// "id" only when not empty.
QByteArray launchMessage(QStringList const& arguments, QString const& id);
