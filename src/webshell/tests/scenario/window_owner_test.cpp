// Browser windows owned by 2-D drawing windows: the owner cannot be deleted
// while its window-modal child lives, and when its user closes it anyway
// (taking the child with it) every later window call still finds only live
// windows. Also the zoom factor of a window as the page gives it, and the
// order in which windows close when the application quits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QWidget>

#include <bridgehelper/bridge_helper.h>

#include "scenario_support.h"

namespace {

char const* const kDriver = R"JS(
function cross(bridge, fn, o) { return call(bridge, "cross", "", fn, o); }
function sleep(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
async function main(bridge) {
  function put(name, data) { return cross(bridge, "Window", {settings: {method: "PUT"}, params: {name: name}, data: data}); }
  function get(name) { return cross(bridge, "Window", {params: name === undefined ? {} : {name: name}}); }
  function put2D(name, data) {
    return cross(bridge, "Graphics2DWindow", {settings: {method: "PUT"}, params: {name: name}, data: data});
  }
  function get2D(name) { return cross(bridge, "Graphics2DWindow", {params: {name: name}}); }
  function del2D(name) { return cross(bridge, "Graphics2DWindow", {settings: {method: "DELETE"}, params: {name: name}}); }
  // Asks again until `ok` holds for the answer (a hidden page's timers are slow); the last answer otherwise.
  async function until(ask, ok) {
    for (var end = Date.now() + 60000; ; await sleep(50)) {
      var r = await ask();
      if (ok(r) || Date.now() > end) return r;
    }
  }
  function is404(r) { return r.statuscode === 404; }
  var r = {};

  r.owner = await put2D("owner", {size: {width: 200, height: 150}});
  r.child = await put("child", {windowModal: "owner", url: "/page.html", size: {width: 120, height: 90}});
  r.childBefore = await get("child");
  r.refused = await del2D("owner");
  r.ownerAfterRefusal = await get2D("owner");
  report("closeOwner", true);  // its user closes the owner
  r.ownerGone = await until(function () { return get2D("owner"); }, is404);
  r.childGone = await until(function () { return get("child"); }, is404);
  r.list = await get();
  r.again = await put("child", {url: "/page.html"});
  r.listAgain = await get();
  await call(bridge, "trigger", "screenChanged", {detail: {}});

  // Each factor the window shows after the one given: one outside the engine's range leaves it as it was.
  var zooms = [["1.5", 1.5], [2, 2], ["9", 2], [0.1, 2], [0.25, 0.25], ["abc", 0.25], [5, 5], [5.5, 5], [{}, 5],
               [-1, 5], ["0.5", 0.5], [true, 1]];
  r.zoom = [];
  for (var i = 0; i < zooms.length; ++i) {
    await put("child", {zoomFactor: zooms[i][0]});
    var z = await get("child");
    r.zoom.push({given: zooms[i][0], expected: zooms[i][1], got: z.data.value.zoomFactor});
  }

  r.raiser = await put2D("raiser", {raiseBrowserWindowOnActivated: true});
  r.modalToRaiser = await put("modal", {windowModal: "raiser", url: "/page.html"});
  report("activateRaiser", true);
  r.listEnd = await get();
  report("results", r);
  await cross(bridge, "Application", {settings: {method: "DELETE"}});
}
)JS";

QWidget* shellWindow(char const* className) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits(className) && widget->isVisible()) return widget;
    return nullptr;
}

// Window closings in the order the shell raises them, seen as native code sees them.
void recordClosed(char const* type, char const* data, void* user) {
    if (std::string(type) != "windowClosed") return;
    static_cast<QStringList*>(user)->append(
        QJsonDocument::fromJson(data).object().value(QLatin1String("name")).toString());
}

class WindowOwners : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scenario = new Scenario();
        scenario->writePackage(QJsonObject{{QStringLiteral("name"), QStringLiteral("ShellOwners")},
                                           {QStringLiteral("quitOnLastWindowClosed"), false},
                                           {QStringLiteral("allowMultipleLaunch"), true}},
                               QString::fromLatin1(kDriver));
        scenario->writeFile(QStringLiteral("page.html"), "<!DOCTYPE html><html><body>child</body></html>");
        scenario->onReport = [](QString const& tag, QJsonValue const&) {
            if (tag == QLatin1String("closeOwner")) {
                if (QWidget* owner = shellWindow("Graphics2DView")) owner->close();
            } else if (tag == QLatin1String("activateRaiser")) {
                if (QWidget* raiser = shellWindow("Graphics2DView")) {
                    QEvent activate(QEvent::WindowActivate);
                    QCoreApplication::sendEvent(raiser, &activate);
                }
            } else if (tag == QLatin1String("failure")) {
                Scenario::quit();
            }
        };
        BridgeHelperAddEventCallback(&recordClosed, &closed);
        exitCode = scenario->run(QString(), 120000);
        BridgeHelperRemoveEventCallback(&closed);
        results = scenario->reports.value(QLatin1String("results")).toObject();
    }
    static void TearDownTestSuite() {
        delete scenario;
        scenario = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(scenario->initResult, 0);
        ASSERT_FALSE(scenario->timedOut) << scenario->console.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(results.isEmpty()) << scenario->reports.value(QLatin1String("failure")).toString().toStdString()
                                   << scenario->console.join(QLatin1Char('\n')).toStdString();
    }
    static QJsonObject r(char const* key) { return results.value(QLatin1String(key)).toObject(); }
    static int status(char const* key) { return r(key).value(QLatin1String("statuscode")).toInt(); }
    static QJsonValue value(char const* key) {
        return r(key).value(QLatin1String("data")).toObject().value(QLatin1String("value"));
    }
    static QStringList names(char const* key) {
        QStringList out;
        for (QJsonValue const& w : value(key).toArray()) out << w.toObject().value(QLatin1String("name")).toString();
        return out;
    }
    static Scenario* scenario;
    static QJsonObject results;
    static QStringList closed;
    static int exitCode;
};
Scenario* WindowOwners::scenario = nullptr;
QJsonObject WindowOwners::results;
QStringList WindowOwners::closed;
int WindowOwners::exitCode = -1;

TEST_F(WindowOwners, OwnerWithAModalChildCannotBeDeleted) {
    EXPECT_EQ(status("owner"), 200);
    EXPECT_EQ(status("child"), 200);
    EXPECT_EQ(value("childBefore").toObject().value(QLatin1String("windowModal")).toString(), QStringLiteral("owner"));
    EXPECT_EQ(status("refused"), 400);
    EXPECT_EQ(r("refused").value(QLatin1String("data")).toObject().value(QLatin1String("error")).toObject()
                  .value(QLatin1String("message")).toString(),
              QStringLiteral("child window of the modal window is still in place."));
    EXPECT_EQ(status("ownerAfterRefusal"), 200);
}

TEST_F(WindowOwners, ChildDestroyedWithItsOwnerLeavesTheRegistry) {
    EXPECT_EQ(status("ownerGone"), 404);
    EXPECT_EQ(status("childGone"), 404);
    EXPECT_EQ(names("list"), QStringList{QStringLiteral("ApplicationMain")});
    EXPECT_EQ(status("again"), 200);  // the name is free, and the count holds only live windows
    EXPECT_EQ(names("listAgain"), (QStringList{QStringLiteral("ApplicationMain"), QStringLiteral("child")}));
    EXPECT_EQ(status("raiser"), 200);
    EXPECT_EQ(status("modalToRaiser"), 200);
    EXPECT_EQ(names("listEnd"),
              (QStringList{QStringLiteral("ApplicationMain"), QStringLiteral("child"), QStringLiteral("modal")}));
}

TEST_F(WindowOwners, ZoomFactorIsTakenFromNumbersAndTextsWithinTheEngineRangeOnly) {
    QJsonArray const zooms = results.value(QLatin1String("zoom")).toArray();
    ASSERT_EQ(zooms.size(), 12);
    for (QJsonValue const& z : zooms) {
        QJsonObject const o = z.toObject();
        EXPECT_DOUBLE_EQ(o.value(QLatin1String("got")).toDouble(), o.value(QLatin1String("expected")).toDouble())
            << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST_F(WindowOwners, QuitClosesBrowserWindowsBeforeTheir2DOwners) {
    EXPECT_EQ(exitCode, 0);
    // The owner its user closed (its child went with it unannounced), then at quit.
    EXPECT_EQ(closed, (QStringList{QStringLiteral("owner"), QStringLiteral("child"), QStringLiteral("modal"),
                                   QStringLiteral("raiser")}));
}

}  // namespace
