// The shell's smaller resources through a page: menu bar, file dialogs,
// tray, URLs, notifications, system interface and the application. What
// would wait for a person is driven from here: menu actions are triggered
// and dialogs accepted or rejected on timers, and the page hears the events.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "scenario_support.h"

namespace {

// One shell run serves the whole suite: the page script sends its requests one after another,
// gathers the answers in r and reports them once, and the tests only read that object. Script and
// native side take turns: the script reports a tag such as menuBuilt, the onReport handler then
// acts on the widgets, and until() polls for the resulting event. The order of steps matters. The
// list of events is emptied between the two dialogs so that the second wait cannot be met by the
// first dialog's event, and the results are reported before the DELETE that ends the application.
char const* const kDriver = R"JS(
function cross(bridge, fn, o) { return call(bridge, "cross", "", fn, o); }
function sleep(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
async function main(bridge) {
  var events = [];
  bridge.onEvent.connect(function (type, data) { events.push({type: type, data: data}); });
  async function until(type) {
    for (var i = 0; i < 500; ++i) {
      var e = events.filter(function (x) { return x.type === type; });
      if (e.length) return e;
      await sleep(20);
    }
    return [];
  }
  var r = {};
  r.menuBefore = await cross(bridge, "Menu", {});
  var menu = [
    {label: "File", submenu: [
      {type: "separator", label: "ignored"},
      {label: "Check", name: "item.check", checked: false, shortcut: "Ctrl+K"},
      {label: "No name"},
      {label: "Sub", enabled: false, name: "ignored", submenu: [{label: "Deep", name: "deep"}]},
      {label: "Quit", name: "quit", type: "quit"}]},
    {label: "No submenu"},
    7];
  r.menuPut = await cross(bridge, "Menu", {settings: {method: "PUT"}, data: menu});
  r.menuAfter = await cross(bridge, "Menu", {});
  report("menuBuilt", true);
  r.menuTriggered = await until("menuTriggered");
  r.menuObject = await cross(bridge, "Menu", {settings: {method: "put"}, data: {not: "a list"}});
  r.menuCleared = await cross(bridge, "Menu", {});
  r.menuPost = await cross(bridge, "Menu", {settings: {method: "POST"}});

  r.pathDeleteNone = await cross(bridge, "Path", {settings: {method: "DELETE"}});
  r.pathPut = await cross(bridge, "Path", {settings: {method: "PUT"}, data: {type: "saveFile", caption: "Save it",
                                                                          directory: DIR, filter: "Text (*.txt)"}});
  r.pathPutAgain = await cross(bridge, "Path", {settings: {method: "PUT"}, data: {type: "openFiles"}});
  report("dialogOpen", true);
  r.pathFinished = await until("pathSelectionFinished");
  events = [];
  r.pathPutCancel = await cross(bridge, "Path", {settings: {method: "PUT"}, data: {type: "directory"}});
  r.pathDelete = await cross(bridge, "Path", {settings: {method: "DELETE"}});
  r.pathCancelled = await until("pathSelectionFinished");
  report("modalNext", true);
  r.pathGet = await cross(bridge, "Path", {query: {type: "OPENFILES"}});

  r.traySupports = await cross(bridge, "Tray", {query: {supports: false}});
  r.trayGet = await cross(bridge, "Tray", {});
  r.trayPut = await cross(bridge, "Tray", {settings: {method: "PUT"}, data: {icon: "x.png"}});
  r.trayDelete = await cross(bridge, "Tray", {settings: {method: "DELETE"}});
  r.openFile = await cross(bridge, "OpenUrl", {settings: {method: "POST"}, data: {url: "file:///bin/sh"}});  // a program
  r.openEmpty = await cross(bridge, "OpenUrl", {settings: {method: "POST"}, data: "text"});
  r.openGet = await cross(bridge, "OpenUrl", {});
  r.notifyGet = await cross(bridge, "NotificationAuthorization", {});
  r.notifyPut = await cross(bridge, "NotificationAuthorization", {settings: {method: "PUT"}});
  r.systemGet = await cross(bridge, "SystemUI", {});
  r.systemPut = await cross(bridge, "SystemUI", {settings: {method: "PUT"}, data: [1]});
  r.socketsGet = await cross(bridge, "LocalSockets", {});
  r.socketsPost = await cross(bridge, "LocalSockets", {settings: {method: "POST"}, params: {id: "{none}"}, data: 1});
  r.appPut = await cross(bridge, "Application", {settings: {method: "PUT"}});
  r.appGet = await cross(bridge, "Application", {});
  report("results", r);
  await cross(bridge, "Application", {settings: {method: "DELETE"}});
}
)JS";

// Searches depth first and returns the first action whose data holds the name, testing an action
// before its submenu; "item.check" is thus found below "File". An empty name would match the first
// action without data, because an invalid QVariant converts to an empty string.
QAction* actionNamed(QList<QAction*> const& actions, QString const& name) {
    for (QAction* action : actions) {
        if (action->data().toString() == name) return action;
        // Plain actions have no menu, which is where the recursion ends.
        if (action->menu())
            if (QAction* inner = actionNamed(action->menu()->actions(), name)) return inner;
    }
    return nullptr;
}
// Returns the first window of the type, or null. A QMenuBar is found only while it is a window of
// its own, since widgets embedded in another window are not in the list.
template <class T>
T* topLevel() {
    // Hidden windows are listed too, so a caller that needs the visible one has to check that
    // itself.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget)) return found;
    return nullptr;
}

// Runs the scenario once for all tests of the suite and keeps what it produced in static members.
// The tests only read these, so they can run in any order or alone.
class NativeResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scenario = new Scenario();
        // The DIR line is put in front of the script so that the page can name the scenario's
        // folder as the dialog's start. The path goes into a JavaScript string as it is, so it
        // must hold no quotes or backslashes. arg() works on that line only and does not touch the
        // script.
        scenario->writePackage(QJsonObject{{QStringLiteral("name"), QStringLiteral("ShellNative")},
                                           {QStringLiteral("quitOnLastWindowClosed"), false},
                                           {QStringLiteral("allowMultipleLaunch"), true}},
                               QStringLiteral("var DIR = \"%1\";\n").arg(scenario->root.path()) + QString::fromLatin1(kDriver));
        // Must be set before run(), as the reports arrive while the event loop is running. The
        // lambda captures nothing: what it writes is static.
        scenario->onReport = [](QString const& tag, QJsonValue const&) {
            if (tag == QLatin1String("menuBuilt")) {
                QMenuBar* bar = topLevel<QMenuBar>();
                // -1 means that no menu bar window was found, which keeps that case apart from a
                // bar without entries and from the initial 0.
                menuCount = bar ? int(bar->actions().size()) : -1;
                // Triggering a checkable action toggles it first, so the item sent with checked
                // false reports true. If nothing is triggered, until() gives up after 500 rounds
                // of 20 ms, about ten seconds, and returns an empty list.
                if (QAction* check = bar ? actionNamed(bar->actions(), QStringLiteral("item.check")) : nullptr) check->trigger();
                // quitRole stays false both when the action is missing and when its role differs,
                // so the one flag covers both.
                if (QAction* quit = bar ? actionNamed(bar->actions(), QStringLiteral("quit")) : nullptr)
                    quitRole = quit->menuRole() == QAction::QuitRole;
            } else if (tag == QLatin1String("dialogOpen")) {
                // The delay lets this handler return before the dialog is closed, and the page
                // goes on to wait for pathSelectionFinished in the meantime.
                QTimer::singleShot(100, [] {
                    if (QFileDialog* dialog = topLevel<QFileDialog>()) {
                        dialogCaption = dialog->windowTitle();
                        dialog->selectFile(QStringLiteral("chosen.txt"));
                        // done() is protected in QFileDialog but public in QDialog, hence the
                        // cast. The call is virtual, so QFileDialog's own done() still runs; only
                        // accept() with its checks is passed by.
                        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);  // no overwrite or folder checks
                    }
                });
            } else if (tag == QLatin1String("modalNext")) {
                // The modal dialog of GET runs its own loop; reject it from there.
                QTimer::singleShot(300, [] {
                    // Dialogs that were closed before may still be listed, so only visible ones
                    // are rejected. The timer fires once: the dialog of GET has to be open by
                    // then, or nothing here would end its loop.
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
                });
            } else if (tag == QLatin1String("failure")) {
                // Ends the run at once when the script fails, instead of leaving it to the time
                // limit. The results then stay empty and SetUp prints the failure text.
                Scenario::quit();
            }
        };
        exitCode = scenario->run(QString(), 90000);
        // Read after run() has returned, when the reports are in. A missing report becomes an
        // empty object, which SetUp turns into a failure.
        results = scenario->reports.value(QLatin1String("results")).toObject();
    }
    static void TearDownTestSuite() {
        delete scenario;
        scenario = nullptr;
    }
    // A failed ASSERT here keeps the test body from running, so no test judges the answers of a
    // run that never finished. The load result comes first because the later checks mean little
    // without it.
    void SetUp() override {
        ASSERT_EQ(scenario->initResult, 0);
        ASSERT_FALSE(scenario->timedOut) << scenario->console.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(results.isEmpty()) << scenario->reports.value(QLatin1String("failure")).toString().toStdString()
                                   << scenario->console.join(QLatin1Char('\n')).toStdString();
    }
    // A key the script never set gives an empty object, so the helpers below need no checks of
    // their own.
    static QJsonObject r(char const* key) { return results.value(QLatin1String(key)).toObject(); }
    // A missing answer reads as 0, which no expected status equals.
    static int status(char const* key) { return r(key).value(QLatin1String("statuscode")).toInt(); }
    // A missing value comes back as Undefined, not Null. isNull() in a test therefore demands that
    // the answer really carried a null.
    static QJsonValue value(char const* key) {
        return r(key).value(QLatin1String("data")).toObject().value(QLatin1String("value"));
    }
    static QString message(char const* key) {
        return r(key).value(QLatin1String("data")).toObject().value(QLatin1String("error")).toObject()
            .value(QLatin1String("message")).toString();
    }
    // When until() gave up, the array is empty and at(0) yields Undefined. The test then sees an
    // empty object and fails on its fields.
    static QJsonObject firstEvent(char const* key) {
        return results.value(QLatin1String(key)).toArray().at(0).toObject().value(QLatin1String("data")).toObject();
    }
    static Scenario* scenario;
    static QJsonObject results;
    static int exitCode, menuCount;
    static bool quitRole;
    static QString dialogCaption;
};
Scenario* NativeResources::scenario = nullptr;
QJsonObject NativeResources::results;
// Starts at -1 so that the expected 0 can only come from a finished run.
int NativeResources::exitCode = -1;
int NativeResources::menuCount = 0;
bool NativeResources::quitRole = false;
QString NativeResources::dialogCaption;

TEST_F(NativeResources, MenuIsBuiltFromTheListAndReportsChoices) {
    EXPECT_TRUE(value("menuBefore").isNull());
    EXPECT_EQ(status("menuPut"), 200);
    EXPECT_EQ(value("menuAfter").toArray().size(), 3);  // as sent, skipped elements included
    // Three elements were sent, but only "File" has a submenu; "No submenu" and the number 7
    // produce no entry in the bar.
    EXPECT_EQ(menuCount, 1);
    EXPECT_TRUE(quitRole);
    QJsonObject const triggered = firstEvent("menuTriggered");
    EXPECT_EQ(triggered.value(QLatin1String("name")).toString(), QStringLiteral("item.check"));
    EXPECT_EQ(triggered.value(QLatin1String("label")).toString(), QStringLiteral("Check"));
    EXPECT_TRUE(triggered.value(QLatin1String("checked")).toBool());
    EXPECT_EQ(triggered.value(QLatin1String("shortcut")).toString(), QStringLiteral("Ctrl+K"));
    // Data that is not a list is accepted with 200 and removes the menu, which is why the next GET
    // answers null.
    EXPECT_EQ(status("menuObject"), 200);
    EXPECT_TRUE(value("menuCleared").isNull());
    EXPECT_EQ(message("menuPost"), QStringLiteral("POST method is not allowed."));
}

TEST_F(NativeResources, FileDialogsAnswerNowOrThroughTheirEvent) {
    // Closing when no dialog is open counts as success.
    EXPECT_EQ(status("pathDeleteNone"), 200);
    EXPECT_EQ(status("pathPut"), 200);
    EXPECT_EQ(status("pathPutAgain"), 200);  // the open dialog is brought forward, no second one
    // The caption belongs to the first request. Had the second PUT, for openFiles, replaced the
    // dialog, neither this nor the type below would match.
    EXPECT_EQ(dialogCaption, QStringLiteral("Save it"));
    QJsonObject const finished = firstEvent("pathFinished");
    EXPECT_EQ(finished.value(QLatin1String("type")).toString(), QStringLiteral("saveFile"));
    EXPECT_TRUE(finished.value(QLatin1String("accepted")).toBool());
    // Offscreen, a name set from outside does not reach the dialog's selection;
    // the chosen path is the start folder the request gave.
    EXPECT_TRUE(finished.value(QLatin1String("path")).toString().startsWith(scenario->root.path()))
        << finished.value(QLatin1String("path")).toString().toStdString();
    EXPECT_EQ(finished.value(QLatin1String("selectedFilter")).toString(), QStringLiteral("Text (*.txt)"));

    // Comes from the second dialog, which the page closed itself with DELETE; that also raises the
    // event, with accepted false.
    QJsonObject const cancelled = firstEvent("pathCancelled");
    EXPECT_EQ(cancelled.value(QLatin1String("type")).toString(), QStringLiteral("directory"));
    EXPECT_FALSE(cancelled.value(QLatin1String("accepted")).toBool());
    // A cancelled selection leaves the filter out altogether, unlike the accepted one above.
    EXPECT_FALSE(cancelled.contains(QLatin1String("selectedFilter")));

    QJsonObject const modal = value("pathGet").toObject();
    // The query spelled the type "OPENFILES" and still got the list form of path, so its case does
    // not matter. The list is empty because the dialog was rejected.
    EXPECT_TRUE(modal.value(QLatin1String("path")).isArray());
    EXPECT_TRUE(modal.value(QLatin1String("path")).toArray().isEmpty());
    EXPECT_EQ(modal.value(QLatin1String("selectedFilter")).toString(), QString());
}

TEST_F(NativeResources, SmallResourcesAnswerAsTheyShould) {
    struct Case { char const* key; int status; char const* message; };
    // Holds the refusals that share one shape, a status and an error message. Answers with a value
    // or a plain 200 are checked one by one below the loop.
    Case const cases[] = {
        {"trayGet", 404, "Tray instance is not found."},
        {"openFile", 500, "Failed to open url."},
        {"openEmpty", 500, "Failed to open url."},
        {"openGet", 405, "GET method is not allowed."},
        {"notifyGet", 405, "Notification authorization is only supported on macOS."},
        {"notifyPut", 405, "PUT method is not allowed."},
        {"socketsPost", 404, "Socket is not found."},
        {"appPut", 405, "PUT method is not allowed."},
    };
    for (Case const& c : cases) {
        // The key is printed with a mismatch, as all rows fail on the same source line.
        EXPECT_EQ(status(c.key), c.status) << c.key;
        EXPECT_EQ(message(c.key), QString::fromLatin1(c.message)) << c.key;
    }
    // No system tray on this display: refused, not crashed.
    EXPECT_FALSE(value("traySupports").toBool());
    EXPECT_EQ(status("trayPut"), 405);
    EXPECT_EQ(message("trayPut"), QStringLiteral("Tray is not supported."));
    // Removing a tray that does not exist succeeds, while reading it gives the 404 in the table.
    EXPECT_EQ(status("trayDelete"), 200);
    EXPECT_EQ(value("systemGet").toObject().value(QLatin1String("type")).toString(), QStringLiteral("Linux"));
    EXPECT_EQ(status("systemPut"), 200);
    EXPECT_EQ(value("socketsGet").toArray().size(), 0);
    QJsonObject const app = value("appGet").toObject();
    EXPECT_EQ(app.value(QLatin1String("name")).toString(), QStringLiteral("ShellNative"));
    EXPECT_GT(app.value(QLatin1String("pid")).toDouble(), 0);
    EXPECT_FALSE(app.value(QLatin1String("arguments")).toArray().contains(QStringLiteral("--webEngineArgs")));
    EXPECT_EQ(exitCode, 0);  // the page quit the application
}

}  // namespace
