/*
 * Maps names to guarded window pointers, holds the single menu bar, tray icon, file dialog and
 * print job, and turns their signals into log lines and page events. Registering a view enters it
 * in windows_ and in the map of its own kind, and ties its destruction to forgetWindow. A view
 * that closes is unregistered first and deleted later, through the slot for its kind. The slots
 * for menus and closed views find their object through sender(), so they do nothing without a
 * signal behind them. release() empties the registry and lets go of the native objects, but keeps
 * a printer whose view is still alive.
 */
#include "native/resource_manager.h"

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPrinter>
#include <QUuid>

#include <algorithm>

#include <bridgehelper/bridge_helper.h>

#include "app/application.h"
#include "app/view.h"
#include "app/window_system.h"
#include "graphics2d/graphics2d_view.h"
#include "native/shell_logger.h"

// The JSON bytes sit in a local so that the pointer passed on stays valid for the whole call. An
// empty map is sent as "{}", unlike the overload without data, which sends an empty text.
void dispatchShellEvent(QString const& type, QVariantMap const& data) {
    QByteArray const json = QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact);
    BridgeHelperDispatchEvent(type.toUtf8().constData(), json.constData());
}

void dispatchShellEvent(QString const& type) { BridgeHelperDispatchEvent(type.toUtf8().constData(), ""); }

// The static holds a plain pointer, so program exit does not run the destructor; cleanup at
// shutdown needs an explicit release().
ResourceManager* ResourceManager::instance() {
    static ResourceManager* manager = new ResourceManager();
    return manager;
}

ResourceManager::ResourceManager() : QObject(nullptr) {}

ResourceManager::~ResourceManager() { release(); }

// The unique connection keeps a view registered twice, say under two names, from calling
// forgetWindow twice.
void ResourceManager::watchWindow(QWidget* view) {
    connect(view, &QObject::destroyed, this, &ResourceManager::forgetWindow, Qt::UniqueConnection);
}

void ResourceManager::forgetWindow(QObject* view) {
    // The guards may already read null while the object is being destroyed.
    auto sweep = [view](WindowMap& map) {
        // Compares addresses only, since the view is already partly destroyed. erase() returns the
        // next valid iterator, so the loop advances only when it keeps an entry.
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.isNull() || it->second.data() == view) it = map.erase(it);
            else ++it;
        }
    };
    sweep(windows_);
    sweep(bridgeViewMap_);
    sweep(graphicsViewMap_);
}

// Reusing a name replaces the earlier entry but neither closes nor deletes the earlier view.
void ResourceManager::registerBridgeView(QString const& name, WebShellBridgeView* view) {
    windows_[name] = view;
    bridgeViewMap_[name] = view;
    watchWindow(view);
}

// The cast holds because only registerBridgeView fills this map. A null result means an unknown
// name or a view that is gone.
WebShellBridgeView* ResourceManager::bridgeView(QString const& name) const {
    auto it = bridgeViewMap_.find(name);
    return it == bridgeViewMap_.end() ? nullptr : static_cast<WebShellBridgeView*>(it->second.data());
}

QWidget* ResourceManager::window(QString const& name) const {
    // Tested before the map, so a view registered under this name cannot be reached here.
    if (name == QLatin1String("ApplicationMain")) {
        auto* app = qobject_cast<WebShellBridgeApplication*>(QCoreApplication::instance());
        return app ? app->mainWindow() : nullptr;
    }
    auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : it->second.data();
}

QList<WebShellBridgeView*> ResourceManager::bridgeViews() const {
    QList<WebShellBridgeView*> views;
    for (auto const& entry : bridgeViewMap_)
        if (entry.second) views << static_cast<WebShellBridgeView*>(entry.second.data());
    return views;
}

QStringList ResourceManager::bridgeViewNames() const {
    std::vector<std::pair<int, QString>> ordered;
    for (auto const& entry : bridgeViewMap_)
        if (entry.second) ordered.emplace_back(windowDepth(entry.second), entry.first);
    // The map already yields names in ascending order, and a stable sort keeps that order among
    // equal depths: a at depth 2, b and c at depth 1 come out as b, c, a.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    QStringList names;
    for (auto const& entry : ordered) names << entry.second;
    return names;
}

void ResourceManager::registerGraphicsView(QString const& name, Graphics2DView* view) {
    windows_[name] = view;
    graphicsViewMap_[name] = view;
    watchWindow(view);
}

Graphics2DView* ResourceManager::graphicsView(QString const& name) const {
    auto it = graphicsViewMap_.find(name);
    return it == graphicsViewMap_.end() ? nullptr : static_cast<Graphics2DView*>(it->second.data());
}

QStringList ResourceManager::graphicsViewNames() const {
    QStringList names;
    for (auto const& entry : graphicsViewMap_)
        if (entry.second) names << entry.first;
    return names;
}

// Erasing a missing name does nothing, so one call serves both kinds of view.
void ResourceManager::unregisterWindow(QString const& name) {
    windows_.erase(name);
    bridgeViewMap_.erase(name);
    graphicsViewMap_.erase(name);
}

void ResourceManager::graphicsViewClosed() {
    auto* view = qobject_cast<Graphics2DView*>(sender());
    if (!view) return;
    for (auto const& entry : graphicsViewMap_) {
        if (entry.second == view) {
            // The copied name outlives the map entry that unregisterWindow erases. The loop must
            // return afterwards, as its iterator is no longer valid, and deletion is deferred
            // because the view is still emitting the signal.
            unregisterWindow(QString(entry.first));
            view->deleteLater();
            return;
        }
    }
}

void ResourceManager::closeAllWindows() {
    // Browser windows first: one that is window-modal to a 2-D window closes,
    // and tells its page, before its owner goes.
    for (auto const& entry : WindowMap(bridgeViewMap_)) {
        if (!entry.second) continue;
        static_cast<WebShellBridgeView*>(entry.second.data())->setPreventCloseEvent(false);
        entry.second->close();
        if (entry.second) entry.second->deleteLater();
    }
    for (auto const& entry : WindowMap(graphicsViewMap_)) {
        if (!entry.second) continue;
        static_cast<Graphics2DView*>(entry.second.data())->setPreventCloseEvent(false);
        entry.second->close();
        if (entry.second) entry.second->deleteLater();
    }
}

// Looks at registered windows of both kinds, but only at direct children; a modal window one level
// further down does not count.
bool ResourceManager::hasWindowModalChild(QWidget const* owner) const {
    for (auto const& entry : windows_)
        if (entry.second && entry.second != owner && entry.second->windowModality() == Qt::WindowModal &&
            entry.second->parentWidget() == owner)
            return true;
    return false;
}

QString ResourceManager::addImage(QPixmap const& pixmap) {
    QString const id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    images_[id] = pixmap;
    return id;
}

// An unknown id gives a null pixmap, so use hasImage to tell it from a stored pixmap that is
// itself null.
QPixmap ResourceManager::image(QString const& id) const {
    auto it = images_.find(id);
    return it == images_.end() ? QPixmap() : it->second;
}

QStringList ResourceManager::imageIds() const {
    QStringList ids;
    for (auto const& entry : images_) ids << entry.first;
    return ids;
}

// The action's data carries the name reported to the page. "checked" is present only for checkable
// actions and "shortcut" only when one is set, so the page must allow for their absence.
void ResourceManager::menuTriggered(bool checked) {
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
    QVariantMap data{{QStringLiteral("name"), action->data()}, {QStringLiteral("label"), action->text()}};
    if (action->isCheckable()) data.insert(QStringLiteral("checked"), checked);
    if (!action->shortcut().isEmpty())
        data.insert(QStringLiteral("shortcut"), action->shortcut().toString(QKeySequence::PortableText));
    WebShellBridgeLogger::instance().logEvent(QStringLiteral("menuTriggered"), escapeLogField(action->data().toString()));
    dispatchShellEvent(QStringLiteral("menuTriggered"), data);
}

void ResourceManager::trayMessageClicked() {
    WebShellBridgeLogger::instance().logEvent(QStringLiteral("trayMessageClicked"), QStringLiteral("Tray message clicked."));
    dispatchShellEvent(QStringLiteral("trayMessageClicked"));
}

void ResourceManager::trayActivated(QSystemTrayIcon::ActivationReason reason) {
    // Stays in place for any reason not listed below, and the event is still sent.
    QString text = QStringLiteral("unknown");
    switch (reason) {
    case QSystemTrayIcon::Context: text = QStringLiteral("contextMenu"); break;
    case QSystemTrayIcon::DoubleClick: text = QStringLiteral("doubleClick"); break;
    case QSystemTrayIcon::Trigger: text = QStringLiteral("click"); break;
    case QSystemTrayIcon::MiddleClick: text = QStringLiteral("middleClick"); break;
    default: break;
    }
    WebShellBridgeLogger::instance().logEvent(QStringLiteral("trayActivated"), text);
    dispatchShellEvent(QStringLiteral("trayActivated"), {{QStringLiteral("reason"), text}});
}

void ResourceManager::trayMenuAboutToShow() {
    WebShellBridgeLogger::instance().logEvent(QStringLiteral("trayMenuAboutToShow"), QStringLiteral("tray menu about to show."));
    dispatchShellEvent(QStringLiteral("trayMenuAboutToShow"));
}

void ResourceManager::trayMenuAboutToHide() {
    WebShellBridgeLogger::instance().logEvent(QStringLiteral("trayMenuAboutToHide"), QStringLiteral("Tray menu about to hide."));
    dispatchShellEvent(QStringLiteral("trayMenuAboutToHide"));
}

void ResourceManager::bridgeViewClosed() {
    auto* view = qobject_cast<WebShellBridgeView*>(sender());
    if (!view) return;
    for (auto const& entry : bridgeViewMap_) {
        if (entry.second == view) {
            // The copy matters here: unregisterWindow erases from bridgeViewMap_ before
            // graphicsViewMap_, so a reference to this key would dangle at the last erase.
            unregisterWindow(QString(entry.first));
            view->deleteLater();
            return;
        }
    }
}

// Connected by Path::Put. A path is sent even after a cancel if the dialog still has a selection,
// so the page must go by "accepted" and not by the presence of "path".
void ResourceManager::fileDialogFinished(int result) {
    if (!fileDialog_) return;
    QStringList const files = fileDialog_->selectedFiles();
    QString const path = files.isEmpty() ? QString() : files.first();
    QVariantMap data;
    // Tested first because a save dialog has the mode AnyFile, which would otherwise end in the
    // last branch and be reported as "openFile".
    if (fileDialog_->acceptMode() == QFileDialog::AcceptSave) {
        data.insert(QStringLiteral("type"), QStringLiteral("saveFile"));
        if (!path.isEmpty()) data.insert(QStringLiteral("path"), path);
    } else if (fileDialog_->fileMode() == QFileDialog::Directory) {
        data.insert(QStringLiteral("type"), QStringLiteral("directory"));
        if (!path.isEmpty()) data.insert(QStringLiteral("path"), path);
    } else if (fileDialog_->fileMode() == QFileDialog::ExistingFiles) {
        data.insert(QStringLiteral("type"), QStringLiteral("openFiles"));
        if (!path.isEmpty()) data.insert(QStringLiteral("path"), files);
    } else {
        data.insert(QStringLiteral("type"), QStringLiteral("openFile"));
        if (!path.isEmpty()) data.insert(QStringLiteral("path"), path);
    }
    // 1 is QDialog::Accepted.
    bool const accepted = result == 1;
    if (accepted) data.insert(QStringLiteral("selectedFilter"), fileDialog_->selectedNameFilter());
    data.insert(QStringLiteral("accepted"), accepted);
    WebShellBridgeLogger::instance().logEvent(QStringLiteral("pathSelectionFinished"),
                                              accepted ? QStringLiteral("Finished.") : QStringLiteral("Canceled."));
    dispatchShellEvent(QStringLiteral("pathSelectionFinished"), data);
    // Deferred, since the dialog is still emitting finished. Until the pointer is cleared,
    // Path::Put would find this dialog and raise it instead of making a new one.
    fileDialog_->deleteLater();
    fileDialog_ = nullptr;
}

// The numbers follow the order of QWebEnginePage::RenderProcessTerminationStatus, which
// onProcessTerminated casts to int.
QString ResourceManager::terminationText(int status) {
    switch (status) {
    case 0: return QStringLiteral("terminate.");
    case 1: return QStringLiteral("terminate abnormal.");
    case 2: return QStringLiteral("crashed.");
    case 3: return QStringLiteral("killed.");
    default: return QStringLiteral("terminate unknown.");
    }
}

void ResourceManager::onProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
    WebShellBridgeLogger::instance().log(
        status == QWebEnginePage::NormalTerminationStatus ? kLogDebug : kLogFatal,
        QStringLiteral("msg:QtWebEngineProcess ") + terminationText(int(status)) + QStringLiteral("\tcode:") +
            QString::number(exitCode));
}

// Hides the menu so that it is laid out and shown again at the size its current entries need.
// Hiding emits aboutToHide, so slots tied to that signal run as well.
void ResourceManager::adjustMenu() {
    auto* menu = qobject_cast<QMenu*>(sender());
    if (!menu) return;
    menu->hide();
    menu->adjustSize();
    menu->show();
}

QMenuBar* ResourceManager::ensureMenuBar() {
    // The guard turns null if the bar is deleted elsewhere, and the next call then makes a new
    // one.
    if (!menuBar_) menuBar_ = new QMenuBar(nullptr);
    return menuBar_;
}

QSystemTrayIcon* ResourceManager::ensureTrayIcon() {
    if (!trayIcon_) {
        trayIcon_ = new QSystemTrayIcon(nullptr);
        // Connected only on creation; doing it on each call would report every click several
        // times.
        connect(trayIcon_, &QSystemTrayIcon::messageClicked, this, &ResourceManager::trayMessageClicked);
        connect(trayIcon_, &QSystemTrayIcon::activated, this, &ResourceManager::trayActivated);
    }
    return trayIcon_;
}

// Takes ownership of the printer. finishPrinting must come between two jobs, as the pointer is
// simply overwritten.
void ResourceManager::startPrinting(QPrinter* printer, WebShellBridgeView* view) {
    printer_ = printer;
    printingView_ = view;
    // A view that goes away mid-job ends the job with it.
    connect(view, &QObject::destroyed, this, [this, printer]() {
        // The connection outlives the job, so the comparison keeps an earlier job's view from
        // ending a later job when it is destroyed.
        if (printer_ == printer) finishPrinting();
    });
}

// May be called again with no job running, since deleting null does nothing.
void ResourceManager::finishPrinting() {
    delete printer_;
    printer_ = nullptr;
    printingView_ = nullptr;
}

// Pointers are cleared right after deleteLater(), so a later ensure call builds a new object
// instead of returning one about to die. Running it twice does no harm.
void ResourceManager::release() {
    if (menuBar_) menuBar_->deleteLater();
    menuBar_ = nullptr;
    if (trayIcon_) {
        // QSystemTrayIcon does not own its context menu, so the menu needs its own deletion.
        // Hiding the icon removes it at once, while the deferred deletion waits for the event
        // loop.
        if (QMenu* menu = trayIcon_->contextMenu()) menu->deleteLater();
        trayIcon_->hide();
        trayIcon_->deleteLater();
    }
    trayIcon_ = nullptr;
    if (fileDialog_) fileDialog_->deleteLater();
    fileDialog_ = nullptr;
    // The engine still writes to the printer of a running job; the job's end
    // (or its view's destruction) frees it.
    if (printer_ && !printingView_) finishPrinting();
    menuItems = QVariant();
    trayMenuItems = QVariant();
    // Only forgets the views; closing and deleting them is the work of closeAllWindows, which
    // needs these maps and so must run before.
    windows_.clear();
    bridgeViewMap_.clear();
    graphicsViewMap_.clear();
    images_.clear();
}
