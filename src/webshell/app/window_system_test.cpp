#include "app/window_system.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <bridgehelper/bridge_helper.h>

namespace {

QVariantMap item(char const* name, QVariant checked = QVariant()) {
    QVariantMap m{{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("label"), QString::fromLatin1(name).toUpper()}};
    if (checked.isValid()) m.insert(QStringLiteral("checked"), checked);
    return m;
}

std::vector<QJsonObject> raised;
void collect(char const* type, char const* data, void*) {
    if (std::string(type) == "titleBarMenuTriggered") raised.push_back(QJsonDocument::fromJson(data).object());
}

TEST(TitleBarMenu, CommandIdsCountSeparatorsAndChecksToggle) {
    QVariantList const items{item("a"), QVariantMap{{QStringLiteral("type"), QStringLiteral("separator")}},
                             item("b", false)};
    QList<TitleBarMenuEntry> const entries = titleBarMenuEntries(items);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).commandId, 100);
    EXPECT_TRUE(entries.at(1).separator);
    EXPECT_EQ(entries.at(2).commandId, 102);
    EXPECT_TRUE(entries.at(2).checkable);

    QWidget window;
    buildTitleBarMenu(items, &window);
    raised.clear();
    BridgeHelperAddEventCallback(&collect, &raised);
    handleTitleBarMenuCommand(items, &window, 102);
    handleTitleBarMenuCommand(items, &window, 102);
    handleTitleBarMenuCommand(items, &window, 100);
    handleTitleBarMenuCommand(items, &window, 103);  // outside the items
    handleTitleBarMenuCommand(items, &window, 99);
    BridgeHelperRemoveEventCallback(&raised);
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised[0].value(QLatin1String("name")).toString(), QStringLiteral("b"));
    EXPECT_TRUE(raised[0].value(QLatin1String("checked")).toBool());
    EXPECT_FALSE(raised[1].value(QLatin1String("checked")).toBool());
    EXPECT_FALSE(raised[2].contains(QLatin1String("checked")));
    EXPECT_EQ(raised[2].value(QLatin1String("label")).toString(), QStringLiteral("A"));
}

TEST(WindowDepth, ModalLastThenByAncestors) {
    QWidget top;
    QWidget child(&top);
    QWidget grandChild(&child);
    QWidget modal;
    modal.setWindowModality(Qt::ApplicationModal);
    EXPECT_EQ(windowDepth(&top), 0);
    EXPECT_EQ(windowDepth(&grandChild), 2);
    EXPECT_EQ(windowDepth(&modal), 10000);
    EXPECT_EQ(dpiAtPoint(QPoint(100000, 100000)) > 0, true);
}

}  // namespace
