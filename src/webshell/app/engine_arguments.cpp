/*
 * Builds the argument vector in one pass over the given arguments, then appends flags taken from
 * the settings. The pass can itself switch software rendering on, so the rendering flags are
 * decided after the loop. A second function applies the same remote debugging switch to the
 * environment variable.
 */
#include "app/engine_arguments.h"

#include "app/shell_settings.h"

QList<QByteArray> engineArguments(QList<QByteArray> const& given, ShellSettings& settings) {
    QList<QByteArray> arguments;
    bool debugging = false;
    for (int i = 0; i < given.size(); ++i) {
        QByteArray const& argument = given.at(i);
        bool keep = true;
        // The text is matched anywhere in the argument, so the form of the dashes and the port
        // value do not matter.
        if (argument.contains("remote-debugging-port")) {
            keep = settings.remoteDebugging;
            debugging = debugging || keep;
        }
        // The address is ours to choose: loopback, below.
        if (argument.contains("remote-debugging-address")) keep = false;
        if (keep) arguments << argument;
        if (argument == "--software-rendering") settings.useSoftwareRendering();
        // The marker follows the program name directly: "P", "A1" becomes "P", "--webEngineArgs",
        // "A1". An empty list gets no marker.
        if (i == 0) arguments << QByteArrayLiteral("--webEngineArgs");
    }
    if (!settings.webSecurity) arguments << QByteArrayLiteral("--disable-web-security");
    arguments << QByteArrayLiteral("--enable-viewport") << QByteArrayLiteral("--disable-background-timer-throttling");
    if (settings.renderingAttribute == Qt::AA_UseSoftwareOpenGL)
        arguments << QByteArrayLiteral("--disable-gpu") << QByteArrayLiteral("--disable-gpu-compositing")
                  << QByteArrayLiteral("--disable-gpu-rasterization") << QByteArrayLiteral("--disable-zero-copy");
    if (debugging) arguments << QByteArrayLiteral("--remote-debugging-address=127.0.0.1");
    return arguments;
}

void secureRemoteDebuggingEnvironment(bool remoteDebugging) {
    QByteArray const value = qgetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    if (value.isEmpty()) return;
    if (!remoteDebugging) {
        qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
        return;
    }
    // "[address:]port": keep the port, force the address.
    QByteArray const port = value.mid(value.lastIndexOf(':') + 1);
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", QByteArrayLiteral("127.0.0.1:") + port);
}
