// The shell's one logger: writes into the logging library's process-wide
// default logger under four module names, and never creates or configures a
// logger itself. The library is loaded by file name on first use (see
// inkprint::Logger for where it is looked for); without it every write does
// nothing. Any thread may write; the switches are plain values.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <string>

#include <inkprint/logger.h>

class NativeBridgeResult;

enum ShellLogLevel : uint32_t {
    kLogCore = 0, kLogTrace = 1, kLogDebug = 2, kLogInfo = 3, kLogWarn = 4, kLogError = 5, kLogFatal = 6
};

// Outside text (page console output, window names, Qt messages) goes into tab
// separated log lines: tabs, line breaks and other control characters are
// written as \t, \n, \r or \xHH so that no text can forge a field or a line.
QString escapeLogField(QString const& text);

class WebShellBridgeLogger : public inkprint::Logger {
public:
    static WebShellBridgeLogger& instance();

    void log(uint32_t level, QString const& text) const;
    void log(uint32_t level, QString const& module, QString const& text) const;
    // "event:" name "\tmsg:" message.
    void logEvent(uint32_t level, QString const& name, QString const& message) const;
    void logEvent(QString const& name, QString const& message) const { logEvent(eventLogLevel, name, message); }
    // "line:" n "\tsrc:" file "\twindow:" name "\tmsg:" text, under "JavaScript".
    void logConsoleMessage(uint32_t level, QString const& message, int lineNumber, QString const& sourceId,
                           QString const& windowName) const;
    // One request line of the shell's own resources, under "NativeLogics".
    void logResult(QString const& uri, QString const& method, NativeBridgeResult const& result) const;
    void sync() const;

    static void handleQtMessage(QtMsgType type, QMessageLogContext const& context, QString const& message);

    // Texts of the line families, for tests.
    static QString requestLine(QString const& uri, QString const& method, NativeBridgeResult const& result);
    static QString consoleLine(QString const& message, int lineNumber, QString const& sourceId,
                               QString const& windowName);

    bool consoleOutput = false;
    int eventLogLevel = kLogInfo;

private:
    WebShellBridgeLogger();
};
