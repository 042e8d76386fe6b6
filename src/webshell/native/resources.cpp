// The shell's small resources: application, URLs, notifications, system
// interface and local sockets, and the table that routes QtNativeLogics'
// invokables to every resource class.
#include "native/resources.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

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

bool isOpenableUrl(QUrl const& url) {
    QString const scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

NativeBridgeResult OpenUrl::Post(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const& data) {
    QUrl const url(data.toMap().value(QStringLiteral("url")).toString(), QUrl::TolerantMode);
    // Files, programs and custom handlers are not the page's to start.
    if (!isOpenableUrl(url) || !QDesktopServices::openUrl(url))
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
