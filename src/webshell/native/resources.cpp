// The shell's small resources: application, URLs, notifications, system
// interface and local sockets, and the table that routes QtNativeLogics'
// invokables to every resource class.
#include "native/resources.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocalSocket>
#include <QMimeDatabase>
#include <QMimeType>
#include <QThread>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/application.h"
#include "app/window_system.h"

#define TW_ROUTE(Name, Class, PathName)                                                                        \
    QVariantMap QtNativeLogics::Name(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q,         \
                                     QVariant const& d) {                                                      \
        return run<bridge::Class>(s, p, q, d, QStringLiteral(PathName));                                       \
    }
TW_ROUTE(Application, Application, "Application")
TW_ROUTE(Window, Window, "Window")
TW_ROUTE(WindowPDF, WindowPDF, "Window")
TW_ROUTE(WindowPrint, WindowPrint, "Window")
TW_ROUTE(Path, Path, "Path")
TW_ROUTE(Menu, Menu, "Menu")
TW_ROUTE(Tray, Tray, "Tray")
TW_ROUTE(OpenUrl, OpenUrl, "OpenUrl")
TW_ROUTE(NotificationAuthorization, NotificationAuthorization, "Notification")
TW_ROUTE(SystemUI, SystemUI, "SystemUI")
TW_ROUTE(LocalSockets, LocalSockets, "LocalSockets")
TW_ROUTE(Image, Image, "Image")
TW_ROUTE(ImageResize, ImageResize, "Image")
TW_ROUTE(Graphics2DWindow, Graphics2DWindow, "Graphics2DWindow")
TW_ROUTE(Graphics2DWindowRender, Graphics2DWindowRender, "Graphics2DWindow")
TW_ROUTE(Graphics2DImage, Graphics2DImage, "Graphics2DImage")
TW_ROUTE(Graphics2DTextBounds, Graphics2DTextBounds, "Graphics2DTextBounds")
#undef TW_ROUTE

namespace bridge {

namespace {
NativeBridgeResult done() { return NativeBridgeResult::ok(QVariant()); }
}  // namespace

// ---- Application ------------------------------------------------------------

NativeBridgeResult Application::Get(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeAll(QStringLiteral("--webEngineArgs"));
    return NativeBridgeResult::ok(QVariantMap{{QStringLiteral("name"), QCoreApplication::applicationName()},
                                              {QStringLiteral("pid"), QCoreApplication::applicationPid()},
                                              {QStringLiteral("arguments"), arguments}});
}

NativeBridgeResult Application::Delete(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    if (auto* app = qobject_cast<WebShellBridgeApplication*>(QCoreApplication::instance())) app->forceQuit();
    else QCoreApplication::quit();
    return done();
}

// ---- OpenUrl ----------------------------------------------------------------

namespace {
bool isLauncherEntry(QString const& path) { return path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive); }

// Content types the desktop runs rather than shows: programs and libraries,
// scripts, launcher entries, Windows and Java programs (run through their
// runtimes), and package installers. A type stands for its aliases and for every
// type that inherits it (most scripts inherit the program type), except through
// JSON: the database has JSON inherit the script types, yet a JSON document is
// data, and so is every type built on it.
bool runsCode(QMimeDatabase const& database, QMimeType const& type, QStringList& seen) {
    static char const* const kCodeTypes[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-ms-dos-executable",
        "application/vnd.microsoft.portable-executable", "application/x-ms-ne-executable", "application/x-msi",
        "application/x-msdownload", "application/x-ms-shortcut", "application/x-bat",
        "application/x-java-archive", "application/x-java-jnlp-file", "application/x-shellscript",
        "application/x-perl", "application/x-ruby", "text/x-python", "application/x-python-bytecode",
        "application/x-php", "application/javascript", "application/ecmascript", "text/x-lua", "text/tcl",
        "text/vbscript", "application/x-awk", "application/x-shar", "application/x-powershell",
        "application/x-desktop", "application/vnd.appimage", "application/x-iso9660-appimage",
        "application/vnd.debian.binary-package", "application/x-rpm", "application/vnd.flatpak",
        "application/vnd.flatpak.ref", "application/vnd.flatpak.repo", "application/vnd.snap",
    };
    if (!type.isValid() || seen.contains(type.name())) return false;
    seen << type.name();
    if (type == database.mimeTypeForName(QStringLiteral("application/json"))) return false;
    for (char const* code : kCodeTypes)
        if (type == database.mimeTypeForName(QLatin1String(code))) return true;
    for (QString const& parent : type.parentMimeTypes())
        if (runsCode(database, database.mimeTypeForName(parent), seen)) return true;
    return false;
}
bool runsCode(QMimeDatabase const& database, QMimeType const& type) {
    QStringList seen;
    return runsCode(database, type, seen);
}

// Judged by every type the name may give and by the type the content shows,
// so neither a program under a document's name nor a program's name on a
// document gets through. A database that knows no program type knows nothing.
bool runsCode(QString const& path, QFile& content) {
    QMimeDatabase const database;
    if (!database.mimeTypeForName(QStringLiteral("application/x-executable")).isValid()) return true;
    if (runsCode(database, database.mimeTypeForData(&content))) return true;
    for (QMimeType const& type : database.mimeTypesForFileName(path))
        if (runsCode(database, type)) return true;
    return false;
}

bool hasExecuteBit(struct stat const& status) { return (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0; }

// A folder, or a regular file that the desktop would show rather than run: no
// execute bit, no launcher entry under its own name or a link's, and no type
// that runs code. The file goes by its resolved path, and its content is read
// from that very file (opened without waiting, should a pipe take its place),
// so what opens is what was checked.
QUrl openableFile(QUrl const& url) {
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) return {};
    QString const path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return {};
    QString const target = QFileInfo(path).canonicalFilePath();
    QByteArray const encoded = QFile::encodeName(target);
    struct stat status {};
    if (target.isEmpty() || ::stat(encoded.constData(), &status) != 0) return {};
    if (S_ISDIR(status.st_mode)) return QUrl::fromLocalFile(target);
    if (!S_ISREG(status.st_mode) || hasExecuteBit(status) || isLauncherEntry(path) || isLauncherEntry(target))
        return {};

    int const descriptor = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } const closer{descriptor};
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != status.st_dev ||
        opened.st_ino != status.st_ino || hasExecuteBit(opened))
        return {};
    QFile content;
    if (!content.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || runsCode(target, content))
        return {};
    return QUrl::fromLocalFile(target);
}
}  // namespace

QUrl openableUrl(QUrl const& url) {
    if (!url.isValid()) return {};
    QString const scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        // The anchor stays, so a local page opens where it points; the query
        // does not, as the desktop's opener would take it for part of the name.
        QUrl file = openableFile(url);
        if (!file.isEmpty() && url.hasFragment()) file.setFragment(url.fragment(QUrl::FullyEncoded));
        return file;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return url;
    return {};
}

std::function<bool(QUrl const&)>& desktopUrlOpener() {
    static std::function<bool(QUrl const&)> opener = [](QUrl const& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

NativeBridgeResult OpenUrl::Post(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const& data) {
    // Programs, launcher entries and custom handlers are not the page's to start.
    QUrl const url = openableUrl(QUrl(data.toMap().value(QStringLiteral("url")).toString(), QUrl::TolerantMode));
    if (url.isEmpty() || !desktopUrlOpener()(url))
        return NativeBridgeResult(500, QStringLiteral("InternalError"), QStringLiteral("Failed to open url."));
    return done();
}

// ---- NotificationAuthorization ------------------------------------------------

namespace {
NativeBridgeResult notificationRefusal(QString& uri) {
    uri += QStringLiteral("/Authorization");
    return NativeBridgeResult(405, QStringLiteral("MethodError"),
                              QStringLiteral("Notification authorization is only supported on macOS."));
}
}  // namespace

NativeBridgeResult NotificationAuthorization::Get(QVariantMap const&, QVariantMap const&, QVariantMap const&,
                                                  QVariant const&) {
    return notificationRefusal(uri);
}
NativeBridgeResult NotificationAuthorization::Post(QVariantMap const&, QVariantMap const&, QVariantMap const&,
                                                   QVariant const&) {
    return notificationRefusal(uri);
}

// ---- SystemUI ---------------------------------------------------------------

NativeBridgeResult SystemUI::Get(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    return NativeBridgeResult::ok(platformDescription());
}

NativeBridgeResult SystemUI::Put(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const& data) {
    if (!applySystemUISettings(data.toMap()))
        return NativeBridgeResult(500, QStringLiteral("InternalError"), QStringLiteral("Failed to set system UI settings."));
    return done();
}

// ---- LocalSockets -----------------------------------------------------------

QByteArray localMessageBytes(QVariant const& message) {
    QJsonObject const object{{QStringLiteral("message"), QJsonValue::fromVariant(message)},
                             {QStringLiteral("type"), QStringLiteral("localMessage")}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + QByteArray(1, '\0');
}

NativeBridgeResult LocalSockets::Get(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    QStringList ids;
    if (auto* app = qobject_cast<WebShellBridgeApplication*>(QCoreApplication::instance()))
        for (auto const& entry : app->localSockets()) ids << entry.first;
    return NativeBridgeResult::ok(ids);
}

NativeBridgeResult LocalSockets::Post(QVariantMap const&, QVariantMap const& params, QVariantMap const&,
                                      QVariant const& data) {
    auto* app = qobject_cast<WebShellBridgeApplication*>(QCoreApplication::instance());
    QString const id = params.value(QStringLiteral("id")).toString();
    QLocalSocket* socket = nullptr;
    if (app) {
        auto it = app->localSockets().find(id);
        if (it != app->localSockets().end()) socket = it->second;
    }
    if (!socket) return NativeBridgeResult(404, QStringLiteral("NotFoundError"), QStringLiteral("Socket is not found."));
    for (int i = 0; i < 10 && !socket->isWritable(); ++i) QThread::msleep(200);
    socket->write(localMessageBytes(data));
    socket->flush();
    socket->waitForBytesWritten(1000);
    return done();
}

}  // namespace bridge
