// The application menu bar and the tray icon with its context menu, built
// from the page's JSON lists; choices come back as "menuTriggered".
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

#include "app/application.h"
#include "native/resource_manager.h"
#include "native/resources.h"

namespace bridge {

namespace {

bool given(QVariantMap const& map, char const* key, QMetaType::Type type) {
    auto it = map.constFind(QLatin1String(key));
    return it != map.constEnd() && it->canConvert(QMetaType(type));
}
// Lists and objects convert only to their own kind.
bool isList(QVariant const& v) { return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList; }
bool isObject(QVariant const& v) { return v.typeId() == QMetaType::QVariantMap; }
bool givenText(QVariantMap const& map, char const* key) {
    auto it = map.constFind(QLatin1String(key));
    return it != map.constEnd() && !isList(*it) && !isObject(*it) && it->canConvert<QString>() && !it->isNull();
}

// One builder for both menus; they differ in roles, shortcut form and the
// tray's re-layout on show.
struct MenuStyle {
    bool roles;
    QKeySequence::SequenceFormat shortcutFormat;
    bool adjustOnShow;
};

void fill(QMenu* menu, QVariantList const& items, MenuStyle const& style) {
    ResourceManager* resources = ResourceManager::instance();
    if (style.adjustOnShow) QObject::connect(menu, &QMenu::aboutToShow, resources, &ResourceManager::adjustMenu);
    for (QVariant const& element : items) {
        if (!isObject(element)) continue;
        QVariantMap const item = element.toMap();
        if (givenText(item, "type") && item.value(QStringLiteral("type")).toString() == QLatin1String("separator")) {
            menu->addSeparator();
            continue;
        }
        if (!givenText(item, "label")) continue;
        QString const label = item.value(QStringLiteral("label")).toString();
        bool const enabled = given(item, "enabled", QMetaType::Bool) ? item.value(QStringLiteral("enabled")).toBool() : true;
        if (isList(item.value(QStringLiteral("submenu")))) {
            QMenu* submenu = menu->addMenu(label);
            submenu->setEnabled(enabled);
            fill(submenu, item.value(QStringLiteral("submenu")).toList(), style);
            continue;
        }
        if (!givenText(item, "name")) continue;
        auto* action = new QAction(label, menu);
        if (style.roles) {
            if (givenText(item, "type") && item.value(QStringLiteral("type")).toString() == QLatin1String("quit"))
                action->setMenuRole(QAction::QuitRole);
            else if (menu->title() == QCoreApplication::applicationName())
                action->setMenuRole(QAction::ApplicationSpecificRole);
        }
        menu->addAction(action);
        action->setEnabled(enabled);
        if (given(item, "checked", QMetaType::Bool) && !isList(item.value(QStringLiteral("checked")))) {
            action->setCheckable(true);
            action->setChecked(item.value(QStringLiteral("checked")).toBool());
        }
        if (givenText(item, "shortcut"))
            action->setShortcut(QKeySequence(item.value(QStringLiteral("shortcut")).toString(), style.shortcutFormat));
        if (given(item, "bold", QMetaType::Bool) && !isList(item.value(QStringLiteral("bold")))) {
            QFont font = action->font();
            font.setWeight(item.value(QStringLiteral("bold")).toBool() ? QFont::Bold : QFont::Normal);
            action->setFont(font);
        }
        action->setData(item.value(QStringLiteral("name")).toString());
        QObject::connect(action, &QAction::triggered, resources, &ResourceManager::menuTriggered);
    }
}

WebShellBridgeApplication* shellApplication() {
    return qobject_cast<WebShellBridgeApplication*>(QCoreApplication::instance());
}
NativeBridgeResult noApplication() {
    return NativeBridgeResult(404, QStringLiteral("NotFoundError"), QStringLiteral("Application instance is not found."));
}
NativeBridgeResult noTray() {
    return NativeBridgeResult(404, QStringLiteral("NotFoundError"), QStringLiteral("Tray instance is not found."));
}

}  // namespace

void buildMenuBar(QMenuBar* bar, QVariant const& items) {
    bar->clear();
    if (!isList(items)) return;
    for (QVariant const& element : items.toList()) {
        if (!isObject(element)) continue;
        QVariantMap const top = element.toMap();
        if (!givenText(top, "label") || !isList(top.value(QStringLiteral("submenu")))) continue;
        QMenu* menu = bar->addMenu(top.value(QStringLiteral("label")).toString());
        fill(menu, top.value(QStringLiteral("submenu")).toList(), MenuStyle{true, QKeySequence::NativeText, false});
    }
}

void buildTrayMenu(QMenu* menu, QVariantList const& items) {
    fill(menu, items, MenuStyle{false, QKeySequence::PortableText, true});
}

NativeBridgeResult Menu::Get(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    return NativeBridgeResult::ok(ResourceManager::instance()->menuItems);
}

NativeBridgeResult Menu::Put(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const& data) {
    if (!shellApplication()) return noApplication();
    ResourceManager* resources = ResourceManager::instance();
    QMenuBar* bar = resources->ensureMenuBar();
    resources->menuItems = QVariant();
    buildMenuBar(bar, data);
    if (isList(data)) resources->menuItems = data;
    return NativeBridgeResult::ok(QVariant());
}

NativeBridgeResult Tray::Get(QVariantMap const&, QVariantMap const&, QVariantMap const& query, QVariant const&) {
    if (query.contains(QStringLiteral("supports")))
        return NativeBridgeResult::ok(QSystemTrayIcon::isSystemTrayAvailable());
    ResourceManager* resources = ResourceManager::instance();
    QSystemTrayIcon* icon = resources->trayIcon();
    if (!icon) return noTray();
    return NativeBridgeResult::ok(QVariantMap{
        {QStringLiteral("icon"), icon->objectName()},
        {QStringLiteral("tooltip"), icon->toolTip()},
        {QStringLiteral("isVisible"), icon->isVisible()},
        {QStringLiteral("menu"), resources->trayMenuItems.isValid() ? resources->trayMenuItems : QVariant::fromValue(nullptr)},
    });
}

NativeBridgeResult Tray::Put(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const& data) {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return NativeBridgeResult(405, QStringLiteral("MethodNotAllowedError"), QStringLiteral("Tray is not supported."));
    if (!shellApplication()) return noApplication();
    ResourceManager* resources = ResourceManager::instance();
    QSystemTrayIcon* icon = resources->ensureTrayIcon();
    if (isObject(data)) {
        QVariantMap const options = data.toMap();
        if (givenText(options, "icon")) {
            QString const text = options.value(QStringLiteral("icon")).toString();
            QString const path = text.startsWith(QLatin1Char('/'))
                                     ? text
                                     : owner->applicationHTMLDirectory() + QDir::separator() + text;
            icon->setIcon(QIcon(path));
            icon->setObjectName(text);
        }
        if (givenText(options, "tooltip")) icon->setToolTip(options.value(QStringLiteral("tooltip")).toString());
        if (isList(options.value(QStringLiteral("menu")))) {
            resources->trayMenuItems = QVariant();
            auto* menu = new QMenu();
            buildTrayMenu(menu, options.value(QStringLiteral("menu")).toList());
            QObject::connect(menu, &QMenu::aboutToShow, resources, &ResourceManager::trayMenuAboutToShow);
            QObject::connect(menu, &QMenu::aboutToHide, resources, &ResourceManager::trayMenuAboutToHide);
            QMenu* previous = icon->contextMenu();
            icon->setContextMenu(menu);
            delete previous;
            resources->trayMenuItems = options.value(QStringLiteral("menu"));
        }
    }
    icon->show();
    return NativeBridgeResult::ok(QVariant());
}

NativeBridgeResult Tray::Post(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const& data) {
    if (!QSystemTrayIcon::supportsMessages())
        return NativeBridgeResult(405, QStringLiteral("MethodNotAllowedError"), QStringLiteral("Tray message is not supported."));
    if (!shellApplication()) return noApplication();
    QSystemTrayIcon* icon = ResourceManager::instance()->trayIcon();
    if (!icon) return noTray();
    if (!isObject(data))
        return NativeBridgeResult(400, QStringLiteral("BadRequestError"), QStringLiteral("data must be object type."));
    QVariantMap const options = data.toMap();
    if (!givenText(options, "message"))
        return NativeBridgeResult(400, QStringLiteral("BadRequestError"), QStringLiteral("data must have message."));
    QString const title = givenText(options, "title") ? options.value(QStringLiteral("title")).toString() : QString();
    bool ok = false;
    int interval = options.value(QStringLiteral("interval")).toInt(&ok);
    if (!ok) interval = 10000;
    QString const type = options.value(QStringLiteral("iconType")).toString();
    QSystemTrayIcon::MessageIcon const kind = type == QLatin1String("information") ? QSystemTrayIcon::Information
                                              : type == QLatin1String("warning")   ? QSystemTrayIcon::Warning
                                              : type == QLatin1String("critical")  ? QSystemTrayIcon::Critical
                                                                                   : QSystemTrayIcon::NoIcon;
    icon->showMessage(title, options.value(QStringLiteral("message")).toString(), kind, interval);
    return NativeBridgeResult::ok(QVariant());
}

NativeBridgeResult Tray::Delete(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    if (QSystemTrayIcon* icon = ResourceManager::instance()->trayIcon()) icon->hide();
    return NativeBridgeResult::ok(QVariant());
}

}  // namespace bridge
