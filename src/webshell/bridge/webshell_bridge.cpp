#include "bridge/webshell_bridge.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>

#include <bridgehelper/bridge_helper.h>

#include "app/view.h"
#include "bridge/variant_text.h"
#include "native/native_logics.h"
#include "native/resource_manager.h"
#include "native/shell_logger.h"
#include "app/window_system.h"

extern "C" void BridgeHelperEventObserverCallback(char const* type, char const* data, void* user) {
    if (user) static_cast<BridgeHelperEventObserver*>(user)->onEvent(type, data);
}

void WebShellBridgeEventObserver::onEvent(char const* type, char const* data) {
    // Every native message passes here: decide on the first byte before decoding anything.
    if (!type || type[0] == '_') return;
    QString const name = QString::fromUtf8(type);
    QVariant value = utf8TextToVariant(data);
    QCoreApplication::postEvent(WebShellBridge::instance(), new DispatchEvent(name, std::move(value)));
}

WebShellBridge* WebShellBridge::instance() {
    static WebShellBridge bridge;
    return &bridge;
}

WebShellBridge::WebShellBridge() : QObject(nullptr) { attachApplication(); }

void WebShellBridge::attachApplication() {
    // An earlier application's quit took the shell's resources and the event
    // observer with it; the next application gets them back.
    if (!nativeLogics_) {
        nativeLogics_ = new QtNativeLogics();
        if (!htmlDirectory_.isEmpty()) nativeLogics_->setApplicationHTMLDirectory(htmlDirectory_);
    }
    if (!eventObserver_) {
        eventObserver_ = new WebShellBridgeEventObserver();
        BridgeHelperAddEventCallback(&BridgeHelperEventObserverCallback, eventObserver_);
    }
    if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

WebShellBridge::~WebShellBridge() {
    if (eventObserver_) {
        BridgeHelperRemoveEventCallback(eventObserver_);
        delete eventObserver_;
        eventObserver_ = nullptr;
    }
    delete nativeLogics_;
    nativeLogics_ = nullptr;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    // Libraries still listed are left to the process's end: their release is
    // quitApplication's work, and static destruction order is unknown here.
    std::lock_guard lock(tableMutex_);
    for (auto& entry : libraryTable_) entry.second->abandon();
}

QStringList WebShellBridge::libraries() const {
    std::lock_guard lock(tableMutex_);
    QStringList names;
    for (auto const& entry : libraryTable_) names << entry.first;
    return names;
}

QString WebShellBridge::applicationHTMLDirectory() const {
    return nativeLogics_ ? nativeLogics_->applicationHTMLDirectory() : htmlDirectory_;
}

void WebShellBridge::setApplicationHTMLDirectory(QString const& folder) {
    htmlDirectory_ = folder;
    if (nativeLogics_) nativeLogics_->setApplicationHTMLDirectory(folder);
    emit applicationHTMLDirectoryChanged();
}

QString WebShellBridge::librarySearchPath() const {
    std::lock_guard lock(tableMutex_);
    return librarySearchDir_.path();
}

void WebShellBridge::setLibrarySearchPath(QString const& folder) {
    {
        std::lock_guard lock(tableMutex_);
        librarySearchDir_.setPath(folder);
    }
    emit librarySearchPathChanged();
}

void WebShellBridge::setLocalStoragePath(QString const& folder) {
    localStoragePath_ = folder;
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    profile->setPersistentStoragePath(folder);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
}

void WebShellBridge::raiseEvent(QString const& type, QVariant const& data) { emit onEvent(type, data); }

NativeLibrary::Ptr WebShellBridge::libraryByName(QString const& name) const {
    std::lock_guard lock(tableMutex_);
    auto it = libraryTable_.find(name);
    return it == libraryTable_.end() ? nullptr : it->second;
}

NativeLibrary::Ptr WebShellBridge::loadLibrary(QString const& name, bool registerIt) {
    QDir searchDir;
    {
        std::lock_guard lock(tableMutex_);
        if (libraryTable_.count(name)) return nullptr;
        searchDir = librarySearchDir_;
    }
    NativeLibrary::Ptr library = NativeLibrary::load(name, searchDir);
    if (library && registerIt) {
        {
            std::lock_guard lock(tableMutex_);
            libraryTable_[name] = library;
        }
        emit librariesChanged();
    }
    return library;
}

void WebShellBridge::appendLibraries(QStringList const& libraries) {
    for (QString const& name : libraries) {
        if (name.isEmpty() || libraryByName(name)) continue;
        if (NativeLibrary::Ptr library = loadLibrary(name, false)) {
            std::lock_guard lock(tableMutex_);
            libraryTable_[name] = std::move(library);
        }
    }
    emit librariesChanged();
}

void WebShellBridge::releaseLibraries(std::map<QString, NativeLibrary::Ptr>& table) {
    // Each library goes when its entry goes, unless an asynchronous call still
    // runs in it: then the call's thread lets go of it last.
    for (auto& entry : table) entry.second.reset();
    table.clear();
}

void WebShellBridge::setLibraries(QStringList const& libraries) {
    std::map<QString, NativeLibrary::Ptr> old;
    {
        std::lock_guard lock(tableMutex_);
        old.swap(libraryTable_);
    }
    releaseLibraries(old);
    appendLibraries(libraries);
}

void WebShellBridge::quitApplication() {
    WebShellBridgeLogger::instance().log(kLogDebug, QStringLiteral("Release all bridge libraries."));
    unregisterUsbDeviceNotification();
    std::map<QString, NativeLibrary::Ptr> table;
    {
        std::lock_guard lock(tableMutex_);
        table.swap(libraryTable_);
    }
    // The data store goes first, so the others may still use it while they tear down.
    auto first = table.end();
    for (auto it = table.begin(); it != table.end() && first == table.end(); ++it)
        if (it->first.contains(QLatin1String("libtreacle")) || it->first.contains(QLatin1String("librecordkeeper")))
            first = it;
    if (first != table.end()) {
        first->second.reset();
        table.erase(first);
    }
    releaseLibraries(table);
    if (eventObserver_) {
        BridgeHelperRemoveEventCallback(eventObserver_);
        delete eventObserver_;
        eventObserver_ = nullptr;
    }
    delete nativeLogics_;
    nativeLogics_ = nullptr;
    emit librariesChanged();
}

QVariantMap WebShellBridge::cross(QString const& libraryName, QString const& functionName, QVariantMap const& args) {
    if (libraryName.isEmpty()) {
        auto asMap = [&args](char const* key) { return args.value(QString::fromLatin1(key)).toMap(); };
        QVariant const data = args.value(QStringLiteral("data"), QString());
        QVariantMap result = invokeNativeResource(nativeLogics_, functionName, asMap("settings"), asMap("params"),
                                                  asMap("query"), data);
        result.insert(QStringLiteral("library"), libraryName);
        result.insert(QStringLiteral("function"), functionName);
        return result;
    }
    return crossLibrary(libraryName, functionName, args);
}

QVariantMap WebShellBridge::crossLibrary(QString const& libraryName, QString const& functionName,
                                         QVariantMap const& args) {
    RequestTexts const texts = requestTexts(args);
    NativeLibrary::Ptr library = libraryByName(libraryName);
    if (!library) return makeErrorResult(500, libraryName, functionName, libraryName + QStringLiteral(" is not loaded"));
    using ResourceExport = uint32_t (*)(char const*, char const*, char const*, char const*);
    auto resource = reinterpret_cast<ResourceExport>(library->resolveFunction(functionName));
    if (!resource)
        return makeErrorResult(500, libraryName, functionName,
                               functionName + QStringLiteral(" is not found in ") + libraryName);
    uint32_t id = 0;
    try {
        id = resource(texts.settings.constData(), texts.params.constData(), texts.query.constData(),
                      texts.data.constData());
    } catch (...) {
        // Exports answer their own errors; one that lets an exception escape
        // must not take the page's call, or the shell, with it.
        return makeErrorResult(500, libraryName, functionName,
                               functionName + QStringLiteral(" of ") + libraryName +
                                   QStringLiteral(" failed with an exception"));
    }
    size_t length = 0;
    int32_t const status = BridgeHelperGetResponse(id, nullptr, &length);
    QVariantMap result = makeResult(status, libraryName, functionName);
    if (length != 0) {
        QByteArray buffer(qsizetype(length), '\0');
        BridgeHelperGetResponse(id, buffer.data(), &length);
        result.insert(QStringLiteral("data"), utf8TextToVariant(buffer.constData()));
    }
    return result;
}

QVariantMap WebShellBridge::crossAsync(QString const& libraryName, QString const& functionName,
                                       QVariantMap const& args) {
    QVariant const id = args.value(QStringLiteral("id"));
    int const type = id.metaType().id();
    bool const usable = id.isValid() && !id.isNull() && type != QMetaType::QVariantMap &&
                        type != QMetaType::QVariantList && id.canConvert<QString>();
    if (!usable) return cross(libraryName, functionName, args);
    QString const callId = id.toString();
    if (libraryName.isEmpty()) {
        // The shell's own resources work with widgets: they run on the GUI
        // thread, after this call has answered, like a worker's result would.
        QPointer<WebShellBridge> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, functionName, args, callId]() {
                if (!self) return;
                QVariantMap response = self->cross(QString(), functionName, args);
                response.insert(QStringLiteral("id"), callId);
                emit self->asyncFinished(response);
            },
            Qt::QueuedConnection);
        return makeResult(200, libraryName, functionName);
    }
    auto* thread = new BridgeCrossThread(libraryName, functionName, args, callId);
    connect(thread, &QThread::finished, this, &WebShellBridge::finalizeCrossThread);
    ++runningCalls_;
    thread->start(QThread::InheritPriority);
    return makeResult(200, libraryName, functionName);
}

void BridgeCrossThread::run() {
    // "comType" asks for a COM apartment; there is no COM here, the call runs as it is.
    response = WebShellBridge::instance()->crossLibrary(libraryName, functionName, args);
    response.insert(QStringLiteral("id"), callId);
}

void WebShellBridge::finalizeCrossThread() {
    auto* thread = qobject_cast<QThread*>(sender());
    auto* call = dynamic_cast<BridgeCrossThread*>(thread);
    if (!call) return;
    --runningCalls_;
    emit asyncFinished(call->response);
    call->deleteLater();
}

void WebShellBridge::trigger(QString const& type, QVariantMap const& data) {
    QCoreApplication::postEvent(this, new DispatchEvent(type, data.value(QStringLiteral("detail"))));
}

bool WebShellBridge::event(QEvent* event) {
    bool const handled = QObject::event(event);
    if (event->type() == DispatchEvent::kType) {
        auto* dispatched = static_cast<DispatchEvent*>(event);
        emit onEvent(dispatched->type, dispatched->data);
        if (dispatched->type == QLatin1String("screenChanged")) {
            for (WebShellBridgeView* view : ResourceManager::instance()->bridgeViews()) view->forceUpdateLayout();
        }
    }
    return handled;
}

bool WebShellBridge::nativeEventFilter(QByteArray const& eventType, void* message, qintptr*) {
    // Native listeners watch the window system's own events; the page never sees them.
    if (eventType == "xcb_generic_event_t")
        BridgeHelperDispatchEvent("_native_xcb_generic_event_t", static_cast<char const*>(message));
    return false;
}
