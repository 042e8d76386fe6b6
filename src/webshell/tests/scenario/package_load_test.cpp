// Loading the page package through the exports: every failure is reported by
// its result code and leaves no application behind, and the next
// application of the same process is whole.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <webshell/webshell_bridge.h>

#include "scenario_support.h"

namespace {

// Calls the exported functions directly in the test process, in the order create, init, exec, and
// uses QCoreApplication::instance() to see whether an application is left. The first test takes
// one folder through several failing loads; the second lets a load fail and then runs a complete
// scenario in the same process. The argument array lives at namespace scope because Qt needs argv
// to outlive each application made from it.
char program[] = "webshell_scenario";
char* argv[] = {program, nullptr};

// The converted paths are temporaries that live until the call returns, so the pointers are good
// for the duration of the call only.
int load(Scenario const& scenario) {
    return WebShellBridge_InitApplication(scenario.htmlFolder.toUtf8().constData(),
                                          scenario.exportsFolder.toUtf8().constData());
}

TEST(PackageLoad, FailuresAreReportedAndLeaveNoApplication) {
    Scenario scenario;
    // Without an application, loading and running both answer 1.
    EXPECT_EQ(load(scenario), 1);
    EXPECT_EQ(WebShellBridge_ExecApplication(), 1);

    struct Case { char const* name; char const* package; int result; };
    // A null package writes no file, so "missing" has to stay first: the later rows leave a
    // package.json in the shared folder. Result 2 stands for the absent file, 3 for content that
    // is not a JSON object, be it a valid array or text cut short.
    Case const cases[] = {
        {"missing", nullptr, 2},
        {"array", "[{\"name\":\"x\"}]", 3},
        {"not json", "{\"name\":", 3},
    };
    for (Case const& c : cases) {
        if (c.package) scenario.writeFile(QStringLiteral("package.json"), c.package);
        // Each round needs a new application, since the failed load of the round before removed
        // the last one.
        WebShellBridge_CreateApplication(1, argv);
        ASSERT_NE(QCoreApplication::instance(), nullptr) << c.name;
        EXPECT_EQ(load(scenario), c.result) << c.name;
        EXPECT_EQ(QCoreApplication::instance(), nullptr) << c.name;
        EXPECT_EQ(WebShellBridge_ExecApplication(), 1) << c.name;
    }
}

// Listens before it raises the event, so the event cannot be missed, then waits up to 500 rounds
// of 10 ms. The SystemUI call has an empty library name and is answered by the shell itself.
char const* const kWholeAgain = R"JS(
async function main(bridge) {
  var events = [];
  bridge.onEvent.connect(function (type, data) { if (type === "databaseChanged") events.push(data); });
  var own = await call(bridge, "cross", "", "SystemUI", {});
  await call(bridge, "appendLibraries", ["libshelltest_x64.so"]);
  await call(bridge, "cross", "libshelltest_x64.so", "RaiseEvent", {query: {type: "databaseChanged"}, data: "{\"n\":1}"});
  for (var i = 0; i < 500 && !events.length; ++i) await new Promise(function (r) { setTimeout(r, 10); });
  report("done", {own: own, events: events});
}
)JS";

// A host that tries again in the same process gets a whole shell the second time.
TEST(PackageLoad, ApplicationAfterAFailedLoadHasItsResourcesAndEvents) {
    Scenario scenario;
    WebShellBridge_CreateApplication(1, argv);
    ASSERT_EQ(WebShellBridge_InitApplicationWithPackageFilename(
                  scenario.htmlFolder.toUtf8().constData(), scenario.exportsFolder.toUtf8().constData(), "missing.json"),
              2);
    scenario.writePackage(QJsonObject{{QStringLiteral("name"), QStringLiteral("ShellAgain")},
                                      {QStringLiteral("allowMultipleLaunch"), true}},
                          QString::fromLatin1(kWholeAgain));
    // Any report ends the run, "done" as well as "failure"; the assertions below tell them apart.
    scenario.onReport = [](QString const&, QJsonValue const&) { Scenario::quit(); };
    scenario.run(QString(), 90000);
    ASSERT_EQ(scenario.initResult, 0);
    ASSERT_FALSE(scenario.timedOut) << scenario.console.join(QLatin1Char('\n')).toStdString();
    QJsonObject const done = scenario.reports.value(QLatin1String("done")).toObject();
    ASSERT_FALSE(done.isEmpty()) << scenario.reports.value(QLatin1String("failure")).toString().toStdString();
    QJsonObject const own = done.value(QLatin1String("own")).toObject();
    EXPECT_EQ(own.value(QLatin1String("statuscode")).toInt(), 200);
    EXPECT_EQ(own.value(QLatin1String("data")).toObject().value(QLatin1String("value")).toObject()
                  .value(QLatin1String("type")).toString(),
              QStringLiteral("Linux"));
    QJsonArray const events = done.value(QLatin1String("events")).toArray();
    ASSERT_EQ(events.size(), 1);  // the native event reached the page
    EXPECT_EQ(events.at(0).toObject().value(QLatin1String("n")).toInt(), 1);
}

}  // namespace
