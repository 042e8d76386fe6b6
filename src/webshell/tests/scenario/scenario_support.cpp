#include "scenario_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <bridgehelper/bridge_helper.h>
#include <webshell/webshell_bridge.h>

char const* const kDriverPrelude = R"JS(
function report(tag, value) { console.log("REPORT " + JSON.stringify({tag: tag, value: value})); }
function call(bridge, method) {
  var args = Array.prototype.slice.call(arguments, 2);
  return new Promise(function (resolve) { args.push(resolve); bridge[method].apply(bridge, args); });
}
(function wait() {
  if (typeof qt === "undefined" || !qt.webChannelTransport || typeof QWebChannel === "undefined") {
    setTimeout(wait, 20);
    return;
  }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    main(channel.objects.bridge, channel.objects.windowInfo).catch(function (e) { report("failure", String(e)); });
  });
})();
)JS";

namespace {
Scenario* current = nullptr;

void consoleObserver(char const* type, char const* data, void*) {
    if (!current || std::string(type) != "_javaScriptConsoleLog") return;
    QJsonObject const event = QJsonDocument::fromJson(QByteArray(data)).object();
    QString const message = event.value(QStringLiteral("message")).toString();
    current->console << message;
    if (!message.startsWith(QLatin1String("REPORT "))) return;
    QJsonObject const report = QJsonDocument::fromJson(message.mid(7).toUtf8()).object();
    QString const tag = report.value(QStringLiteral("tag")).toString();
    current->reports.insert(tag, report.value(QStringLiteral("value")));
    if (current->onReport) current->onReport(tag, report.value(QStringLiteral("value")));
}
}  // namespace

Scenario::Scenario() {
    current = this;
    QDir dir(root.path());
    dir.mkpath(QStringLiteral("home"));
    dir.mkpath(QStringLiteral("runtime"));
    dir.mkpath(QStringLiteral("registry/html"));
    dir.mkpath(QStringLiteral("work"));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("home/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("home/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("home/.cache")).toUtf8());
    QDir::setCurrent(dir.filePath(QStringLiteral("work")));
    htmlFolder = dir.filePath(QStringLiteral("registry/html"));
    exportsFolder = QStringLiteral(TW_SHELL_TESTLIB_DIR);
    BridgeHelperAddEventCallback(&consoleObserver, this);
}

Scenario::~Scenario() {
    BridgeHelperRemoveEventCallback(this);
    current = nullptr;
}

void Scenario::writeFile(QString const& relativePath, QByteArray const& bytes) {
    QFile file(QDir(htmlFolder).filePath(relativePath));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

void Scenario::writePackage(QJsonObject package, QString const& driver) {
    if (!package.contains(QLatin1String("scripts")))
        package.insert(QStringLiteral("scripts"),
                       QJsonObject{{QStringLiteral("libs"),
                                    QJsonArray{QStringLiteral("qrc:///qtwebchannel/qwebchannel.js"),
                                               QStringLiteral("driver.js")}}});
    writeFile(QStringLiteral("package.json"), QJsonDocument(package).toJson());
    writeFile(QStringLiteral("driver.js"), QByteArray(kDriverPrelude) + driver.toUtf8());
}

void Scenario::quit() { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); }

int Scenario::run(QString const& identifier, int timeoutMs) {
    static char program[] = "webshell_scenario";
    static char* argv[] = {program, nullptr};
    WebShellBridge_CreateApplication(1, argv);
    if (!identifier.isEmpty()) WebShellBridge_SetLocalServerIdentifier(identifier.toUtf8().constData());
    WebShellBridge_SetLocalStoragePath(QDir(root.path()).filePath(QStringLiteral("storage")).toUtf8().constData());
    initResult = WebShellBridge_InitApplication(htmlFolder.toUtf8().constData(), exportsFolder.toUtf8().constData());
    if (initResult != 0) return -1;
    if (beforeExec) beforeExec();
    QTimer::singleShot(timeoutMs, qApp, [this] {
        timedOut = true;
        QCoreApplication::exit(3);
    });
    return WebShellBridge_ExecApplication();
}
