// The main program end to end: version request, page package opened from the
// registry, one instance per user with the launch relayed, the page answering
// a local client, quitting from the page, and the instance marker's life.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>

#include <twtest/twtest.h>

namespace {

// The page: collects launches, answers every local message with what it has
// seen, and quits the application when asked to.
char const* const kDriver = R"JS(
var launches = [];
function call(bridge, method) {
  var args = Array.prototype.slice.call(arguments, 2);
  return new Promise(function (resolve) { args.push(resolve); bridge[method].apply(bridge, args); });
}
(function wait() {
  if (typeof qt === "undefined" || !qt.webChannelTransport || typeof QWebChannel === "undefined") {
    setTimeout(wait, 20);
    return;
  }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.bridge;
    bridge.onEvent.connect(async function (type, data) {
      if (type !== "localMessageReceived") return;
      if (data.message && data.message.type === "applicationLaunched") { launches.push(data.message.arguments); return; }
      if (data.message && data.message.quit) { await call(bridge, "cross", "", "Application", {settings: {method: "DELETE"}}); return; }
      var app = await call(bridge, "cross", "", "Application", {});
      var sockets = await call(bridge, "cross", "", "LocalSockets", {});
      await call(bridge, "cross", "", "LocalSockets", {settings: {method: "POST"}, params: {id: data.id},
        data: {launches: launches, application: app.data.value, sockets: sockets.data.value, got: data.message}});
    });
  });
})();
)JS";

// Each test works in a directory and environment of its own, so runs of the program cannot see one
// another's registry, marker or socket. Members are destroyed in reverse order: the QProcess
// objects go first, while the environment and the directory still exist.
class Program : public ::testing::Test {
protected:
    // A QProcess without an environment of its own inherits the one of the test process, so
    // everything set here takes effect only for programs started afterwards.
    void SetUp() override {
        env.set("TINTWISE_COMMON_APPDATA_DIR", dir / "common");
        env.set("HOME", dir / "home");
        env.set("XDG_RUNTIME_DIR", dir / "runtime");
        env.set("XDG_CONFIG_HOME", dir / "home/.config");
        env.set("XDG_CACHE_HOME", dir / "home/.cache");
        QDir().mkpath(QString::fromStdString(dir / "runtime"));
        // The XDG convention asks for a runtime directory that only its owner can access, so mode
        // 0700 is set outright and not left to the umask.
        QFile::setPermissions(QString::fromStdString(dir / "runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        data = dir / "common/Mirelo/Tintwise 7";
        // The marker is named after the user's number: for uid 1000 its path ends in "/lid/1000".
        marker = data + "/lid/" + std::to_string(::getuid());
    }
    // Must run before start() in tests that need a page;
    // MissingPackageEndsWithZeroAndRemovesTheMarker relies on it not being called.
    void writePackage() {
        std::string const html = data + "/plugins/html";
        twtest::write_file(html + "/package.json",
                           R"({"name": "Tintwise7Program", "version": "7.2.10.6",
                               "scripts": {"libs": ["qrc:///qtwebchannel/qwebchannel.js", "driver.js"]}})");
        twtest::write_file(html + "/driver.js", kDriver);
    }
    static QStringList args(std::initializer_list<char const*> list) {
        QStringList out;
        for (char const* a : list) out << QString::fromUtf8(a);
        return out;
    }
    // Starts the program; the caller waits.
    QProcess* start(QStringList const& arguments) {
        // The raw pointer is handed to processes below, which owns it until the fixture is
        // destroyed; tests must not delete what start() returns.
        auto* process = new QProcess();
        process->setWorkingDirectory(QString::fromStdString(dir.path()));
        process->start(QStringLiteral(TW_PROGRAM), arguments);
        processes.emplace_back(process);
        return process;
    }
    // Runs even when an ASSERT has left the test early, which is when a program may still be
    // alive. It is waited for after the kill so that it no longer uses the directory when that
    // goes.
    void TearDown() override {
        for (auto& p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    // The part before the underscore equals the package name in writePackage(), so the two change
    // together. Being absolute, the path is used by QLocalSocket as it stands.
    QString serverPath() const {
        return QString::fromStdString(dir / "runtime/Tintwise7Program_") + QString::number(::getuid());
    }

    twtest::TempDir dir;
    twtest::ScopedEnv env;
    std::string data, marker;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(Program, VersionRequestPrintsOneLineAndCreatesOnlyTheRegistry) {
    // The second round puts another argument before the switch, and it meets the registry folders
    // that the first round left behind.
    for (QStringList const& arguments : {args({"--version"}), args({"a=b", "--version"})}) {
        QProcess* process = start(arguments);
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0);
        QByteArray const out = process->readAllStandardOutput();
        // The build puts the application information file beside the program.
        EXPECT_TRUE(QRegularExpression(R"(^Tintwise 7: version \d+\.\d+\.\d+\.\d+\n$)").match(out).hasMatch())
            << out.toStdString();
        // In the pattern above, "$" also matches just before a final newline, so output ending in
        // two newlines would pass it. Counting them rules that out.
        EXPECT_EQ(out.count('\n'), 1) << out.toStdString();
    }
    EXPECT_TRUE(QDir(QString::fromStdString(data + "/plugins")).exists());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(data + "/lid")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "home/.local/share/Mirelo")));
}

TEST_F(Program, MissingPackageEndsWithZeroAndRemovesTheMarker) {
    QProcess* process = start({});
    ASSERT_TRUE(process->waitForFinished(60000));
    EXPECT_EQ(process->exitCode(), 0);
    // The folder shows that the run got as far as the marker; without this check, the next one
    // would also pass if no marker had ever been made.
    EXPECT_TRUE(QDir(QString::fromStdString(data + "/lid")).exists());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(marker)));
}

TEST_F(Program, RunsOneInstancePerUserRelaysLaunchesAndQuitsFromThePage) {
    writePackage();
    QProcess* first = start(args({"key=value"}));
    // The socket file is the first outward sign that the program listens. It says nothing yet
    // about the page, which is why ask follows.
    ASSERT_TRUE(twtest::eventually([&] { return QFile::exists(serverPath()); }, 60000))
        << first->readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(marker)));

    // Asks the page over the local socket; its answer proves it runs.
    QJsonObject answer;
    // Makes one connection per call and returns false when it cannot connect, when no complete
    // reply comes, or when the reply has no message, so that eventually() can simply try again. A
    // successful call replaces answer.
    auto ask = [&] {
        QLocalSocket client;
        client.connectToServer(serverPath());
        if (!client.waitForConnected(2000)) return false;
        // Messages end with a zero byte in both directions. It is appended as a char because
        // QByteArray would stop at a zero inside the literal.
        client.write(QByteArray("{\"hello\":1}") + '\0');
        client.flush();
        QByteArray bytes;
        while (!bytes.contains('\0') && client.waitForReadyRead(3000)) bytes += client.readAll();
        if (!bytes.contains('\0')) return false;
        QJsonObject const reply = QJsonDocument::fromJson(bytes.left(bytes.indexOf('\0'))).object();
        answer = reply.value(QLatin1String("message")).toObject();
        return !answer.isEmpty();
    };
    // Events raised before the page has joined the channel reach no one, so
    // the second launch waits until the page answers.
    ASSERT_TRUE(twtest::eventually(ask, 60000)) << first->readAllStandardError().toStdString();
    // The first program's own arguments are not reported as a launch; the page reads them from the
    // Application resource, checked below as own.
    EXPECT_TRUE(answer.value(QLatin1String("launches")).toArray().isEmpty());

    QProcess* second = start(args({"second-launch"}));
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(marker))) << "the running instance's marker must stay";

    // The second process may end before the page has handled the relayed event, so the page is
    // asked repeatedly until the launch shows up.
    ASSERT_TRUE(twtest::eventually(
        [&] { return ask() && answer.value(QLatin1String("launches")).toArray().size() == 1; }, 30000));
    // launches holds one argument list per launch, so its first element is itself an array.
    QJsonArray const launch = answer.value(QLatin1String("launches")).toArray().at(0).toArray();
    EXPECT_TRUE(launch.contains(QStringLiteral("second-launch"))) << QJsonDocument(answer).toJson().toStdString();
    QJsonArray const own = answer.value(QLatin1String("application")).toObject().value(QLatin1String("arguments")).toArray();
    EXPECT_TRUE(own.contains(QStringLiteral("key=value")));
    EXPECT_FALSE(own.contains(QStringLiteral("--webEngineArgs")));
    EXPECT_EQ(answer.value(QLatin1String("application")).toObject().value(QLatin1String("name")).toString(),
              QStringLiteral("Tintwise7Program"));
    // The page returns the request under "got", which ties this answer to the question that was
    // sent.
    EXPECT_EQ(answer.value(QLatin1String("got")).toObject().value(QLatin1String("hello")).toInt(), 1);

    // The page deletes the Application resource on this message and sends no reply, so ask would
    // only time out here.
    QLocalSocket quit;
    quit.connectToServer(serverPath());
    ASSERT_TRUE(quit.waitForConnected(3000));
    quit.write(QByteArray("{\"quit\":true}") + '\0');
    quit.flush();
    // No event loop runs in the test, so the socket has to be driven by hand until the bytes are
    // out.
    quit.waitForBytesWritten(3000);
    ASSERT_TRUE(first->waitForFinished(60000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(marker)));
}

}  // namespace

// QProcess and QLocalSocket expect an application object, so the test brings its own main and
// creates one before any test runs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
