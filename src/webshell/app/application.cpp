/*
 * Starts a web-page application from a JSON package file, keeps it to one running instance where
 * the package asks for that, and takes it down again. initialize() stores the folders and
 * loadPackage() reads the settings, names the application, creates the web profile, settles the
 * instance question over a local socket and sets a timer that opens the main page. The first
 * instance listens; a later launch sends it its arguments and ends. Each accepted connection has
 * an entry in both localSockets_ and framers_, which have to be kept in step, and its messages
 * reach the page as shell events. On quitting, slots tied to aboutToQuit close the server and
 * write the last log line.
 */
#include "app/application.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLocale>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWebEngineProfile>

#include "app/view.h"
#include "graphics2d/graphics2d_view.h"
#include "app/window_system.h"
#include "bridge/variant_text.h"
#include "bridge/webshell_bridge.h"
#include "native/resource_manager.h"
#include "native/shell_logger.h"

// Loads the libraries in their given order and the module loader after them, so the main script
// can count on them. With libs a.js, requirejs r.js and main app, the last script element gets
// src="r.js" data-main="app". If main or requirejs is missing, only the libraries are loaded.
QString bootstrapPage(PageBootstrap const& page) {
    QString const open = QStringLiteral("<script type=\"text/javascript\" src=\"");
    QString const close = QStringLiteral("\"></script>");
    QString html = QStringLiteral("<!DOCTYPE html><html><head><title>") + page.title + QStringLiteral("</title>");
    for (QString const& lib : page.libs) html += open + lib + close;
    // The opening piece leaves its quote open and the closing piece ends it, which is why
    // data-main can be slipped in between.
    if (!page.main.isEmpty() && !page.requirejs.isEmpty())
        html += open + page.requirejs + QStringLiteral("\" data-main=\"") + page.main + close;
    return html + QStringLiteral("</head></html>");
}

// Installs Qt's own translations for the system language if they are found; otherwise its built-in
// texts stay.
WebShellBridgeApplication::WebShellBridgeApplication(int& argc, char** argv) : QApplication(argc, argv) {
    if (translator_.load(QStringLiteral("qtbase_") + QLocale::system().name(),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&translator_);
    // Slots run in the order they were connected, so the bridge hears of the quit before the
    // resources are released. The server's closing and the end line are connected later and follow
    // these.
    connect(this, &QCoreApplication::aboutToQuit, WebShellBridge::instance(), &WebShellBridge::quitApplication);
    connect(this, &QCoreApplication::aboutToQuit, ResourceManager::instance(), &ResourceManager::release);
    connect(this, &QGuiApplication::lastWindowClosed, this, &WebShellBridgeApplication::allWindowsClosed);
    // The session manager is usable only while the signal is being handled, so commitData has to
    // run directly and not from the queue.
    connect(this, &QGuiApplication::commitDataRequest, this, &WebShellBridgeApplication::commitData,
            Qt::DirectConnection);
}

// Repeats the server shutdown for the case where closeLocalSever() hasn't run; a null localServer_
// shows that it has.
WebShellBridgeApplication::~WebShellBridgeApplication() {
    WebShellBridgeLogger::instance().log(kLogDebug, QStringLiteral("Close local server."));
    if (localServer_) {
        localServer_->close();
        delete localServer_;
        localServer_ = nullptr;
    }
    localSockets_.clear();
    framers_.clear();
    // A web engine page must not outlive its profile, so the view goes before the profile.
    delete mainView_;
    mainView_ = nullptr;
    delete profile_;
    profile_ = nullptr;
    if (mainWindow_) {
        // The notification is given back while the window it was registered for still exists.
        unregisterSessionNotification(mainWindow_);
        delete mainWindow_;
        mainWindow_ = nullptr;
    }
}

// The folders are stored first because loadPackage() reads the HTML folder back from the bridge.
// The result is loadPackage()'s code.
int WebShellBridgeApplication::initialize(QString const& htmlFolder, QString const& searchFolder,
                                          QString const& packageFileName) {
    WebShellBridge* bridge = WebShellBridge::instance();
    bridge->setApplicationHTMLDirectory(htmlFolder);
    bridge->setLibrarySearchPath(searchFolder);
    return loadPackage(packageFileName);
}

namespace {
// Package values: texts may be numbers or booleans; anything else keeps the default.
bool packageText(QJsonValue const& value, QString* out) {
    // A number such as 1.5 becomes the text "1.5". A missing key, null, an array or an object
    // returns false without writing to the output, so callers fill in their default beforehand.
    if (value.isString()) *out = value.toString();
    else if (value.isBool() || value.isDouble()) *out = value.toVariant().toString();
    else return false;
    return true;
}
// A number is true unless it is zero. A text is true unless it is empty, "0" or "false" in any
// case, so "no" counts as true. The return value says whether the key held a usable value, not
// what that value was.
bool packageBool(QJsonValue const& value, bool* out) {
    if (value.isBool() || value.isDouble()) *out = value.toVariant().toBool();
    else if (value.isString()) {
        QString const t = value.toString();
        *out = !(t.isEmpty() || t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    } else return false;
    return true;
}
}  // namespace

// A file that can't be opened or parsed returns before any setting is changed. Later steps depend
// on their order: the application name has to be set before the instance check, since the server
// name is built from it, and the page is scheduled only once this launch is known to go on.
int WebShellBridgeApplication::loadPackage(QString const& packageFileName) {
    WebShellBridge* bridge = WebShellBridge::instance();
    WebShellBridgeLogger const& logger = WebShellBridgeLogger::instance();
    QString const htmlFolder = bridge->applicationHTMLDirectory();
    QFile file(htmlFolder + QDir::separator() + packageFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        logger.log(kLogError, QStringLiteral("err:WebShellBridge\tmsg:package.json is not found."));
        return kPackageNotFound;
    }
    QJsonDocument const document = QJsonDocument::fromJson(file.readAll());
    // A parse error gives a null document, so this one test covers broken JSON as well as a valid
    // file whose top level is an array.
    if (!document.isObject()) {
        logger.log(kLogError, QStringLiteral("err:WebShellBridge\tmsg:Invalid package.json."));
        return kPackageInvalid;
    }
    QJsonObject const package = document.object();

    PageBootstrap page;
    page.htmlFolder = htmlFolder;
    QString name, version = QStringLiteral("1.0.0"), icon;
    // Starts from Qt's current value, and the setter below is called only if the package has a
    // usable one.
    bool quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
    bool allowMultipleLaunch = false, httpCache = false;
    QVariantList notifications;
    packageText(package.value(QLatin1String("name")), &name);
    packageText(package.value(QLatin1String("version")), &version);
    if (packageText(package.value(QLatin1String("icon")), &icon)) {
        // Both the platform's separator and a slash count as an ending, since the two differ on
        // Windows.
        QString const folder = htmlFolder.endsWith(QDir::separator()) || htmlFolder.endsWith(QLatin1Char('/'))
                                   ? htmlFolder : htmlFolder + QDir::separator();
        setWindowIcon(QIcon(folder + icon));
    }
    QJsonValue const scripts = package.value(QLatin1String("scripts"));
    if (scripts.isObject()) {
        QJsonObject const s = scripts.toObject();
        packageText(s.value(QLatin1String("main")), &page.main);
        packageText(s.value(QLatin1String("requirejs")), &page.requirejs);
        QJsonValue const libs = s.value(QLatin1String("libs"));
        // The libraries may be a list or a single value; entries that aren't usable as text are
        // skipped.
        if (libs.isArray()) {
            for (QJsonValue const& lib : libs.toArray()) {
                QString text;
                if (packageText(lib, &text)) page.libs << text;
            }
        } else {
            QString text;
            if (packageText(libs, &text)) page.libs << text;
        }
    }
    if (packageBool(package.value(QLatin1String("quitOnLastWindowClosed")), &quitOnLastWindowClosed))
        setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    packageBool(package.value(QLatin1String("allowMultipleLaunch")), &allowMultipleLaunch);
    packageBool(package.value(QLatin1String("debug")), &debug_);
    if (package.value(QLatin1String("launchNotifications")).isArray())
        notifications = package.value(QLatin1String("launchNotifications")).toArray().toVariantList();
    // The setting goes through the bridge and is read back from there for the profile, so what the
    // bridge already holds applies when the package says nothing.
    if (packageBool(package.value(QLatin1String("httpCacheEnable")), &httpCache)) bridge->setHttpCacheEnabled(httpCache);

    setApplicationName(name);
    setApplicationVersion(version);
    page.title = name;

    // Has no parent, so the destructor deletes it. Storage path and cookie policy are taken over
    // from the default profile, while the cache type follows the bridge.
    profile_ = new QWebEngineProfile(name, nullptr);
    QWebEngineProfile* defaults = QWebEngineProfile::defaultProfile();
    profile_->setPersistentStoragePath(defaults->persistentStoragePath());
    profile_->setPersistentCookiesPolicy(defaults->persistentCookiesPolicy());
    profile_->setHttpCacheType(bridge->httpCacheEnabled() ? QWebEngineProfile::DiskHttpCache
                                                          : QWebEngineProfile::NoCache);

    // An identifier forces the check even where several launches are allowed, because it makes a
    // server name of its own that notifyLaunch() in another instance can reach.
    if (!allowMultipleLaunch || !localServerIdentifier_.isEmpty()) {
        InstanceCheck const check = startSingleInstance();
        if (check == InstanceCheck::HandedOver) {
            logger.log(kLogError, QStringLiteral("err:WebShellBridge\tmsg:") + escapeLogField(localServerName()) +
                                      QStringLiteral(" is already launched."));
            return kAnotherInstance;
        }
        if (check == InstanceCheck::Unreachable) {
            logger.log(kLogError, QStringLiteral("err:WebShellBridge\tmsg:") + escapeLogField(localServerName()) +
                                      QStringLiteral(" is already launched but could not be told of this launch."));
            return kInstanceUnreachable;
        }
        // Reached only by the first instance under its name, so a launch that was handed over
        // notifies nobody else.
        if (!notifications.isEmpty()) notifyLaunch(notifications);
    }
    logger.log(kLogInfo, escapeLogField(name) + QStringLiteral(" v") + escapeLogField(version) + QStringLiteral(" begin."));
    // Connected after the server's closing, so the end line comes later in the log than that step.
    connect(this, &QCoreApplication::aboutToQuit, this, &WebShellBridgeApplication::logQuitEvent);
    // The page is captured by value because the local is gone when the timer fires. Nothing is
    // shown until the event loop runs, and the timer is dropped if this object is destroyed first.
    QTimer::singleShot(100, this, [this, page]() { showMainPage(page); });
    return kPackageLoaded;
}

// The window is frameless, fully transparent and ignores the mouse; the device and session
// notifications are registered on it. A second call reuses window and view and only sets the
// content again.
void WebShellBridgeApplication::showMainPage(PageBootstrap const& page) {
    if (!mainWindow_) {
        mainWindow_ = new QMainWindow(nullptr, Qt::WindowFlags());
        mainWindow_->setAttribute(Qt::WA_NoSystemBackground);
        mainWindow_->setAttribute(Qt::WA_TranslucentBackground);
        mainWindow_->setAttribute(Qt::WA_TransparentForMouseEvents);
        mainWindow_->setWindowFlags(Qt::FramelessWindowHint);
        mainWindow_->setWindowOpacity(0);
        registerUsbDeviceNotification(mainWindow_);
        registerSessionNotification(mainWindow_);
    }
    if (!mainView_) {
        mainView_ = new WebShellBridgeView(mainWindow_);
        mainView_->setWindowName(QStringLiteral("ApplicationMain"));
        // While this is set, the view refuses to close; commitData() has to clear it before
        // closing the view.
        mainView_->setPreventCloseEvent(true);
    }
    QString folder = page.htmlFolder;
    // Relative addresses resolve against the part up to the last slash. With /srv/html as the
    // base, lib/a.js would be looked up as /srv/lib/a.js; with the slash added it becomes
    // /srv/html/lib/a.js.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    mainView_->setShellContent(bootstrapPage(page), QUrl::fromLocalFile(folder));
}

// Passes the event on to the page, which can then act on it when quitOnLastWindowClosed is off.
void WebShellBridgeApplication::allWindowsClosed() {
    WebShellBridgeLogger::instance().logEvent(QStringLiteral("allWindowsClosed"), QStringLiteral("All windows closed"));
    dispatchShellEvent(QStringLiteral("allWindowsClosed"));
}

void WebShellBridgeApplication::logQuitEvent() {
    WebShellBridgeLogger const& logger = WebShellBridgeLogger::instance();
    logger.log(kLogInfo, escapeLogField(applicationName()) + QStringLiteral(" v") + escapeLogField(applicationVersion()) +
                             QStringLiteral(" end."));
    // Comes after the end line so that the line is covered too.
    logger.sync();
}

// quitting_ is set before the windows are closed, since commitData() lets views that prevent
// closing pass once it is true. quit() only asks the event loop to end, so control returns to the
// caller.
void WebShellBridgeApplication::forceQuit() {
    ResourceManager* resources = ResourceManager::instance();
    if (resources->trayIcon() && QSystemTrayIcon::isSystemTrayAvailable()) resources->trayIcon()->hide();
    quitting_ = true;
    setQuitOnLastWindowClosed(true);
    resources->closeAllWindows();
    QCoreApplication::quit();
}

// Asks every view before closing anything. The first one that prevents closing cancels the end of
// the session and the rest stay open; only when none objects are the windows closed. After
// forceQuit() has set quitting_, no view can object.
void WebShellBridgeApplication::commitData(QSessionManager& manager) {
    WebShellBridgeLogger const& logger = WebShellBridgeLogger::instance();
    logger.log(kLogInfo, QStringLiteral("Session manager wants the application to commit all its data."));
    ResourceManager* resources = ResourceManager::instance();
    for (WebShellBridgeView* view : resources->bridgeViews()) {
        if (view->preventCloseEvent() && !quitting_) {
            logger.log(kLogInfo, QStringLiteral("Application quit canceled because window prevent close event."));
            manager.cancel();
            view->close();  // refused by the view, which tells the page
            return;
        }
    }
    for (QString const& name : resources->graphicsViewNames()) {
        Graphics2DView* view = resources->graphicsView(name);
        if (view->preventCloseEvent() && !quitting_) {
            logger.log(kLogInfo, QStringLiteral("Application quit canceled because window prevent close event."));
            manager.cancel();
            view->close();
            return;
        }
    }
    setQuitOnLastWindowClosed(true);
    resources->closeAllWindows();
    // showMainPage() made this view refuse to close, so the flag has to be cleared before close()
    // is called.
    if (mainView_) {
        mainView_->setPreventCloseEvent(false);
        mainView_->close();
    }
}

// ---- single instance ------------------------------------------------------

QString WebShellBridgeApplication::localServerName() const {
    // With the name Shell and the identifier editor_0 the result is Shell_editor_0. notifyLaunch()
    // puts its target names together in the same way, fallback name included, so the two have to
    // be changed together.
    QString name = applicationName();
    if (name.isEmpty()) name = QStringLiteral("WebShellBridgeApplication");
    if (!localServerIdentifier_.isEmpty()) name += QLatin1Char('_') + localServerIdentifier_;
    return name;
}

namespace {
// Connects to a running instance's socket; null when none answers there.
QLocalSocket* connectToInstance(QString const& name, int timeoutMs) {
    // Has no parent: the caller owns the socket it gets back and has to delete it.
    auto* socket = new QLocalSocket();
    socket->connectToServer(localServerPath(name), QIODevice::ReadWrite);
    if (socket->waitForConnected(timeoutMs)) return socket;
    socket->abort();
    delete socket;
    return nullptr;
}

// Writes one framed message; true only when every byte left this process.
bool writeWhole(QLocalSocket* socket, QByteArray const& message, int tries, int sleepMs, int writeTimeoutMs) {
    // Blocks the calling thread for at most tries times sleepMs: 10 times 300 ms is 3 s for a
    // hand-over, and 10 times 100 ms is 1 s for a notification.
    for (int i = 0; i < tries && !socket->isWritable(); ++i) QThread::msleep(sleepMs);
    if (!socket->isWritable()) return false;
    // The returned count only says that the bytes were accepted into the buffer; the loop below
    // waits until it is empty. The timeout there applies to each wait and not to the whole
    // message.
    if (socket->write(message) != message.size()) return false;
    socket->flush();
    while (socket->bytesToWrite() > 0)
        if (!socket->waitForBytesWritten(writeTimeoutMs)) return false;
    return true;
}
}  // namespace

// Tries to reach a running instance first and becomes the server only if none answers within a
// second. Needs the application name and the identifier to be set already.
WebShellBridgeApplication::InstanceCheck WebShellBridgeApplication::startSingleInstance() {
    QString const name = localServerName();
    if (QLocalSocket* socket = connectToInstance(name, 1000)) {
        // Hand the launch over only to an instance of this same user.
        bool const sameUser = peerIsSameUser(socket->socketDescriptor());
        // The && keeps the arguments from being written to another user's instance. That case and
        // a failed write both give Unreachable, so the launch ends with a code different from a
        // successful hand-over.
        bool const written =
            sameUser && writeWhole(socket, launchMessage(arguments(), QString()), 10, 300, 3000);
        socket->disconnectFromServer();
        delete socket;
        return written ? InstanceCheck::HandedOver : InstanceCheck::Unreachable;
    }
    connect(this, &QCoreApplication::aboutToQuit, this, &WebShellBridgeApplication::closeLocalSever);
    localServer_ = new QLocalServer(nullptr);
    // Has to be set before listen(), which creates the socket with these access rights.
    localServer_->setSocketOptions(QLocalServer::UserAccessOption);
    QString const path = localServerPath(name);
    // On Unix an instance that crashed leaves its socket file behind, and listen() would fail on
    // it. Removal waits until the attempt above got no answer, so that a responding instance keeps
    // its socket.
    QLocalServer::removeServer(path);
    // Connected before listening starts, so that no early connection goes unnoticed.
    connect(localServer_, &QLocalServer::newConnection, this, &WebShellBridgeApplication::newSocketConnectionEstablished);
    // A failure is only logged: the launch goes on as the first instance, without receiving later
    // ones.
    if (!localServer_->listen(path))
        WebShellBridgeLogger::instance().log(kLogError, QStringLiteral("err:WebShellBridge\tmsg:") +
                                                            escapeLogField(localServer_->errorString()));
    return InstanceCheck::First;
}

// Tells other kinds of instances about this launch. For the application Shell, an entry with name
// editor and maxCount 2 tries Shell_editor_0 and Shell_editor_1.
void WebShellBridgeApplication::notifyLaunch(QVariantList const& notifications) {
    QByteArray const message = launchMessage(arguments(), localServerIdentifier_);
    QString base = applicationName();
    if (base.isEmpty()) base = QStringLiteral("WebShellBridgeApplication");
    for (QVariant const& entry : notifications) {
        QVariantMap const target = entry.toMap();
        QString const prefix = base + QLatin1Char('_') + target.value(QStringLiteral("name")).toString();
        bool ok = false;
        uint count = target.value(QStringLiteral("maxCount")).toUInt(&ok);
        // A missing or unreadable count means one instance; a stated 0 stays 0 and contacts none.
        if (!ok) count = 1;
        for (uint k = 0; k < count; ++k) {
            QString const server = prefix + QLatin1Char('_') + QString::number(k);
            QLocalSocket* socket = connectToInstance(server, 200);
            // A gap in the numbering is normal, so the remaining numbers are still tried.
            if (!socket) continue;
            if (peerIsSameUser(socket->socketDescriptor()) && writeWhole(socket, message, 10, 100, 1000))
                WebShellBridgeLogger::instance().log(kLogDebug, QStringLiteral("err:WebShellBridge\tmsg:Notify launch event to ") +
                                                                    escapeLogField(server) + QStringLiteral("."));
            socket->disconnectFromServer();
            delete socket;
        }
    }
}

// Takes all waiting connections in one go. The server pointer is tested again on each round
// because closing the server sets it to null.
void WebShellBridgeApplication::newSocketConnectionEstablished() {
    while (QLocalSocket* socket = localServer_ ? localServer_->nextPendingConnection() : nullptr) {
        if (!peerIsSameUser(socket->socketDescriptor())) {
            WebShellBridgeLogger::instance().log(kLogWarn, QStringLiteral("err:WebShellBridge\tmsg:Local connection of another user refused."));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The id serves as object name, as key in localSockets_ and as the id in the events, so
        // the page can tell connections apart.
        QString const id = QUuid::createUuid().toString(QUuid::WithBraces);
        socket->setObjectName(id);
        connect(socket, &QLocalSocket::disconnected, this, &WebShellBridgeApplication::socketDisconnected);
        connect(socket, &QLocalSocket::readyRead, this, &WebShellBridgeApplication::socketReadyRead);
        localSockets_[id] = socket;
        // Creates an empty framer. Having an entry here is what marks a socket as live for the
        // read handlers.
        framers_[socket];
        WebShellBridgeLogger::instance().logEvent(QStringLiteral("localSocketConnected"), id);
        dispatchShellEvent(QStringLiteral("localSocketConnected"), {{QStringLiteral("id"), id}});
        // Bytes may have arrived before the signals were connected.
        if (socket->bytesAvailable() > 0) {
            // Reading is queued so that it follows the connected event. By then the socket may be
            // deleted, which makes the guard null, or disconnected and awaiting deletion, which
            // the framer lookup catches.
            QPointer<QLocalSocket> guarded(socket);
            QMetaObject::invokeMethod(
                this, [this, guarded]() { if (guarded && framers_.count(guarded)) readFrom(guarded); },
                Qt::QueuedConnection);
        }
    }
}

// Callers check first that the socket has a framer, since the [] lookup would otherwise create
// one. The framer belongs to the connection because a message may be spread over several reads,
// and one read may hold several messages.
void WebShellBridgeApplication::readFrom(QLocalSocket* socket) {
    QString const id = socket->objectName();
    for (QByteArray const& piece : framers_[socket].feed(socket->readAll())) {
        QVariant const message = textToVariant(QString::fromUtf8(piece));
        WebShellBridgeLogger::instance().logEvent(QStringLiteral("localMessageReceived"), id);
        dispatchShellEvent(QStringLiteral("localMessageReceived"),
                           {{QStringLiteral("id"), id}, {QStringLiteral("message"), message}});
    }
}

void WebShellBridgeApplication::socketReadyRead() {
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    // A late signal from a socket that was already dropped is ignored; reading it would bring its
    // framer back.
    if (!socket || !framers_.count(socket)) return;
    readFrom(socket);
}

// Reads the remaining bytes first, so the page gets the last messages before it is told of the
// disconnect.
void WebShellBridgeApplication::socketDisconnected() {
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket) return;
    if (framers_.count(socket)) readFrom(socket);  // whatever arrived with the hang-up
    QString const id = socket->objectName();
    for (auto it = localSockets_.begin(); it != localSockets_.end(); ++it) {
        if (it->second == socket || it->second->objectName() == id) {
            localSockets_.erase(it);
            // The iterator is invalid after the erase, so the loop has to end here.
            break;
        }
    }
    framers_.erase(socket);
    // This runs inside the socket's own signal, so deletion has to wait until control is back in
    // the event loop.
    socket->deleteLater();
    WebShellBridgeLogger::instance().logEvent(QStringLiteral("localSocketDisconnected"), id);
    dispatchShellEvent(QStringLiteral("localSocketDisconnected"), {{QStringLiteral("id"), id}});
}

// Runs on aboutToQuit and leaves localServer_ null, so the destructor doesn't close it a second
// time.
void WebShellBridgeApplication::closeLocalSever() {
    WebShellBridgeLogger::instance().log(kLogDebug, QStringLiteral("Close local server."));
    if (localServer_) {
        localServer_->close();
        delete localServer_;
        localServer_ = nullptr;
    }
    // Accepted sockets are children of the server and are deleted with it, so entries kept here
    // would point at deleted objects.
    localSockets_.clear();
    framers_.clear();
}
