#include "app/view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include "app/application.h"
#include "bridge/webshell_bridge.h"
#include "native/resource_manager.h"
#include "native/shell_logger.h"

bool isPackageUrl(QUrl const& url, QString const& htmlFolder) {
    if (!url.isLocalFile() || htmlFolder.isEmpty()) return false;
    QString const root = QFileInfo(htmlFolder).canonicalFilePath();
    if (root.isEmpty()) return false;
    QFileInfo const file(url.toLocalFile());
    // A file that does not exist yet is judged by its folder.
    QString path = file.canonicalFilePath();
    if (path.isEmpty()) path = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (path.isEmpty()) return false;
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

int parseConsoleLevel(QString const& message, int* prefixLength) {
    static struct { char const* prefix; int level; } const kPrefixes[] = {
        {"[DEBUG]", 2}, {"[TRACE]", 1}, {"[INFO]", 3}, {"[WARN]", 4}, {"[ERROR]", 5}, {"[FATAL]", 6}, {"[CORE]", 0}};
    if (prefixLength) *prefixLength = 0;
    if (!message.startsWith(QLatin1Char('['))) return -1;
    for (auto const& p : kPrefixes) {
        if (message.startsWith(QLatin1String(p.prefix))) {
            if (prefixLength) *prefixLength = int(strlen(p.prefix));
            return p.level;
        }
    }
    return -1;
}

QString WebShellBridgeViewInfo::windowName() const { return view_ ? view_->windowName() : QString(); }

WebShellBridgePage::WebShellBridgePage(QWebEngineProfile* profile, WebShellBridgeView* view)
    : QWebEnginePage(profile, view), view_(view) {}

void WebShellBridgePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, QString const& message,
                                                  int lineNumber, QString const& sourceID) {
    QVariantMap data{{QStringLiteral("level"), int(level)},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("lineNumber"), lineNumber},
                     {QStringLiteral("sourceID"), sourceID}};
    if (view_) {
        data.insert(QStringLiteral("window"), view_->windowName());
        int prefix = 0;
        int logLevel = parseConsoleLevel(message, &prefix);
        if (logLevel < 0)
            logLevel = level == WarningMessageLevel ? kLogWarn : level == ErrorMessageLevel ? kLogError : kLogInfo;
        WebShellBridgeLogger::instance().logConsoleMessage(uint32_t(logLevel), message.mid(prefix), lineNumber,
                                                           sourceID, view_->windowName());
    }
    dispatchShellEvent(QStringLiteral("_javaScriptConsoleLog"), data);
}

bool WebShellBridgePage::acceptNavigationRequest(QUrl const& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && view_) {
        // Decided before the new document exists, so no script of another
        // origin ever runs with the channel attached.
        bool const shellContent = expectShellContent_ && url.scheme() == QLatin1String("data");
        expectShellContent_ = false;
        if (!shellContent) view_->leaveShellContent();
        view_->attachChannelFor(url, shellContent);
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

WebShellBridgeView::WebShellBridgeView(QWidget* parent)
    : QWebEngineView(parent), windowInfo_(new WebShellBridgeViewInfo(this)), channel_(new QWebChannel(nullptr)) {
    setAcceptDrops(false);
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    if (auto* app = qobject_cast<WebShellBridgeApplication*>(QCoreApplication::instance()))
        if (app->profile()) profile = app->profile();
    page_ = new WebShellBridgePage(profile, this);
    static char const* const kAgentTagged = "_webshellAgent";
    if (!profile->property(kAgentTagged).toBool()) {
        profile->setHttpUserAgent(profile->httpUserAgent() + QStringLiteral(" Brioche/1.0.0"));
        profile->setProperty(kAgentTagged, true);
    }
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    channel_->setBlockUpdates(true);
    channel_->registerObject(QStringLiteral("bridge"), WebShellBridge::instance());
    channel_->registerObject(QStringLiteral("windowInfo"), windowInfo_);
    connect(this, &QWebEngineView::loadFinished, this, &WebShellBridgeView::registerWebShellBridge);
    connect(this, &QWebEngineView::renderProcessTerminated, ResourceManager::instance(),
            &ResourceManager::onProcessTerminated);
    connect(page_, &QWebEnginePage::lifecycleStateChanged, this, &WebShellBridgeView::onLifecycleStateChanged);
    connect(this, &QWebEngineView::printFinished, this, &WebShellBridgeView::onPrintFinished);
    connect(page_, &QWebEnginePage::urlChanged, this, [this](QUrl const& url) {
        // Belt and braces for navigations that skip acceptNavigationRequest
        // (history, same-document changes): the channel follows the URL shown.
        attachChannelFor(url, false);
    });
    setPage(page_);
}

WebShellBridgeView::~WebShellBridgeView() {
    if (page_) page_->setWebChannel(nullptr);
    channel_->deleteLater();
    delete windowInfo_;
    windowInfo_ = nullptr;
}

void WebShellBridgeView::setPageBackgroundColor(QColor const& color) { page_->setBackgroundColor(color); }

void WebShellBridgeView::setShellContent(QString const& html, QUrl const& baseUrl) {
    page_->expectShellContent();
    shellContentShown_ = true;
    setHtml(html, baseUrl);
}

void WebShellBridgeView::attachChannelFor(QUrl const& url, bool shellContent) {
    if (shellContent) shellContentShown_ = true;
    bool const trusted = shellContent || isPackageUrl(url, WebShellBridge::instance()->applicationHTMLDirectory()) ||
                         (url.scheme() == QLatin1String("data") && shellContentShown_);
    if (trusted == channelAttached_) return;
    channelAttached_ = trusted;
    page_->setWebChannel(trusted ? channel_ : nullptr, QWebEngineScript::MainWorld);
}

void WebShellBridgeView::leaveShellContent() { shellContentShown_ = false; }

void WebShellBridgeView::registerWebShellBridge() {
    attachChannelFor(page_->url(), false);
    page_->runJavaScript(
        QStringLiteral("document.addEventListener('wheel', (e) => e.ctrlKey && e.preventDefault(), { passive: false });"),
        QWebEngineScript::ApplicationWorld);
}

void WebShellBridgeView::forceUpdateLayout() {
    QSize const size = this->size();
    QSize const maximum = maximumSize();
    bool const raised = maximum.height() < size.height() + 1;
    if (raised) setMaximumSize(maximum.width(), maximum.height() + 1);
    resize(size.width(), size.height() + 1);
    QTimer::singleShot(0, this, [this, size, maximum, raised]() {
        // A window-manager notification sent before the nudge can put the
        // cached size back meanwhile; resize(size) would then send nothing and
        // the nudge, still on its way, would stay as the window's size. Going
        // through the nudged size again makes the restoring request the last.
        if (this->size() == size) resize(size.width(), size.height() + 1);
        resize(size);
        if (raised) setMaximumSize(maximum);
        updateGeometry();
    });
}

void WebShellBridgeView::moveToZero() { move(0, 0); }

void WebShellBridgeView::onPrintFinished(bool success) {
    QVariantMap data{{QStringLiteral("name"), name_}};
    WebShellBridgeLogger const& logger = WebShellBridgeLogger::instance();
    if (success) {
        logger.logEvent(QStringLiteral("finishPrint"), QStringLiteral("Print page.\twindow:") + escapeLogField(name_));
    } else {
        data.insert(QStringLiteral("error"), QStringLiteral("PrintError"));
        logger.logEvent(kLogError, QStringLiteral("finishPrint"),
                        QStringLiteral("Failed to print page.\twindow:") + escapeLogField(name_));
    }
    WebShellBridge::instance()->raiseEvent(QStringLiteral("finishPrint"), data);
    ResourceManager::instance()->finishPrinting();
}

void WebShellBridgeView::onLifecycleStateChanged(QWebEnginePage::LifecycleState state) {
    static char const* const kNames[] = {"active", "frozen", "discarded"};
    int const index = int(state);
    QString const text = index >= 0 && index < 3 ? QString::fromLatin1(kNames[index]) : QStringLiteral("unknown");
    WebShellBridgeLogger::instance().logEvent(kLogDebug, QStringLiteral("lifecycleStateChanged"),
                                              escapeLogField(name_) + QStringLiteral(" page lifecycle state changed to ") + text);
    if (state == QWebEnginePage::LifecycleState::Frozen) page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

bool WebShellBridgeView::event(QEvent* event) {
    if (event->type() == QEvent::NonClientAreaMouseButtonRelease)
        dispatchShellEvent(QStringLiteral("windowTitleBarMouseReleased"), {{QStringLiteral("name"), name_}});
    else if (event->type() == QEvent::WindowActivate)
        dispatchShellEvent(QStringLiteral("windowActivated"), {{QStringLiteral("name"), name_}});
    return QWebEngineView::event(event);
}

void WebShellBridgeView::closeEvent(QCloseEvent* event) {
    QVariantMap data{{QStringLiteral("name"), name_}, {QStringLiteral("prevented"), preventClose_}};
    if (!closeData_.isNull() && closeData_.isValid()) data.insert(QStringLiteral("data"), closeData_);
    if (preventClose_)
        WebShellBridgeLogger::instance().logEvent(QStringLiteral("windowClosed"),
                                                  QStringLiteral("Prevent close event.\twindow:") + escapeLogField(name_));
    dispatchShellEvent(QStringLiteral("windowClosed"), data);
    closeData_ = QVariant();
    if (preventClose_) {
        event->ignore();
        return;
    }
    QWebEngineView::closeEvent(event);
    emit closed();
}

void WebShellBridgeView::dropEvent(QDropEvent* event) {
    QPoint const at = event->position().toPoint();
    if (!(at.x() > 0 && at.x() < width() && at.y() > 0 && at.y() < height())) {
        event->ignore();
        return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget->isVisible() && widget->windowModality() != Qt::NonModal) {
            event->ignore();
            return;
        }
    }
    QWebEngineView::dropEvent(event);
    if (event->mimeData() && event->mimeData()->hasUrls()) {
        QStringList paths;
        for (QUrl const& url : event->mimeData()->urls())
            if (url.isLocalFile()) paths << url.toLocalFile();
        dispatchShellEvent(QStringLiteral("dataDropped"), {{QStringLiteral("name"), name_}, {QStringLiteral("paths"), paths}});
        WebShellBridgeLogger::instance().logEvent(QStringLiteral("dataDropped"),
                                                  QStringLiteral("Data dropped.\twindow:") + escapeLogField(name_));
    }
}
