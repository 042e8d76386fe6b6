/*
 * Tests how settings files change the settings and how the settings shape the engine's arguments.
 * Every test works on its own copies of the process-wide object, so changes do not pass from one
 * to the next. File cases write JSON into a temporary folder, call readFile directly and inspect
 * the fields; argument cases prepare a copy in code and compare the whole resulting list.
 */
#include "app/shell_settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/engine_arguments.h"

namespace {

// A fresh copy of the process's settings (never changed here) for each case.
struct Fresh : ShellSettings {
    // The base constructor is private, so a copy of the shared instance is the way to get a
    // separate object. The copy starts from the defaults because nothing here loads files into
    // that instance.
    Fresh() : ShellSettings(ShellSettings::instance()) {}
};

// Gives each test a temporary folder of its own, which QTemporaryDir removes together with the
// files when the fixture is destroyed.
class Settings : public ::testing::Test {
protected:
    // The counter gives each file a new name, so several can exist in one test. The QFile closes
    // on return, which flushes the text before readFile opens the path.
    QString write(char const* json) {
        QString const path = dir.filePath(QStringLiteral("s%1.json").arg(++files));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(json);
        return path;
    }
    QTemporaryDir dir;
    int files = 0;
};

// The path does not exist, so readFile returns at once and the fields must still hold their
// initial values.
TEST_F(Settings, DefaultsWithoutFiles) {
    Fresh s;
    s.readFile(dir.filePath(QStringLiteral("absent.json")));
    EXPECT_TRUE(s.useDefaultRendering);
    EXPECT_TRUE(s.preferSoftwareRhi);
    EXPECT_TRUE(s.openGLBugList.isEmpty());
    EXPECT_FALSE(s.qtLogging);
    EXPECT_TRUE(s.webSecurity);
    EXPECT_EQ(s.windowJitter, -1);
    EXPECT_EQ(s.qtLogCategoryFilter, QStringLiteral("qt.rhi.general=true"));
}

TEST_F(Settings, KeysApplyAsTheFileSays) {
    // The content does not matter, but the file must exist, since setOpenGLBugList ignores a path
    // without one.
    QString const bugList = write("bugs");
    struct Case { QByteArray json; std::function<bool(ShellSettings const&)> check; char const* what; };
    // The rows cover accepted spellings, values to be ignored and whole documents to be rejected.
    // An ignored value is seen by the default still being there, for example -1 for the array
    // given as "windowJitter".
    Case const cases[] = {
        {"{\"rendering\":\"SOFTWARE\"}", [](auto& s) { return s.renderingAttribute == Qt::AA_UseSoftwareOpenGL && !s.useDefaultRendering; }, "software any case"},
        {"{\"rendering\":\"angle\"}", [](auto& s) { return s.renderingAttribute == Qt::AA_UseOpenGLES && !s.useDefaultRendering; }, "angle"},
        {"{\"rendering\":\"vulkan\"}", [](auto& s) { return s.useDefaultRendering; }, "unknown rendering"},
        {"{\"angle\":\"default\"}", [](auto& s) { return !s.preferSoftwareRhi; }, "angle default"},
        {"{\"angle\":\"default\",\"warp\":\"no\"}", [](auto& s) { return s.preferSoftwareRhi; }, "warp text wins"},
        {"{\"warp\":\"false\"}", [](auto& s) { return !s.preferSoftwareRhi; }, "warp false text"},
        {"{\"warp\":null}", [](auto& s) { return s.preferSoftwareRhi; }, "warp null ignored"},
        {"{\"qtLogging\":1,\"qtLogCategoryFilter\":\"\"}", [](auto& s) { return s.qtLogging && s.qtLogCategoryFilter == QStringLiteral("qt.rhi.general=true"); }, "qt logging"},
        {"{\"windowJitter\":\"25\"}", [](auto& s) { return s.windowJitter == 25; }, "jitter text"},
        {"{\"windowJitter\":[1]}", [](auto& s) { return s.windowJitter == -1; }, "jitter array ignored"},
        {"{\"webSecurity\":false}", [](auto& s) { return !s.webSecurity; }, "web security"},
        {"{\"openglBugList\":\"" + bugList.toUtf8() + "\"}", [bugList](auto& s) { return s.openGLBugList == bugList; }, "bug list"},
        {"{\"openglBugList\":\"/no/such/file\"}", [](auto& s) { return s.openGLBugList.isEmpty(); }, "missing bug list"},
        {"[\"webSecurity\"]", [](auto& s) { return s.webSecurity; }, "array document"},
        {"{\"webSecurity\":false", [](auto& s) { return s.webSecurity; }, "broken document"},
    };
    for (Case const& c : cases) {
        // A new copy per row keeps one row's settings from hiding a failure in the next.
        Fresh s;
        s.readFile(write(c.json.constData()));
        EXPECT_TRUE(c.check(s)) << c.what;
    }
}

TEST_F(Settings, LaterFilesOverrideKeyByKey) {
    Fresh s;
    s.useSoftwareRendering();
    s.readFile(write("{\"webSecurity\":false}"));
    // This file has no "webSecurity" key, so the false from the file before must survive it.
    s.readFile(write("{\"rendering\":\"default\"}"));
    EXPECT_FALSE(s.webSecurity);
    EXPECT_TRUE(s.useDefaultRendering);
    // "default" resets the flag but not the attribute, which still holds the software value set at
    // the start.
    EXPECT_EQ(s.renderingAttribute, Qt::AA_UseSoftwareOpenGL);
    QString const bugList = write("bugs");
    s.setOpenGLBugList(bugList);
    // Here "default" is a keyword that clears the path and is not looked up as a file.
    s.readFile(write("{\"openglBugList\":\"default\"}"));
    EXPECT_TRUE(s.openGLBugList.isEmpty());
}

TEST_F(Settings, RemoteDebuggingNeedsTheConfiguredCode) {
    QString const code = QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
    ASSERT_TRUE(ShellSettings::isAccessCode(code));
    // The check itself accepts lower case only; the constructor and readFile fold the text before
    // they use it.
    EXPECT_FALSE(ShellSettings::isAccessCode(QStringLiteral("0A1B2C3D-4E5F-6789-ABCD-EF0123456789")));
    {
        Fresh s;
        // The copy may carry a code from the environment or the build, so it is cleared to make
        // the case independent of both.
        s.remoteDebuggingAccessCode.clear();  // nothing configured: no file switches it on
        s.readFile(write("{\"remoteDebugging\":\"\"}"));
        EXPECT_FALSE(s.remoteDebugging);
    }
    // With a code configured, an empty value, the first group alone and a plain "true" must all be
    // refused.
    for (char const* value : {"", "0a1b2c3d", "true"}) {
        Fresh s;
        s.remoteDebuggingAccessCode = code;
        s.readFile(write((QByteArray("{\"remoteDebugging\":\"") + value + "\"}").constData()));
        EXPECT_FALSE(s.remoteDebugging) << value;
    }
    Fresh s;
    s.remoteDebuggingAccessCode = code;
    // The upper-case spelling is accepted because readFile folds the value before comparing it.
    s.readFile(write("{\"remoteDebugging\":\"0A1B2C3D-4E5F-6789-ABCD-EF0123456789\"}"));
    EXPECT_TRUE(s.remoteDebugging);
    // A value that does not match leaves the switch as it was, so "off" does not turn remote
    // debugging off.
    s.readFile(write("{\"remoteDebugging\":\"off\"}"));
    EXPECT_TRUE(s.remoteDebugging);
}

// Compares complete lists, so the order of the flags is checked as well as their presence.
TEST(EngineArguments, ProgramArgumentsGoBehindTheEngineMarkerWithTheSettingsFlags) {
    struct Case {
        char const* name;
        QList<QByteArray> given;
        std::function<void(ShellSettings&)> prepare;
        QList<QByteArray> expected;
    };
    // These two flags are added whatever the settings say; "--disable-web-security" goes before
    // them, the software rendering flags and the loopback address after.
    QList<QByteArray> const tail{"--enable-viewport", "--disable-background-timer-throttling"};
    QList<QByteArray> const gpu{"--disable-gpu", "--disable-gpu-compositing", "--disable-gpu-rasterization",
                                "--disable-zero-copy"};
    Case const cases[] = {
        {"plain", {"P", "A1", "A2"}, [](ShellSettings&) {}, QList<QByteArray>{"P", "--webEngineArgs", "A1", "A2"} + tail},
        {"debug port dropped", {"P", "--remote-debugging-port=9222"}, [](ShellSettings&) {},
         QList<QByteArray>{"P", "--webEngineArgs"} + tail},
        {"debug port kept on loopback", {"P", "--remote-debugging-port=9222", "--remote-debugging-address=0.0.0.0"},
         [](ShellSettings& s) { s.setRemoteDebugging(true); },
         QList<QByteArray>{"P", "--webEngineArgs", "--remote-debugging-port=9222"} + tail +
             QList<QByteArray>{"--remote-debugging-address=127.0.0.1"}},
        {"software from the command line", {"P", "--software-rendering"}, [](ShellSettings&) {},
         QList<QByteArray>{"P", "--webEngineArgs", "--software-rendering"} + tail + gpu},
        {"no web security", {"P"}, [](ShellSettings& s) { s.setWebSecurity(false); },
         QList<QByteArray>{"P", "--webEngineArgs", "--disable-web-security"} + tail},
    };
    for (Case const& c : cases) {
        // engineArguments can change the settings it is given, as "--software-rendering" does, so
        // each case needs its own copy.
        Fresh s;
        c.prepare(s);
        EXPECT_EQ(engineArguments(c.given, s), c.expected) << c.name;
    }
}

}  // namespace
