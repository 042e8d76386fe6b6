// The shell's start-up settings: rendering, Qt logging, remote debugging, web
// security, window nudge. Read from "settings.json" beside the program and in
// the folder of the file the host names, then from that file itself, each key overriding the earlier
// state; bad files and values are ignored. One per process, GUI thread only.
#pragma once

#include <QCoreApplication>
#include <QString>

class ShellSettings {
public:
    static ShellSettings& instance();

    void load();
    void readFile(QString const& path);

    void useSoftwareRendering() {
        renderingAttribute = Qt::AA_UseSoftwareOpenGL;
        useDefaultRendering = false;
    }
    // Kept only when a file exists at the path.
    void setOpenGLBugList(QString const& path);
    void setRemoteDebugging(bool on) { remoteDebugging = on; }
    void setWebSecurity(bool on) { webSecurity = on; }
    // "desktop", "gles", "software" or empty.
    QString renderingName() const;

    QString settingsFilePath;
    bool remoteDebugging = false;
    bool useDefaultRendering = true;
    Qt::ApplicationAttribute renderingAttribute = Qt::AA_UseOpenGLES;
    bool preferSoftwareRhi = true;
    QString openGLBugList;
    bool qtLogging = false;
    QString qtLogCategoryFilter = QStringLiteral("qt.rhi.general=true");
    int windowJitter = -1;
    bool webSecurity = true;
    // The code a settings file must hold in "remoteDebugging" to switch remote
    // debugging on: a 36-character lower-case GUID text, supplied with the
    // deployment (build option TW_WEBSHELL_REMOTE_DEBUGGING_CODE, environment
    // TINTWISE_REMOTE_DEBUGGING_CODE). Empty: no file can switch it on.
    QString remoteDebuggingAccessCode;

    // A GUID text of 8-4-4-4-12 hexadecimal digits (lower-case after folding).
    static bool isAccessCode(QString const& text);

private:
    ShellSettings();
};
