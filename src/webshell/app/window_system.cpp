#include "app/window_system.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <limits>

#include "native/resource_manager.h"
#include "native/shell_logger.h"

int dpiAtPoint(QPoint const& point) {
    QScreen* nearest = QGuiApplication::screenAt(point);
    if (!nearest) {
        // Nearest by distance to the screen's geometry, like the window system's own rule.
        qint64 best = std::numeric_limits<qint64>::max();
        for (QScreen* screen : QGuiApplication::screens()) {
            QRect const g = screen->geometry();
            qint64 const dx = point.x() < g.left() ? g.left() - point.x() : point.x() > g.right() ? point.x() - g.right() : 0;
            qint64 const dy = point.y() < g.top() ? g.top() - point.y() : point.y() > g.bottom() ? point.y() - g.bottom() : 0;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                nearest = screen;
            }
        }
    }
    int const dpi = nearest ? qRound(nearest->logicalDotsPerInchX() * nearest->devicePixelRatio()) : 0;
    return dpi > 0 ? dpi : 96;
}

bool registerUsbDeviceNotification(QWidget* widget) {
    if (widget) widget->winId();
    return false;
}
void unregisterUsbDeviceNotification() {}
bool registerSessionNotification(QWidget* widget) {
    if (widget) widget->winId();
    return false;
}
void unregisterSessionNotification(QWidget*) {}

void setSystemMenuVisible(QWidget* window, bool visible) {
    if (!window) return;
    Qt::WindowFlags const buttons =
        Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    Qt::WindowFlags flags = window->windowFlags();
    if (visible) flags |= buttons;
    else flags &= ~buttons;
    if (flags == window->windowFlags()) return;
    bool const shown = window->isVisible();
    window->setWindowFlags(flags);
    if (shown) window->show();  // changing flags re-creates and hides the window
}

void disableInputMethod(QWidget* window) {
    if (!window) return;
    window->setAttribute(Qt::WA_InputMethodEnabled, false);
    for (QWidget* child : window->findChildren<QWidget*>()) child->setAttribute(Qt::WA_InputMethodEnabled, false);
}

namespace {
xcb_atom_t atom(xcb_connection_t* connection, char const* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t const value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}
}  // namespace

void setTaskbarVisible(QWidget* window, bool visible) {
    if (!window || window->parentWidget()) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    xcb_window_t const id = xcb_window_t(window->winId());
    xcb_atom_t const state = atom(connection, "_NET_WM_STATE");
    xcb_atom_t const skip = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    if (window->isVisible()) {
        // A mapped window asks the window manager (add 1, remove 0).
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = visible ? 0 : 1;
        message.data.data32[1] = skip;
        message.data.data32[3] = 1;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<char const*>(&message));
    } else if (visible) {
        xcb_delete_property(connection, id, state);
    } else {
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    }
    xcb_flush(connection);
}

QList<TitleBarMenuEntry> titleBarMenuEntries(QVariantList const& items) {
    QList<TitleBarMenuEntry> entries;
    for (int i = 0; i < items.size(); ++i) {
        QVariantMap const item = items.at(i).toMap();
        TitleBarMenuEntry entry;
        entry.commandId = 100 + i;
        entry.separator = item.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        entry.label = item.value(QStringLiteral("label")).toString();
        QVariant const enabled = item.value(QStringLiteral("enabled"));
        entry.enabled = !enabled.isValid() || enabled.toBool();
        QVariant const checked = item.value(QStringLiteral("checked"));
        entry.checkable = checked.isValid() && checked.canConvert<bool>() && !checked.isNull();
        entry.checked = entry.checkable && checked.toBool();
        entries << entry;
    }
    return entries;
}

namespace {
// The model's check states live on the window, keyed by command id.
char const* const kCheckedProperty = "_titleBarMenuChecked";
}

void buildTitleBarMenu(QVariantList const& items, QWidget* window) {
    if (!window) return;
    QVariantMap checked;
    for (TitleBarMenuEntry const& entry : titleBarMenuEntries(items))
        if (!entry.separator && entry.checkable) checked.insert(QString::number(entry.commandId), entry.checked);
    window->setProperty(kCheckedProperty, checked);
}

void handleTitleBarMenuCommand(QVariantList const& items, QWidget* window, int commandId) {
    int const index = commandId - 100;
    if (index < 0 || index >= items.size()) return;
    QVariantMap const item = items.at(index).toMap();
    QString const name = item.value(QStringLiteral("name")).toString();
    QVariantMap data{{QStringLiteral("name"), name}, {QStringLiteral("label"), item.value(QStringLiteral("label"))}};
    QVariant const checkedValue = item.value(QStringLiteral("checked"));
    if (window && checkedValue.isValid() && !checkedValue.isNull() && checkedValue.canConvert<bool>()) {
        QVariantMap states = window->property(kCheckedProperty).toMap();
        QString const key = QString::number(commandId);
        if (states.contains(key)) {
            bool const now = !states.value(key).toBool();
            states.insert(key, now);
            window->setProperty(kCheckedProperty, states);
            data.insert(QStringLiteral("checked"), now);
        }
    }
    WebShellBridgeLogger::instance().logEvent(QStringLiteral("titleBarMenuTriggered"), escapeLogField(name));
    dispatchShellEvent(QStringLiteral("titleBarMenuTriggered"), data);
}

int windowDepth(QWidget const* widget) {
    if (!widget) return 0;
    if (widget->windowModality() == Qt::ApplicationModal) return 10000;
    int depth = 0;
    for (QWidget const* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) ++depth;
    return depth;
}

QVariantMap platformDescription() { return QVariantMap{{QStringLiteral("type"), QStringLiteral("Linux")}}; }

bool applySystemUISettings(QVariantMap const&) { return true; }
