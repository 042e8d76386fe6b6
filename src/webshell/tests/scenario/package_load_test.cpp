// Loading the page package through the exports: every failure is reported by
// its result code and leaves no application behind.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <webshell/webshell_bridge.h>

#include "scenario_support.h"

namespace {

char program[] = "webshell_scenario";
char* argv[] = {program, nullptr};

int load(Scenario const& scenario) {
    return WebShellBridge_InitApplication(scenario.htmlFolder.toUtf8().constData(),
                                          scenario.exportsFolder.toUtf8().constData());
}

TEST(PackageLoad, FailuresAreReportedAndLeaveNoApplication) {
    Scenario scenario;
    EXPECT_EQ(load(scenario), 1);
    EXPECT_EQ(WebShellBridge_ExecApplication(), 1);

    struct Case { char const* name; char const* package; int result; };
    Case const cases[] = {
        {"missing", nullptr, 2},
        {"array", "[{\"name\":\"x\"}]", 3},
        {"not json", "{\"name\":", 3},
    };
    for (Case const& c : cases) {
        if (c.package) scenario.writeFile(QStringLiteral("package.json"), c.package);
        WebShellBridge_CreateApplication(1, argv);
        ASSERT_NE(QCoreApplication::instance(), nullptr) << c.name;
        EXPECT_EQ(load(scenario), c.result) << c.name;
        EXPECT_EQ(QCoreApplication::instance(), nullptr) << c.name;
        EXPECT_EQ(WebShellBridge_ExecApplication(), 1) << c.name;
    }
}

}  // namespace
