/*
 * Turns shell events, page console output, request results and Qt messages into tab separated
 * lines and passes them to the logging library's function table. Each kind of line ends in the
 * three-argument log(), which converts the texts to UTF-8 and makes the library call. Console,
 * request and Qt texts are escaped field by field before they are joined, since the joining tabs
 * must stay real tabs. With no log function loaded nothing reaches the library, but console and Qt
 * messages can still go to standard output through consoleOutput.
 */
#include "native/shell_logger.h"

#include <cstdio>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "native/native_logics.h"

namespace {

QString const kModuleNativeLogics = QStringLiteral("NativeLogics");
QString const kModuleJavaScript = QStringLiteral("JavaScript");
QString const kModuleQt = QStringLiteral("Qt");

}  // namespace

QString escapeLogField(QString const& text) {
    qsizetype i = 0;
    // Looks for the first control character, so that text without one, empty text included, is
    // returned as it is with nothing rebuilt.
    for (; i < text.size(); ++i)
        if (text.at(i).unicode() < 0x20 || text.at(i).unicode() == 0x7f) break;
    if (i == text.size()) return text;
    QString out = text.left(i);
    // Goes on from the first control character. For "bell" followed by 0x07, out starts as "bell"
    // and gains "\x07" as four visible characters, the hex padded to two digits.
    for (; i < text.size(); ++i) {
        char16_t const c = text.at(i).unicode();
        if (c == '\t') out += QStringLiteral("\\t");
        else if (c == '\n') out += QStringLiteral("\\n");
        else if (c == '\r') out += QStringLiteral("\\r");
        else if (c < 0x20 || c == 0x7f) out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else out += QChar(c);
    }
    return out;
}

WebShellBridgeLogger& WebShellBridgeLogger::instance() {
    // Constructed on the first call; the language makes that happen once even when several threads
    // arrive together.
    static WebShellBridgeLogger logger;
    return logger;
}

WebShellBridgeLogger::WebShellBridgeLogger() : inkprint::Logger("WebShellBridge") {}

void WebShellBridgeLogger::log(uint32_t level, QString const& text) const {
    log(level, QString::fromStdString(moduleName()), text);
}

void WebShellBridgeLogger::log(uint32_t level, QString const& module, QString const& text) const {
    if (!functions().log) return;
    // The temporary byte arrays last until the end of this statement, so the pointers are valid
    // only during the call.
    functions().log(handle(), module.toUtf8().constData(), InkprintLevel(level), text.toUtf8().constData());
}

void WebShellBridgeLogger::logEvent(uint32_t level, QString const& name, QString const& message) const {
    // Checked here as well as in log(), to save building a line that would go nowhere.
    if (!functions().log) return;
    log(level, QStringLiteral("event:") + escapeLogField(name) + QStringLiteral("\tmsg:") + message);
}

QString WebShellBridgeLogger::consoleLine(QString const& message, int lineNumber, QString const& sourceId,
                                          QString const& windowName) {
    // Keeps what follows the last slash. Without a slash lastIndexOf() gives -1, so mid(0) keeps
    // the whole text, as with "inline".
    QString const source = sourceId.mid(sourceId.lastIndexOf(QLatin1Char('/')) + 1);
    return QStringLiteral("line:") + QString::number(lineNumber) + QStringLiteral("\tsrc:") + escapeLogField(source) +
           QStringLiteral("\twindow:") + escapeLogField(windowName) + QStringLiteral("\tmsg:") +
           escapeLogField(message);
}

void WebShellBridgeLogger::logConsoleMessage(uint32_t level, QString const& message, int lineNumber,
                                             QString const& sourceId, QString const& windowName) const {
    log(level, kModuleJavaScript, consoleLine(message, lineNumber, sourceId, windowName));
    // Independent of the library: the copy is printed even when the log() above did nothing.
    if (consoleOutput) {
        std::fprintf(stdout, "%s: %s\n", windowName.toUtf8().constData(), message.toUtf8().constData());
        std::fflush(stdout);
    }
}

QString WebShellBridgeLogger::requestLine(QString const& uri, QString const& method, NativeBridgeResult const& result) {
    QString line = QStringLiteral("statusCode:") + QString::number(result.statusCode) + QStringLiteral("\tmethod:") +
                   escapeLogField(method) + QStringLiteral("\turi:") + escapeLogField(uri);
    // Any status outside 200 to 299 takes the error form, so 204 ends in "msg:Success" while 404
    // carries the error's name and message.
    if (result.statusCode >= 200 && result.statusCode <= 299)
        line += QStringLiteral("\tmsg:Success");
    else
        line += QStringLiteral("\terr:") + escapeLogField(result.errorName) + QStringLiteral("\tmsg:") +
                escapeLogField(result.errorMessage);
    return line;
}

void WebShellBridgeLogger::logResult(QString const& uri, QString const& method, NativeBridgeResult const& result) const {
    if (!functions().log) return;
    bool const ok = result.statusCode >= 200 && result.statusCode <= 299;
    log(ok ? kLogDebug : kLogError, kModuleNativeLogics, requestLine(uri, method, result));
}

void WebShellBridgeLogger::sync() const {
    if (functions().sync) functions().sync(handle());
}

void WebShellBridgeLogger::handleQtMessage(QtMsgType type, QMessageLogContext const& context, QString const& message) {
    // Debug messages, and any type not listed below, keep this level.
    uint32_t level = kLogDebug;
    switch (type) {
    case QtWarningMsg: level = kLogWarn; break;
    case QtCriticalMsg: level = kLogError; break;
    case QtFatalMsg: level = kLogFatal; break;
    case QtInfoMsg: level = kLogInfo; break;
    default: break;
    }
    WebShellBridgeLogger const& logger = instance();
    // The context's category may be null; it then becomes an empty string and the line holds the
    // message alone.
    QString const category = context.category ? QString::fromUtf8(context.category) : QString();
    if (!category.isEmpty()) {
        logger.log(level, kModuleQt, QStringLiteral("category:") + escapeLogField(category) + QStringLiteral("\tmsg:") +
                                         escapeLogField(message));
        if (logger.consoleOutput)
            std::fprintf(stdout, "%s: %s\n", category.toUtf8().constData(), message.toUtf8().constData());
    } else {
        logger.log(level, kModuleQt, escapeLogField(message));
        if (logger.consoleOutput) std::fprintf(stdout, "%s\n", message.toUtf8().constData());
    }
    if (logger.consoleOutput) std::fflush(stdout);
}
