#include "native/view_control.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "app/application.h"
#include "app/view.h"
#include "graphics2d/graphics2d_view.h"
#include "app/window_system.h"
#include "bridge/webshell_bridge.h"

namespace {

constexpr int kMaxWidgetSize = 16777215;

bool converts(QVariantMap const& options, char const* key, QMetaType::Type type) {
    auto it = options.constFind(QLatin1String(key));
    return it != options.constEnd() && it->canConvert(QMetaType(type));
}
bool boolOf(QVariantMap const& options, char const* key) { return options.value(QLatin1String(key)).toBool(); }
bool has(QVariantMap const& options, char const* key) { return options.contains(QLatin1String(key)); }

void setFlag(Qt::WindowFlags& flags, Qt::WindowFlags bits, bool on) {
    if (on) flags |= bits;
    else flags &= ~bits;
}

// Applies "fixedSize", "minimumSize" or "maximumSize": a map sets the given
// members; false releases the limit; true changes nothing.
template <class SetWidth, class SetHeight, class Release>
void sizeLimit(QVariantMap const& options, char const* key, SetWidth setWidth, SetHeight setHeight, Release release) {
    if (converts(options, key, QMetaType::QVariantMap)) {
        QVariantMap const size = options.value(QLatin1String(key)).toMap();
        if (converts(size, "width", QMetaType::Int)) setWidth(size.value(QStringLiteral("width")).toInt());
        if (converts(size, "height", QMetaType::Int)) setHeight(size.value(QStringLiteral("height")).toInt());
    } else if (converts(options, key, QMetaType::Bool) && !boolOf(options, key)) {
        release();
    }
}

QString viewName(QWidget const* widget) {
    if (auto const* view = qobject_cast<WebShellBridgeView const*>(widget)) return view->windowName();
    if (auto const* view = qobject_cast<Graphics2DView const*>(widget)) return view->name();
    return QString();
}
bool isNamedView(QWidget const* widget) {
    return qobject_cast<WebShellBridgeView const*>(widget) != nullptr || qobject_cast<Graphics2DView const*>(widget) != nullptr;
}

bool isAncestorOrSelf(QWidget const* candidate, QWidget const* window) {
    for (QWidget const* w = candidate; w; w = w->parentWidget())
        if (w == window) return true;
    return false;
}

}  // namespace

QPoint pointFromMap(QVariant const& value, QPoint const& fallback) {
    if (!value.canConvert<QVariantMap>()) return fallback;
    QVariantMap const map = value.toMap();
    QPoint point = fallback;
    if (map.contains(QStringLiteral("x"))) point.setX(map.value(QStringLiteral("x")).toInt());
    if (map.contains(QStringLiteral("y"))) point.setY(map.value(QStringLiteral("y")).toInt());
    return point;
}

QSize sizeFromMap(QVariant const& value, QSize const& fallback) {
    if (!value.canConvert<QVariantMap>()) return fallback;
    QVariantMap const map = value.toMap();
    QSize size = fallback;
    if (map.contains(QStringLiteral("width"))) size.setWidth(map.value(QStringLiteral("width")).toInt());
    if (map.contains(QStringLiteral("height"))) size.setHeight(map.value(QStringLiteral("height")).toInt());
    return size;
}

QVariant sizeToMap(QSize const& size) {
    return QVariantMap{{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}};
}
QVariant pointToMap(QPoint const& point) {
    return QVariantMap{{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}};
}

QString resolveHtmlPath(QString const& directory, QString const& relativePath) {
    QString const separator = QDir::separator();
    QString path = directory.endsWith(separator) ? directory : directory + separator;
    QString rest = relativePath;
    if (rest.startsWith(separator) || rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
    return path + rest;
}

void CommonViewControl::apply(QWidget* window, QVariantMap const& options) {
    if (!window) return;
    // 1-3: close prevention, title, drops.
    if (converts(options, "preventCloseEvent", QMetaType::Bool))
    {
        if (auto* view = qobject_cast<WebShellBridgeView*>(window)) view->setPreventCloseEvent(boolOf(options, "preventCloseEvent"));
        if (auto* view = qobject_cast<Graphics2DView*>(window)) view->setPreventCloseEvent(boolOf(options, "preventCloseEvent"));
    }
    if (converts(options, "title", QMetaType::QString)) window->setWindowTitle(options.value(QStringLiteral("title")).toString());
    if (converts(options, "droppable", QMetaType::Bool)) window->setAcceptDrops(boolOf(options, "droppable"));
    if (converts(options, "acceptDrop", QMetaType::Bool)) window->setAcceptDrops(boolOf(options, "acceptDrop"));

    // 4-7: size limits, after recording the flags and geometry they start from.
    Qt::WindowFlags const f0 = window->windowFlags();
    QRect const g0 = window->geometry();
    sizeLimit(options, "fixedSize", [window](int w) { window->setFixedWidth(w); },
              [window](int h) { window->setFixedHeight(h); },
              [window] {
                  window->setMinimumSize(1, 1);
                  window->setMaximumSize(kMaxWidgetSize, kMaxWidgetSize);
              });
    sizeLimit(options, "minimumSize", [window](int w) { window->setMinimumWidth(w); },
              [window](int h) { window->setMinimumHeight(h); }, [window] { window->setMinimumSize(1, 1); });
    sizeLimit(options, "maximumSize", [window](int w) { window->setMaximumWidth(w); },
              [window](int h) { window->setMaximumHeight(h); },
              [window] { window->setMaximumSize(kMaxWidgetSize, kMaxWidgetSize); });

    // 8: the new flags.
    Qt::WindowFlags flags = f0;
    if (converts(options, "frameless", QMetaType::Bool))
        setFlag(flags, Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint, boolOf(options, "frameless"));
    if (converts(options, "stayOnTop", QMetaType::Bool))
        setFlag(flags, Qt::WindowStaysOnTopHint, boolOf(options, "stayOnTop"));
    struct Button { char const* key; Qt::WindowType hint; };
    for (Button const& b : {Button{"minimizeButton", Qt::WindowMinimizeButtonHint},
                            Button{"maximizeButton", Qt::WindowMaximizeButtonHint},
                            Button{"closeButton", Qt::WindowCloseButtonHint}}) {
        if (!converts(options, b.key, QMetaType::Bool)) continue;
        flags |= Qt::CustomizeWindowHint;
        setFlag(flags, b.hint, boolOf(options, b.key));
    }
    if (has(options, "windowType")) {
        QString const type = options.value(QStringLiteral("windowType")).toString();
        if (type == QLatin1String("tool")) flags |= Qt::Tool;
        else if (type == QLatin1String("popup")) flags |= Qt::Popup;
        else if (type == QLatin1String("dialog")) flags |= Qt::Dialog;
    }
    if (converts(options, "ignoreFocus", QMetaType::Bool))
        setFlag(flags, Qt::WindowDoesNotAcceptFocus, boolOf(options, "ignoreFocus"));
    setFlag(flags, Qt::MSWindowsFixedSizeDialogHint, window->maximumSize() == window->minimumSize());

    // 9: modality; a named owner wins over "modal".
    if (converts(options, "modal", QMetaType::Bool))
        window->setWindowModality(boolOf(options, "modal") ? Qt::ApplicationModal : Qt::NonModal);
    if (has(options, "windowModal")) {
        QString const ownerName = options.value(QStringLiteral("windowModal")).toString();
        QWidget* owner = nullptr;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (isNamedView(widget) && viewName(widget) == ownerName) {
                owner = widget;
                break;
            }
        }
        // A window never becomes its own ancestor: such an owner counts as none.
        if (owner && !isAncestorOrSelf(owner, window)) {
            window->setParent(owner, flags);
            window->setWindowModality(Qt::WindowModal);
        } else {
            window->setParent(nullptr);
            window->setWindowModality(Qt::NonModal);
        }
    }

    // 10-13.
    if (boolOf(options, "transparent")) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        flags |= Qt::NoDropShadowWindowHint;
    }
    if (flags != f0) window->setWindowFlags(flags);
    if (boolOf(options, "disableIME")) disableInputMethod(window);
    if (!window->parentWidget() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        if (auto* app = qobject_cast<WebShellBridgeApplication*>(QCoreApplication::instance()))
            if (app->mainWindow() && app->mainWindow() != window) window->setParent(app->mainWindow(), window->windowFlags());
    }

    // 14-15: show.
    bool hidden = false;
    if (boolOf(options, "fullScreen") || window->isFullScreen()) {
        window->move(pointFromMap(options.value(QStringLiteral("position")), g0.topLeft()));
        window->resize(sizeFromMap(options.value(QStringLiteral("size")), g0.size()));
        window->showFullScreen();
    } else if (boolOf(options, "hide")) {
        window->hide();
        hidden = true;
    } else {
        QVariant const sizeValue = options.value(QStringLiteral("size"));
        QSize const size = sizeValue.canConvert<QVariantMap>() ? sizeFromMap(sizeValue, g0.size())
                           : isNew                            ? QSize(640, 480)
                                                              : g0.size();
        QVariant const positionValue = options.value(QStringLiteral("position"));
        QPoint position = g0.topLeft();
        if (positionValue.canConvert<QVariantMap>()) {
            position = pointFromMap(positionValue, g0.topLeft());
        } else if (isNew) {
            position = QPoint(0, 0);
            if (QScreen* screen = QGuiApplication::screenAt(QPoint(0, 0))) {
                QRect const a = screen->availableGeometry();
                position = QPoint(a.x() + (a.width() - size.width()) / 2,
                                  a.y() + int((a.height() - size.height()) / 2.1));
            }
        }
        QRect const target(position, size);
        if (target != window->geometry()) window->setGeometry(target);
        window->show();
    }

    // 16-18.
    if (converts(options, "noTaskbar", QMetaType::Bool)) setTaskbarVisible(window, !boolOf(options, "noTaskbar"));
    if (converts(options, "titleBarButtonsVisible", QMetaType::Bool))
        setSystemMenuVisible(window, boolOf(options, "titleBarButtonsVisible"));
    if (converts(options, "icon", QMetaType::QString)) {
        QString const folder = WebShellBridge::instance()->applicationHTMLDirectory();
        window->setWindowIcon(QIcon(resolveHtmlPath(folder, options.value(QStringLiteral("icon")).toString())));
    }

    // 19-21.
    finishApply(window, options, g0);
    if (!hidden && (!has(options, "raise") || boolOf(options, "raise"))) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
    }
    if (boolOf(options, "minimize")) window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void CommonViewControl::finishApply(QWidget*, QVariantMap const&, QRect const&) {}

void BridgeViewControl::finishApply(QWidget* window, QVariantMap const&, QRect const& previousGeometry) {
    auto* view = qobject_cast<WebShellBridgeView*>(window);
    if (!view) return;
    Qt::WindowFlags const flags = view->windowFlags();
    if (isNew && !view->windowIcon().isNull() && !view->isFullScreen() && flags.testFlag(Qt::WindowCloseButtonHint) &&
        !flags.testFlag(Qt::WindowMaximizeButtonHint)) {
        // Nudges the frame so the window manager lays out the icon's title bar.
        bool const fixed = view->maximumSize() == view->minimumSize();
        for (int delta : {1, -1}) {
            if (fixed) view->setFixedHeight(view->height() + delta);
            else view->resize(view->width(), view->height() + delta);
        }
    }
    QRect const g1 = view->geometry();
    QPointer<WebShellBridgeView> guarded(view);
    QTimer::singleShot(0, [guarded, g1, previousGeometry]() {
        if (!guarded) return;
        if (g1.topLeft() != previousGeometry.topLeft() && !guarded->isFullScreen()) guarded->forceUpdateLayout();
        // Qt sizes windows in device-independent pixels and scales them for
        // the screen itself (the screen's device pixel ratio), so the native
        // size already is the logical size times the monitor's scale; a
        // further native resize would scale twice on this window system.
    });
}

QVariantMap CommonViewControl::describe(QWidget* window) const {
    QVariantMap map;
    if (!window) return map;
    if (isNamedView(window)) map.insert(QStringLiteral("name"), viewName(window));
    Qt::WindowFlags const flags = window->windowFlags();
    QRect const g = window->geometry();
    map.insert(QStringLiteral("title"), window->windowTitle());
    map.insert(QStringLiteral("position"), pointToMap(g.topLeft()));
    map.insert(QStringLiteral("size"), sizeToMap(g.size()));
    map.insert(QStringLiteral("minimumSize"), sizeToMap(window->minimumSize()));
    map.insert(QStringLiteral("maximumSize"), sizeToMap(window->maximumSize()));
    map.insert(QStringLiteral("stayOnTop"), flags.testFlag(Qt::WindowStaysOnTopHint));
    map.insert(QStringLiteral("minimizeButton"), flags.testFlag(Qt::WindowMinimizeButtonHint));
    map.insert(QStringLiteral("maximizeButton"), flags.testFlag(Qt::WindowMaximizeButtonHint));
    map.insert(QStringLiteral("closeButton"), flags.testFlag(Qt::WindowCloseButtonHint));
    map.insert(QStringLiteral("frameless"), flags.testFlag(Qt::FramelessWindowHint));
    map.insert(QStringLiteral("fullScreen"), window->isFullScreen());
    map.insert(QStringLiteral("modal"), window->windowModality() != Qt::NonModal);
    map.insert(QStringLiteral("minimized"), window->isMinimized());
    map.insert(QStringLiteral("maximized"), window->isMaximized());
    map.insert(QStringLiteral("hidden"), window->isHidden());
    map.insert(QStringLiteral("acceptDrop"), window->acceptDrops());
    map.insert(QStringLiteral("isActive"), window->isActiveWindow());
    if (isNamedView(window->parentWidget())) map.insert(QStringLiteral("windowModal"), viewName(window->parentWidget()));
    return map;
}
