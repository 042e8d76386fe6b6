// Runs one browser application scenario through the shell library's exports:
// a page package in a temporary registry, the test resource library as the
// exports folder, and the page's reports collected from its console output
// through the bridge helper. One scenario per process (the engine starts once).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <ostream>
#include <string>

// Failed comparisons of JSON show the JSON text, not the object's bytes.
inline void PrintTo(QJsonObject const& o, std::ostream* os) { *os << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }
inline void PrintTo(QJsonArray const& a, std::ostream* os) { *os << QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString(); }

struct Scenario {
    Scenario();
    ~Scenario();

    // Writes package.json (with the web channel script and driver.js as libs) and driver.js.
    void writePackage(QJsonObject package, QString const& driver);
    void writeFile(QString const& relativePath, QByteArray const& bytes);

    // Reports the page wrote as console.log("REPORT " + JSON): tag -> value.
    QJsonObject reports;
    // Every console message of the page, in order.
    QStringList console;
    // Called on the GUI thread for each report, after it is stored.
    std::function<void(QString const& tag, QJsonValue const& value)> onReport;

    // Runs on the GUI thread after a successful load, before the event loop.
    std::function<void()> beforeExec;

    // CreateApplication, local storage, init, exec with a time limit; the exec code.
    int initResult = -1;
    bool timedOut = false;
    int run(QString const& identifier = QString(), int timeoutMs = 60000);
    static void quit();

    QTemporaryDir root;
    QString htmlFolder, exportsFolder;
};

// The driver's common part: waits for the channel and calls main(bridge, windowInfo).
extern char const* const kDriverPrelude;
