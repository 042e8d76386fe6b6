// The page's road to native code through a real browser engine: page ->
// "bridge" -> test library -> answer -> page, events back, asynchronous calls,
// and a page of another origin in the same view, which must get no channel.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QApplication>

#include "scenario_support.h"

namespace {

// The page script goes through synchronous calls, events and asynchronous calls in one run,
// reports each phase under its own tag, and finally leaves for a page served by the test process.
// That page's report, or a failure, ends the run; the tests then only read the stored reports. The
// server's port is known only once it listens, so the script is written just before the event loop
// starts. Listeners are connected before the calls that make them fire.
char const* const kRoundTrip = R"JS(
var LIB = "libshelltest_x64.so";
async function main(bridge, windowInfo) {
  report("initial", {libraries: bridge.libraries_, searchPath: bridge.librarySearchPath_, window: windowInfo.windowName});
  var events = [];
  bridge.onEvent.connect(function (type, data) { events.push({type: type, data: data}); });
  var finished = {};
  bridge.asyncFinished.connect(function (response) { finished[response.id] = response; });

  await call(bridge, "appendLibraries", [LIB, "", LIB, "libmissing_x64.so"]);
  report("sync", {
    echo: await call(bridge, "cross", LIB, "Echo", {settings: {method: "put"}, params: {b: 2, a: 1}, data: "raw {text"}),
    echoObject: await call(bridge, "cross", LIB, "Echo", {data: {z: [1, 2]}}),
    echoNumber: await call(bridge, "cross", LIB, "Echo", {data: 5, settings: "not a map"}),
    unknownLibrary: await call(bridge, "cross", "libmissing_x64.so", "Echo", {}),
    wrongCase: await call(bridge, "cross", "LIBshelltest_x64.so", "Echo", {}),
    unknownExport: await call(bridge, "cross", LIB, "Missing", {}),
    throwing: await call(bridge, "cross", LIB, "Throwing", {}),
    noAnswer: await call(bridge, "cross", LIB, "NoAnswer", {}),
    emptyAnswer: await call(bridge, "cross", LIB, "EmptyAnswer", {}),
    nativeUnknown: await call(bridge, "cross", "", "NoSuchResource", {settings: {method: "get"}}),
    libraries: await new Promise(function (r) { r(bridge.libraries_); })
  });

  // Events: one from native code, one internal that must stay native, one from the page.
  await call(bridge, "cross", LIB, "RaiseEvent", {query: {type: "_internal"}, data: "{\"hidden\":true}"});
  await call(bridge, "cross", LIB, "RaiseEvent", {query: {type: "databaseChanged"}, data: "{\"model\":\"targets\",\"n\":[1,2]}"});
  await call(bridge, "cross", LIB, "RaiseEvent", {query: {type: "progress"}, data: "42"});
  await call(bridge, "trigger", "_pageEvent", {detail: {from: "page"}});
  await call(bridge, "trigger", "noDetail", {});

  var immediate = {
    slow: await call(bridge, "crossAsync", LIB, "Slow", {id: 7, query: {ms: 300, tag: "slow"}}),
    fast: await call(bridge, "crossAsync", LIB, "Slow", {id: "fast", query: {ms: 0, tag: "fast"}}),
    missing: await call(bridge, "crossAsync", "libmissing_x64.so", "Slow", {id: true}),
    noId: await call(bridge, "crossAsync", LIB, "Slow", {query: {ms: 0, tag: "inline"}}),
    native: await call(bridge, "crossAsync", "", "NoSuchResource", {id: "native"})
  };
  var order = [];
  bridge.asyncFinished.connect(function (response) { order.push(response.id); });
  for (var i = 0; i < 500 && Object.keys(finished).length < 4; ++i)
    await new Promise(function (r) { setTimeout(r, 10); });
  report("async", {immediate: immediate, finished: finished, order: order});
  report("events", events);
  report("remoteUrl", REMOTE);
  location.href = REMOTE;
}
)JS";

// There is no content length, so closing the connection marks the end of the body. The page has no
// report() of its own and writes the console line itself. It waits 1.5 seconds first, so that a
// channel object appearing late would still be noticed.
char const* const kRemotePage =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
    "<!DOCTYPE html><html><head><script>"
    "setTimeout(function () {"
    "  console.log('REPORT ' + JSON.stringify({tag: 'remote', value: {"
    "    qt: typeof qt !== 'undefined', transport: typeof qt !== 'undefined' && !!qt.webChannelTransport,"
    "    origin: location.origin}}));"
    "}, 1500);"
    "</script></head><body>remote</body></html>";

// A missing key or a value of another type gives an empty object, so calls can be nested without
// checks and a gap shows up as a failed comparison.
QJsonObject at(QJsonObject const& o, char const* key) { return o.value(QLatin1String(key)).toObject(); }
// Empty when the answer has no error, so a success cannot pass for an expected failure.
QString errorMessage(QJsonObject const& result) {
    return at(at(result, "data"), "error").value(QLatin1String("message")).toString();
}

// A page of another origin, served on loopback by the test process itself.
void serveRemotePage(QTcpServer* server) {
    // With the server as context object, the connection ends together with it.
    QObject::connect(server, &QTcpServer::newConnection, server, [server] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            // The request is read but not looked at: whatever path is asked for gets the same
            // page.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write(kRemotePage);
                // Closes only after the pending bytes are written, so the answer is not cut off.
                socket->disconnectFromHost();
            });
            // The signal comes from the socket itself, which therefore must not be deleted before
            // its handler has returned.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

// Runs the whole round trip once and shares its reports; the tests change nothing and do not
// depend on their order.
class RoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scenario = new Scenario();
        scenario->onReport = [](QString const& tag, QJsonValue const&) {
            // "remote" is the last thing the run can produce, as the script's page is gone by
            // then. "failure" stops a broken script without waiting for the time limit.
            if (tag == QLatin1String("remote") || tag == QLatin1String("failure")) Scenario::quit();
        };
        // The script is empty at this point because it needs the server's address; beforeExec
        // fills in driver.js.
        scenario->writePackage(QJsonObject{{QStringLiteral("name"), QStringLiteral("ShellRoundTrip")},
                                           {QStringLiteral("allowMultipleLaunch"), true}},
                               QString());
        scenario->beforeExec = [] {
            // Owned by the application, so it has to be made here, where the application exists,
            // and it goes away with it.
            auto* server = new QTcpServer(qApp);
            // No port is given, so the system picks a free one. serverPort() is meaningful only
            // after this call.
            server->listen(QHostAddress::LocalHost);
            serveRemotePage(server);
            QString const remote = QStringLiteral("http://127.0.0.1:%1/remote.html").arg(server->serverPort());
            // REMOTE is defined in the same file as the script that uses it. The address contains
            // nothing that needs escaping in a JavaScript string.
            scenario->writeFile(QStringLiteral("driver.js"), QByteArray(kDriverPrelude) + "var REMOTE = \"" +
                                                                 remote.toUtf8() + "\";\n" + kRoundTrip);
        };
        exitCode = scenario->run(QString(), 90000);
    }
    static void TearDownTestSuite() {
        delete scenario;
        scenario = nullptr;
    }
    // Stops each test early when the run itself went wrong, showing the console or the script's
    // own failure text instead of a row of empty answers.
    void SetUp() override {
        ASSERT_EQ(scenario->initResult, 0);
        ASSERT_FALSE(scenario->timedOut) << scenario->console.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(scenario->reports.contains(QLatin1String("failure")))
            << scenario->reports.value(QLatin1String("failure")).toString().toStdString();
    }
    static QJsonObject report(char const* tag) { return scenario->reports.value(QLatin1String(tag)).toObject(); }
    static Scenario* scenario;
    static int exitCode;
};
Scenario* RoundTrip::scenario = nullptr;
int RoundTrip::exitCode = -1;

TEST_F(RoundTrip, ChannelStartsWithTheShellsValues) {
    QJsonObject const initial = report("initial");
    // Reported before appendLibraries is called, so the list is still empty.
    EXPECT_EQ(initial.value(QLatin1String("libraries")).toArray().size(), 0);
    EXPECT_EQ(initial.value(QLatin1String("searchPath")).toString(), scenario->exportsFolder);
    EXPECT_EQ(initial.value(QLatin1String("window")).toString(), QStringLiteral("ApplicationMain"));
    EXPECT_EQ(exitCode, 0);
}

TEST_F(RoundTrip, SynchronousCallsCarryTheFourTextsAndTheAnswer) {
    QJsonObject const sync = report("sync");
    QJsonObject const echo = at(sync, "echo");
    EXPECT_EQ(echo.value(QLatin1String("statuscode")).toInt(), 200);
    EXPECT_EQ(echo.value(QLatin1String("library")).toString(), QStringLiteral("libshelltest_x64.so"));
    EXPECT_EQ(echo.value(QLatin1String("function")).toString(), QStringLiteral("Echo"));
    QJsonObject const value = at(at(echo, "data"), "value");
    // The script sent "put"; the method arrives in capitals.
    EXPECT_EQ(value.value(QLatin1String("method")).toString(), QStringLiteral("PUT"));
    // The script gave b before a; comparing objects ignores the order of their keys.
    EXPECT_EQ(at(value, "params"), (QJsonObject{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}));
    // Text is passed on unchanged even though it contains a brace. An object, as in the next
    // check, arrives as compact JSON text.
    EXPECT_EQ(value.value(QLatin1String("rawData")).toString(), QStringLiteral("raw {text"));
    EXPECT_EQ(at(at(at(sync, "echoObject"), "data"), "value").value(QLatin1String("rawData")).toString(),
              QStringLiteral("{\"z\":[1,2]}"));
    QJsonObject const number = at(at(at(sync, "echoNumber"), "data"), "value");
    EXPECT_EQ(number.value(QLatin1String("rawData")).toString(), QStringLiteral("5"));
    // The settings were a string rather than a map, which counts as no settings and leaves GET as
    // the method.
    EXPECT_EQ(number.value(QLatin1String("method")).toString(), QStringLiteral("GET"));
    // Property values are read once, when the channel starts; changes arrive as signals only.
    EXPECT_EQ(sync.value(QLatin1String("libraries")).toArray().size(), 0);
}

TEST_F(RoundTrip, FailedCallsAnswerWithoutHarmingTheShell) {
    QJsonObject const sync = report("sync");
    struct Case { char const* key; int status; char const* message; };
    // Covers a library that could not be loaded, a name in the wrong case, an unknown export, an
    // exception in native code and an unknown resource of the shell. The wrong case failing shows
    // that library names are compared exactly.
    Case const cases[] = {
        {"unknownLibrary", 500, "libmissing_x64.so is not loaded"},
        {"wrongCase", 500, "LIBshelltest_x64.so is not loaded"},
        {"unknownExport", 500, "Missing is not found in libshelltest_x64.so"},
        {"throwing", 500, "Throwing of libshelltest_x64.so failed with an exception"},
        {"nativeUnknown", 500, "Failed to invoke method."},
    };
    for (Case const& c : cases) {
        QJsonObject const result = at(sync, c.key);
        EXPECT_EQ(result.value(QLatin1String("statuscode")).toInt(), c.status) << c.key;
        EXPECT_EQ(errorMessage(result), QString::fromLatin1(c.message)) << c.key;
        EXPECT_EQ(at(at(result, "data"), "error").value(QLatin1String("name")).toString(), QStringLiteral("InternalError"))
            << c.key;
    }
    EXPECT_EQ(at(sync, "nativeUnknown").value(QLatin1String("library")).toString(), QString());
    QJsonObject const noAnswer = at(sync, "noAnswer");
    EXPECT_EQ(noAnswer.value(QLatin1String("statuscode")).toInt(), 500);
    // No answer and an empty answer are different things: the first is a 500 without data, the
    // second below a 200 whose data is an empty string.
    EXPECT_FALSE(noAnswer.contains(QLatin1String("data")));
    QJsonObject const empty = at(sync, "emptyAnswer");
    EXPECT_EQ(empty.value(QLatin1String("statuscode")).toInt(), 200);
    // The default "absent" tells a missing key from an empty text, which would otherwise both read
    // as empty.
    EXPECT_EQ(empty.value(QLatin1String("data")).toString(QStringLiteral("absent")), QString());
}

TEST_F(RoundTrip, EventsReachThePageExceptInternalOnes) {
    QJsonArray const events = scenario->reports.value(QLatin1String("events")).toArray();
    QStringList types;
    for (QJsonValue const& e : events) types << e.toObject().value(QLatin1String("type")).toString();
    // Five events were raised and four arrive, in the order they were raised. The underscore hides
    // "_internal", which came from native code, but not "_pageEvent", which the page triggered
    // itself.
    EXPECT_EQ(types, (QStringList{QStringLiteral("databaseChanged"), QStringLiteral("progress"),
                                  QStringLiteral("_pageEvent"), QStringLiteral("noDetail")}));
    // Must hold before the elements are read by position below.
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(at(events.at(0).toObject(), "data").value(QLatin1String("model")).toString(), QStringLiteral("targets"));
    // Native code sent the text "42", and the page received a number, so the data is parsed as
    // JSON on its way.
    EXPECT_EQ(events.at(1).toObject().value(QLatin1String("data")).toDouble(), 42.0);
    EXPECT_EQ(at(events.at(2).toObject(), "data").value(QLatin1String("from")).toString(), QStringLiteral("page"));
    // An event triggered without detail carries a real null; a missing field would be Undefined
    // and fail here.
    EXPECT_TRUE(events.at(3).toObject().value(QLatin1String("data")).isNull());
}

TEST_F(RoundTrip, AsynchronousCallsAnswerAtOnceAndDeliverLater) {
    QJsonObject const async = report("async");
    QJsonObject const immediate = at(async, "immediate");
    // "noId" is left out because a call without an id is not deferred and has its result in the
    // immediate answer, as checked below.
    for (char const* key : {"slow", "fast", "missing", "native"}) {
        EXPECT_EQ(at(immediate, key).value(QLatin1String("statuscode")).toInt(), 200) << key;
        // The immediate answer only confirms that the call was taken; the result comes later
        // through asyncFinished.
        EXPECT_FALSE(at(immediate, key).contains(QLatin1String("data"))) << key;
    }
    EXPECT_EQ(at(at(immediate, "noId"), "data").value(QLatin1String("value")).toString(), QStringLiteral("inline"));
    QJsonObject const finished = at(async, "finished");
    EXPECT_EQ(at(at(finished, "7"), "data").value(QLatin1String("value")).toString(), QStringLiteral("slow"));
    EXPECT_EQ(at(at(finished, "fast"), "data").value(QLatin1String("value")).toString(), QStringLiteral("fast"));
    // The same call got 200 at once: that the library is missing is told only in the later answer.
    // The id true has become the text "true".
    EXPECT_EQ(at(finished, "true").value(QLatin1String("statuscode")).toInt(), 500);
    EXPECT_EQ(errorMessage(at(finished, "true")), QStringLiteral("libmissing_x64.so is not loaded"));
    EXPECT_EQ(errorMessage(at(finished, "native")), QStringLiteral("Failed to invoke method."));
    // Keys of a JavaScript object are text in any case, so finding "7" proves nothing about the
    // id. This reads the field itself and shows that the number 7 came back as text.
    EXPECT_EQ(at(finished, "7").value(QLatin1String("id")).toString(), QStringLiteral("7"));
}

TEST_F(RoundTrip, PageOfAnotherOriginGetsNoChannel) {
    // The report travels by console output, so it arrives although that page has no channel.
    QJsonObject const remote = report("remote");
    ASSERT_FALSE(remote.isEmpty());
    // Shows that the view really moved to the other origin; otherwise the missing transport below
    // would say nothing.
    EXPECT_TRUE(remote.value(QLatin1String("origin")).toString().startsWith(QLatin1String("http://127.0.0.1")));
    EXPECT_FALSE(remote.value(QLatin1String("transport")).toBool());
}

}  // namespace
