// Window-system helpers of the shell's windows, the one place that knows the
// platform (X11 through Qt here). Every helper fails quietly: what the window
// system does not offer is skipped. GUI thread only.
//
// The title-bar system menu belongs to the window manager on X11: the page's
// items are kept as a model (command ids 100 + index, check states) and
// chosen through handleTitleBarMenuCommand, but no native menu shows them.
#pragma once

#include <QPoint>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class QWidget;

int dpiAtPoint(QPoint const& point);

// Device and session notifications come from the system information bridge
// on this platform: nothing is registered and the answer is false.
bool registerUsbDeviceNotification(QWidget* widget);
void unregisterUsbDeviceNotification();
bool registerSessionNotification(QWidget* widget);
void unregisterSessionNotification(QWidget* widget);

// Title-bar buttons (system menu, minimise, maximise, close) on or off.
void setSystemMenuVisible(QWidget* window, bool visible);
void disableInputMethod(QWidget* window);
// The window's task-bar entry (_NET_WM_STATE_SKIP_TASKBAR); windows with a
// parent are left alone.
void setTaskbarVisible(QWidget* window, bool visible);

// One entry of the title-bar menu model.
struct TitleBarMenuEntry {
    int commandId = 0;
    bool separator = false;
    QString label;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};
// The page's items as menu entries; the window's own entries are the window manager's.
QList<TitleBarMenuEntry> titleBarMenuEntries(QVariantList const& items);
void buildTitleBarMenu(QVariantList const& items, QWidget* window);
// A chosen command id: toggles the item's check state in the window's model
// and raises "titleBarMenuTriggered". Ids outside the items are ignored.
void handleTitleBarMenuCommand(QVariantList const& items, QWidget* window, int commandId);

// 10000 for application-modal windows, else the number of ancestors.
int windowDepth(QWidget const* widget);
QVariantMap platformDescription();
bool applySystemUISettings(QVariantMap const& settings);
