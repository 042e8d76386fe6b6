/*
 * Holds the process-wide settings and fills them from JSON files. The constructor takes the remote
 * debugging code from the environment or the build; load() then works out which files to read and
 * passes them to readFile one by one. Each file changes just the fields whose keys it holds with
 * usable values, so the order of reading decides which file wins.
 */
#include "app/shell_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariant>

#ifndef TW_WEBSHELL_REMOTE_DEBUGGING_CODE
#define TW_WEBSHELL_REMOTE_DEBUGGING_CODE ""
#endif

ShellSettings& ShellSettings::instance() {
    static ShellSettings settings;
    return settings;
}

// The environment takes precedence over the build option. The code is folded to lower case before
// the check, and one of the wrong form is dropped, which leaves the field empty and file switching
// off.
ShellSettings::ShellSettings() {
    QString code = qEnvironmentVariable("TINTWISE_REMOTE_DEBUGGING_CODE");
    if (code.isEmpty()) code = QString::fromLatin1(TW_WEBSHELL_REMOTE_DEBUGGING_CODE);
    code = code.toLower();
    if (isAccessCode(code)) remoteDebuggingAccessCode = code;
}

bool ShellSettings::isAccessCode(QString const& text) {
    static QRegularExpression const form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(text).hasMatch();
}

// An unusable path leaves the earlier one standing instead of clearing it.
void ShellSettings::setOpenGLBugList(QString const& path) {
    if (!path.isEmpty() && QFileInfo(path).isFile()) openGLBugList = path;
}

QString ShellSettings::renderingName() const {
    switch (renderingAttribute) {
    case Qt::AA_UseDesktopOpenGL: return QStringLiteral("desktop");
    case Qt::AA_UseOpenGLES: return QStringLiteral("gles");
    case Qt::AA_UseSoftwareOpenGL: return QStringLiteral("software");
    default: return QString();
    }
}

void ShellSettings::load() {
    // "settings.json" beside the program, then in the data folder of the
    // host's settings file; never from whatever folder the program was
    // started in, which anyone could have put a file into.
    QString const programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QStringList folders;
    // The canonical path is empty when the link cannot be resolved; skipping it avoids reading
    // "/settings.json" from the root.
    if (!programFolder.isEmpty()) folders << programFolder;
    if (!settingsFilePath.isEmpty()) {
        QString const dataFolder = QFileInfo(settingsFilePath).absolutePath();
        // Avoids reading the same "settings.json" twice when the host's file lies beside the
        // program.
        if (!folders.contains(dataFolder)) folders << dataFolder;
    }
    for (QString const& folder : folders) readFile(folder + QStringLiteral("/settings.json"));
    // Read last so that the host's own file overrides both "settings.json" files.
    if (!settingsFilePath.isEmpty()) readFile(settingsFilePath);
}

namespace {
// A JSON value as a Qt variant that converts to bool/int; null, arrays and objects do not.
bool scalar(QJsonValue const& value) { return value.isBool() || value.isDouble() || value.isString(); }

// Texts count as true unless they are empty, "0" or "false" in any case, so "no" is true. Numbers
// are true when not zero.
bool toBool(QJsonValue const& value) {
    if (value.isString()) {
        QString const text = value.toString();
        return !(text.isEmpty() || text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }
    return value.toVariant().toBool();
}

// Numbers and booleans are turned into their text form; null, arrays and objects give a null
// string, which matches none of the known words.
QString text(QJsonValue const& value) {
    if (value.isString()) return value.toString();
    if (value.isBool() || value.isDouble()) return value.toVariant().toString();
    return QString();
}
}  // namespace

// A file that cannot be opened, is not valid JSON or holds something other than an object changes
// nothing. Keys are applied one by one, so a bad value does not stop the others.
void ShellSettings::readFile(QString const& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QJsonDocument const document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return;
    QJsonObject const o = document.object();

    if (o.contains(QLatin1String("rendering"))) {
        QString const value = text(o.value(QLatin1String("rendering"))).toLower();
        if (value == QLatin1String("opengl")) {
            renderingAttribute = Qt::AA_UseDesktopOpenGL;
            useDefaultRendering = false;
        } else if (value == QLatin1String("gles") || value == QLatin1String("angle")) {
            renderingAttribute = Qt::AA_UseOpenGLES;
            useDefaultRendering = false;
        } else if (value == QLatin1String("software")) {
            useSoftwareRendering();
        } else if (value == QLatin1String("default")) {
            // Just the flag changes; the rendering attribute keeps its earlier value.
            useDefaultRendering = true;
        }
    }
    if (o.contains(QLatin1String("angle"))) {
        QString const value = text(o.value(QLatin1String("angle"))).toLower();
        if (value == QLatin1String("warp")) preferSoftwareRhi = true;
        else if (value == QLatin1String("default")) preferSoftwareRhi = false;
    }
    // Comes after "angle" so that "warp" wins when both are present: "angle":"default" sets false,
    // then "warp":"no" sets true again.
    if (scalar(o.value(QLatin1String("warp")))) preferSoftwareRhi = toBool(o.value(QLatin1String("warp")));
    if (o.contains(QLatin1String("remoteDebugging"))) {
        QString const value = text(o.value(QLatin1String("remoteDebugging"))).toLower();
        // A match switches remote debugging on, but no value switches it off, so a later file
        // cannot undo an earlier one or the host's call.
        if (!remoteDebuggingAccessCode.isEmpty() && value == remoteDebuggingAccessCode) remoteDebugging = true;
    }
    if (o.contains(QLatin1String("openglBugList"))) {
        QString const value = text(o.value(QLatin1String("openglBugList")));
        if (value == QLatin1String("default")) openGLBugList.clear();
        else setOpenGLBugList(value);
    }
    if (scalar(o.value(QLatin1String("qtLogging")))) qtLogging = toBool(o.value(QLatin1String("qtLogging")));
    if (o.contains(QLatin1String("qtLogCategoryFilter"))) {
        QString const value = text(o.value(QLatin1String("qtLogCategoryFilter")));
        // An empty filter is ignored, which keeps the earlier rules.
        if (!value.isEmpty()) qtLogCategoryFilter = value;
    }
    QJsonValue const jitter = o.value(QLatin1String("windowJitter"));
    if (scalar(jitter)) {
        bool ok = true;
        int const value = jitter.isString() ? jitter.toString().toInt(&ok) : jitter.toVariant().toInt(&ok);
        // A text such as "25" is parsed to 25; one that is not a whole number clears ok and the
        // earlier value stays.
        if (ok) windowJitter = value;
    }
    if (scalar(o.value(QLatin1String("webSecurity")))) webSecurity = toBool(o.value(QLatin1String("webSecurity")));
}
