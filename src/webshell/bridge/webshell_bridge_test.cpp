// The bridge object without a page: library table, cross calls, events.
// Runs on the one process-wide object, so the release at quit comes last.
#include "bridge/webshell_bridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <bridgehelper/bridge_helper.h>

#include <thread>

#include "native/native_logics.h"

namespace {

// Copies of the test library under the names a test needs, and its trace file.
class Libraries : public ::testing::Test {
protected:
    // The trace variable is set before the bridge is touched, because dropping the previous test's
    // libraries may already write teardown lines. Those land in this test's file, which is deleted
    // at the end, so traced() starts out empty.
    void SetUp() override {
        trace = dir.filePath(QStringLiteral("trace.txt"));
        qputenv("TW_SHELLTEST_TRACE", trace.toUtf8());
        QDir(dir.path()).mkpath(QStringLiteral("linux.x86_64"));
        WebShellBridge::instance()->setLibrarySearchPath(dir.path());
        WebShellBridge::instance()->setLibraries({});
        QFile::remove(trace);
    }
    // A failed ASSERT leaves only this helper, not the calling test. QFile::copy refuses to
    // overwrite, so a name can be copied once per test.
    void copy(QString const& name) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TW_SHELL_TESTLIB_DIR "/libshelltest_x64.so"), dir.filePath(name)));
    }
    // Returns the trace lines in the order written. A file that does not exist reads as empty, and
    // SkipEmptyParts drops the piece after the last newline.
    QStringList traced() const {
        QFile file(trace);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QVariantMap call(QString const& library, QString const& function, QVariantMap const& args = {}) {
        return WebShellBridge::instance()->cross(library, function, args);
    }
    // Deleted with the fixture while the bridge object lives on; libraries a test leaves loaded
    // are released by the next SetUp.
    QTemporaryDir dir;
    QString trace;
};

TEST_F(Libraries, AppendSkipsEmptyAndRepeatedNamesAndSignalsOnce) {
    copy(QStringLiteral("alpha_x64.so"));
    WebShellBridge* bridge = WebShellBridge::instance();
    QSignalSpy changed(bridge, &WebShellBridge::librariesChanged);
    bridge->appendLibraries({});
    // An empty list still signals: the signal stands for the call, not for a change in the table.
    EXPECT_EQ(changed.count(), 1);
    // Four entries, one of which ends up in the table: the empty name, the repeat and the file
    // that does not exist drop out, and the whole call adds a single signal (1 to 2).
    bridge->appendLibraries({QString(), QStringLiteral("alpha_x64.so"), QStringLiteral("alpha_x64.so"),
                             QStringLiteral("missing_x64.so")});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(bridge->libraries(), QStringList{QStringLiteral("alpha_x64.so")});
    EXPECT_EQ(traced(), QStringList{QStringLiteral("setup alpha_x64.so")});
    EXPECT_EQ(bridge->loadLibrary(QStringLiteral("alpha_x64.so"), true), nullptr);
}

TEST_F(Libraries, TableIsOrderedByCodeUnitsAndKeepsTheGivenName) {
    copy(QStringLiteral("b_x64.so"));
    copy(QStringLiteral("B_x64.so"));
    copy(QStringLiteral("linux.x86_64/plat_x64.so"));
    WebShellBridge* bridge = WebShellBridge::instance();
    bridge->appendLibraries({QStringLiteral("b_x64.so"), QStringLiteral("_platform_/plat_x64.so"), QStringLiteral("B_x64.so")});
    // Code unit order puts B (0x42) before _ (0x5F) before b (0x62), whatever the order of the
    // list given.
    EXPECT_EQ(bridge->libraries(), (QStringList{QStringLiteral("B_x64.so"), QStringLiteral("_platform_/plat_x64.so"),
                                                QStringLiteral("b_x64.so")}));
    EXPECT_EQ(call(QStringLiteral("_platform_/plat_x64.so"), QStringLiteral("Trivial"))
                  .value(QStringLiteral("statuscode")).toInt(), 200);
    // The file was found under linux.x86_64, but calls are matched by the name as it was given, so
    // the resolved path is unknown and answers 500.
    EXPECT_EQ(call(QStringLiteral("linux.x86_64/plat_x64.so"), QStringLiteral("Trivial"))
                  .value(QStringLiteral("statuscode")).toInt(), 500);
}

TEST_F(Libraries, SetLibrariesReleasesAllThenLoadsAgain) {
    copy(QStringLiteral("alpha_x64.so"));
    WebShellBridge* bridge = WebShellBridge::instance();
    bridge->setLibraries({QStringLiteral("alpha_x64.so")});
    // The same list again is not skipped as unchanged: the library is torn down first and then set
    // up anew.
    bridge->setLibraries({QStringLiteral("alpha_x64.so")});
    EXPECT_EQ(traced(), (QStringList{QStringLiteral("setup alpha_x64.so"), QStringLiteral("teardown alpha_x64.so"),
                                     QStringLiteral("setup alpha_x64.so")}));
}

TEST_F(Libraries, EventsFromAnyThreadReachThePageButInternalOnesDoNot) {
    WebShellBridge* bridge = WebShellBridge::instance();
    QSignalSpy events(bridge, &WebShellBridge::onEvent);
    std::thread raiser([] {
        BridgeHelperDispatchEvent("_native_thing", "{}");
        BridgeHelperDispatchEvent("databaseChanged", "{\"id\":3}");
        BridgeHelperDispatchEvent("count", "42");
        BridgeHelperDispatchEvent("nothing", nullptr);
    });
    // Joining before the trigger fixes the order: what the thread raised is queued ahead of
    // _fromPage.
    raiser.join();
    bridge->trigger(QStringLiteral("_fromPage"), {{QStringLiteral("detail"), true}});
    EXPECT_EQ(events.count(), 0);  // posted, delivered by the event loop
    QCoreApplication::processEvents();
    // Five events were raised and four arrive: _native_thing is dropped for its leading
    // underscore, while _fromPage passes because it came through trigger().
    ASSERT_EQ(events.count(), 4);
    EXPECT_EQ(events.at(0).at(0).toString(), QStringLiteral("databaseChanged"));
    EXPECT_EQ(events.at(0).at(1).value<QVariant>().toMap().value(QStringLiteral("id")).toDouble(), 3.0);
    EXPECT_EQ(events.at(1).at(1).value<QVariant>().toDouble(), 42.0);
    EXPECT_EQ(events.at(2).at(1).value<QVariant>().toString(), QString());
    EXPECT_EQ(events.at(3).at(0).toString(), QStringLiteral("_fromPage"));
}

TEST_F(Libraries, LibraryStaysLoadedUntilItsAsynchronousCallReturns) {
    copy(QStringLiteral("alpha_x64.so"));
    WebShellBridge* bridge = WebShellBridge::instance();
    bridge->setLibraries({QStringLiteral("alpha_x64.so")});
    QSignalSpy finished(bridge, &WebShellBridge::asyncFinished);
    // The immediate answer only says that the call was accepted; the id 7 and the result come
    // later with asyncFinished.
    QVariantMap const immediate = bridge->crossAsync(
        QStringLiteral("alpha_x64.so"), QStringLiteral("Slow"),
        {{QStringLiteral("id"), 7}, {QStringLiteral("query"), QVariantMap{{QStringLiteral("ms"), 300}, {QStringLiteral("tag"), QStringLiteral("done")}}}});
    EXPECT_EQ(immediate.value(QStringLiteral("statuscode")).toInt(), 200);
    EXPECT_FALSE(immediate.contains(QStringLiteral("id")));
    // The pause lets the call enter Slow. It has to stay well below the 300 ms of the query, or
    // the call would be over before the table is emptied.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bridge->setLibraries({});  // the call is still inside the library
    EXPECT_EQ(traced(), QStringList{QStringLiteral("setup alpha_x64.so")});
    // Pumps the event loop for at most 10 s, so an answer that does not come fails the count below
    // instead of hanging the run.
    QElapsedTimer timer;
    timer.start();
    while (finished.isEmpty() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(finished.count(), 1);
    QVariantMap const response = finished.at(0).at(0).toMap();
    EXPECT_EQ(response.value(QStringLiteral("id")).toString(), QStringLiteral("7"));
    EXPECT_EQ(response.value(QStringLiteral("data")).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("done"));
    // The teardown held back while the call ran is already in the trace once the answer has been
    // seen.
    EXPECT_EQ(traced(), (QStringList{QStringLiteral("setup alpha_x64.so"), QStringLiteral("teardown alpha_x64.so")}));
    EXPECT_EQ(bridge->runningCalls(), 0);
}

TEST_F(Libraries, FinalizeFromThePageDoesNothing) {
    QSignalSpy finished(WebShellBridge::instance(), &WebShellBridge::asyncFinished);
    QMetaObject::invokeMethod(WebShellBridge::instance(), "finalizeCrossThread");
    EXPECT_EQ(finished.count(), 0);
}

// Last: the release at quit takes the shell's own resources with it (and the
// object is readied again for what follows).
TEST_F(Libraries, QuitReleasesTheDataStoreFirstThenTheRestInOrder) {
    for (char const* name : {"alpha_x64.so", "librecordkeeper_x64.so", "libtreacle_x64.so", "zeta_x64.so"})
        copy(QString::fromLatin1(name));
    WebShellBridge* bridge = WebShellBridge::instance();
    // Given in reverse alphabetical order, so the release order checked below can come neither
    // from the order of loading nor from its reverse.
    bridge->setLibraries({QStringLiteral("zeta_x64.so"), QStringLiteral("libtreacle_x64.so"),
                          QStringLiteral("librecordkeeper_x64.so"), QStringLiteral("alpha_x64.so")});
    // Drops the four setup lines, leaving only what quitting writes.
    QFile::remove(trace);
    bridge->quitApplication();
    EXPECT_EQ(traced(), (QStringList{QStringLiteral("teardown librecordkeeper_x64.so"),
                                     QStringLiteral("teardown alpha_x64.so"), QStringLiteral("teardown libtreacle_x64.so"),
                                     QStringLiteral("teardown zeta_x64.so")}));
    EXPECT_TRUE(bridge->libraries().isEmpty());
    EXPECT_EQ(call(QStringLiteral("alpha_x64.so"), QStringLiteral("Trivial"))
                  .value(QStringLiteral("data")).toMap().value(QStringLiteral("error")).toMap()
                  .value(QStringLiteral("message")).toString(),
              QStringLiteral("alpha_x64.so is not loaded"));
    EXPECT_EQ(call(QString(), QStringLiteral("Window")).value(QStringLiteral("statuscode")).toInt(), 500);
    // Events of native code no longer reach the page; the page's own still do.
    QSignalSpy events(bridge, &WebShellBridge::onEvent);
    BridgeHelperDispatchEvent("late", "{}");
    bridge->trigger(QStringLiteral("own"), {});
    QCoreApplication::processEvents();
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(events.at(0).at(0).toString(), QStringLiteral("own"));

    // The next application of the process finds the object whole again.
    bridge->attachApplication();
    EXPECT_EQ(call(QString(), QStringLiteral("SystemUI")).value(QStringLiteral("statuscode")).toInt(), 200);
    BridgeHelperDispatchEvent("again", "{}");
    QCoreApplication::processEvents();
    // The spy is still the one from before the attach, so the totals run on: own, then again.
    ASSERT_EQ(events.count(), 2);
    EXPECT_EQ(events.at(1).at(0).toString(), QStringLiteral("again"));
    bridge->attachApplication();  // twice changes nothing: one observer, one answer per event
    BridgeHelperDispatchEvent("once", "{}");
    QCoreApplication::processEvents();
    // A second observer would have delivered this event twice and made the total 4.
    EXPECT_EQ(events.count(), 3);
}

}  // namespace
