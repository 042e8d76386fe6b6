// Single instance: a second launch of the same package and user hands its
// arguments to the running page and ends with "another instance" (4); other
// local clients' messages arrive whole, even when split across writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include "scenario_support.h"

namespace {

char const* const kDriver = R"JS(
async function main(bridge) {
  var local = [];
  bridge.onEvent.connect(function (type, data) {
    if (type.indexOf("local") !== 0) return;
    local.push({type: type, data: data});
    var messages = local.filter(function (e) { return e.type === "localMessageReceived"; });
    if (messages.length === 3) report("local", local);
  });
  report("ready", true);
}
)JS";

QString serverPath() {
    return QString::fromUtf8(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/ShellSecond_1001");
}

class SecondLaunch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scenario = new Scenario();
        scenario->writePackage(QJsonObject{{QStringLiteral("name"), QStringLiteral("ShellSecond")}},
                               QString::fromLatin1(kDriver));
        scenario->onReport = [](QString const& tag, QJsonValue const&) {
            if (tag == QLatin1String("ready")) launchSecond();
            if (tag == QLatin1String("local") || tag == QLatin1String("failure")) Scenario::quit();
        };
        scenario->run(QStringLiteral("1001"), 120000);
    }
    static void TearDownTestSuite() {
        delete scenario;
        scenario = nullptr;
    }

    // The second launch, then a client that splits one message over two writes.
    static void launchSecond() {
        auto* second = new QProcess(qApp);
        QObject::connect(second, &QProcess::finished, qApp, [second](int code, QProcess::ExitStatus status) {
            secondExit = status == QProcess::NormalExit ? code : -1;
            secondOutput = second->readAll();
            auto* client = new QLocalSocket(qApp);
            client->connectToServer(serverPath());
            if (!client->waitForConnected(3000)) return;
            client->write("{\"part\":");
            client->flush();
            QTimer::singleShot(300, client, [client] {
                client->write(QByteArray("1}\0" "42\0", 6));
                client->flush();
                client->waitForBytesWritten(1000);
                client->disconnectFromServer();
            });
        });
        second->setProcessChannelMode(QProcess::MergedChannels);
        second->start(QStringLiteral(TW_SHELL_HOST), {scenario->htmlFolder, scenario->exportsFolder,
                                                      QStringLiteral("1001"), QStringLiteral("--hello"),
                                                      QStringLiteral("world")});
    }

    void SetUp() override {
        ASSERT_EQ(scenario->initResult, 0);
        ASSERT_FALSE(scenario->timedOut) << scenario->console.join(QLatin1Char('\n')).toStdString()
                                         << secondOutput.toStdString();
    }

    static Scenario* scenario;
    static int secondExit;
    static QByteArray secondOutput;
};
Scenario* SecondLaunch::scenario = nullptr;
int SecondLaunch::secondExit = -2;
QByteArray SecondLaunch::secondOutput;

TEST_F(SecondLaunch, EndsWithAnotherInstanceAndHandsOverItsArguments) {
    EXPECT_EQ(secondExit, 4) << secondOutput.toStdString();
    QJsonArray const local = scenario->reports.value(QLatin1String("local")).toArray();
    ASSERT_GE(local.size(), 2);
    EXPECT_EQ(local.at(0).toObject().value(QLatin1String("type")).toString(), QStringLiteral("localSocketConnected"));
    QJsonObject const launch = local.at(1).toObject().value(QLatin1String("data")).toObject();
    QJsonObject const message = launch.value(QLatin1String("message")).toObject();
    EXPECT_EQ(message.value(QLatin1String("type")).toString(), QStringLiteral("applicationLaunched"));
    EXPECT_FALSE(message.contains(QLatin1String("id")));
    QJsonArray const arguments = message.value(QLatin1String("arguments")).toArray();
    ASSERT_GE(arguments.size(), 4);
    EXPECT_EQ(arguments.at(1).toString(), QStringLiteral("--webEngineArgs"));
    EXPECT_EQ(arguments.at(2).toString(), QStringLiteral("--hello"));
    EXPECT_EQ(arguments.at(3).toString(), QStringLiteral("world"));
    QString const id = launch.value(QLatin1String("id")).toString();
    EXPECT_EQ(id.size(), 38);
    EXPECT_TRUE(id.startsWith(QLatin1Char('{')));
}

TEST_F(SecondLaunch, SplitMessageArrivesWholeAndInOrder) {
    QJsonArray const local = scenario->reports.value(QLatin1String("local")).toArray();
    QList<QJsonValue> messages;
    for (QJsonValue const& e : local)
        if (e.toObject().value(QLatin1String("type")).toString() == QLatin1String("localMessageReceived"))
            messages << e.toObject().value(QLatin1String("data")).toObject().value(QLatin1String("message"));
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.at(1).toObject(), (QJsonObject{{QStringLiteral("part"), 1}}));
    EXPECT_EQ(messages.at(2).toDouble(), 42.0);
}

}  // namespace
