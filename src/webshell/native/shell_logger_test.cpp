/*
 * Checks the logger's line formats, its escaping and one real write through the logging library.
 * The first two tests call only static or free functions that return text, so they need no
 * library. The last one uses the shared logger instance, needs the library loaded, and compares
 * the log before and after a single event.
 */
#include "native/shell_logger.h"

#include <gtest/gtest.h>

#include "native/native_logics.h"
#include "tests/unit/log_reader.h"

namespace {

TEST(ShellLogger, LineFamilies) {
    NativeBridgeResult ok(204, QString(), QString());
    EXPECT_EQ(WebShellBridgeLogger::requestLine(QStringLiteral("/webshell/Window"), QStringLiteral("GET"), ok),
              QStringLiteral("statusCode:204\tmethod:GET\turi:/webshell/Window\tmsg:Success"));
    NativeBridgeResult missing(404, QStringLiteral("NotFoundError"), QStringLiteral("Window is not found."));
    EXPECT_EQ(WebShellBridgeLogger::requestLine(QStringLiteral("/webshell/Window/a"), QStringLiteral("PUT"), missing),
              QStringLiteral("statusCode:404\tmethod:PUT\turi:/webshell/Window/a\terr:NotFoundError\tmsg:Window is not found."));
    EXPECT_EQ(WebShellBridgeLogger::consoleLine(QStringLiteral("hi"), 12, QStringLiteral("file:///a/b/main.js"),
                                                QStringLiteral("ApplicationMain")),
              QStringLiteral("line:12\tsrc:main.js\twindow:ApplicationMain\tmsg:hi"));
    EXPECT_EQ(WebShellBridgeLogger::consoleLine(QStringLiteral("hi"), 1, QStringLiteral("inline"), QString()),
              QStringLiteral("line:1\tsrc:inline\twindow:\tmsg:hi"));
}

TEST(ShellLogger, OutsideTextCannotForgeFieldsOrLines) {
    struct Case { char const* text; char const* escaped; };
    Case const cases[] = {{"plain", "plain"},
                          {"a\tmsg:forged", "a\\tmsg:forged"},
                          {"line\nstatusCode:200", "line\\nstatusCode:200"},
                          {"cr\r", "cr\\r"},
                          {"bell\x07", "bell\\x07"},
                          {"back\\slash", "back\\slash"}};
    for (Case const& c : cases) EXPECT_EQ(escapeLogField(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped));
    // The tab inside the message becomes a backslash and a "t", so the only real tabs left are the
    // three that separate the fields.
    EXPECT_EQ(WebShellBridgeLogger::consoleLine(QStringLiteral("x\tsrc:evil"), 3, QStringLiteral("s"), QStringLiteral("w\n")),
              QStringLiteral("line:3\tsrc:s\twindow:w\\n\tmsg:x\\tsrc:evil"));
}

TEST(ShellLogger, WritesThroughTheLoggingLibraryAtTheEventLevel) {
    WebShellBridgeLogger& logger = WebShellBridgeLogger::instance();
    ASSERT_TRUE(logger.loaded());
    qsizetype const before = shellLogLines().size();
    // The instance is shared by the whole process, so the level is put back before the assertions,
    // which may leave the test early.
    int const level = logger.eventLogLevel;
    // 5 is kLogError, which the last expectation looks for as "error" in the written line.
    logger.eventLogLevel = 5;
    logger.logEvent(QStringLiteral("windowClosed"), QStringLiteral("Prevent close event."));
    logger.eventLogLevel = level;
    QStringList const lines = newLogLines(before);
    // Must stop the test on failure, since first() below needs a list that is not empty.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QLatin1String("event:windowClosed\tmsg:Prevent close event.")));
    EXPECT_TRUE(lines.first().contains(QLatin1String("WebShellBridge")));
    EXPECT_TRUE(lines.first().contains(QLatin1String("error"))) << lines.first().toStdString();
}

}  // namespace
