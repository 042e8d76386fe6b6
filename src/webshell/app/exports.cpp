// The flat interface of the shell library; see webshell/webshell_bridge.h.
#include "webshell/webshell_bridge.h"

#include <unistd.h>

#include <QLoggingCategory>
#include <QSurfaceFormat>

#include <memory>
#include <vector>

#include "app/application.h"
#include "app/engine_arguments.h"
#include "app/shell_settings.h"
#include "bridge/webshell_bridge.h"
#include "native/shell_logger.h"

namespace {

// Set by WebShellBridge_CreateApplication and cleared by destroyApplication. Null means there is
// no application, and the functions that need one then return early.
WebShellBridgeApplication* application = nullptr;

// The application keeps pointers into its argument vector for its whole life.
struct ArgumentList {
    // These own the bytes that the pointers refer to, so changing them after the pointers are
    // filled would leave the application with dangling arguments.
    std::vector<QByteArray> texts;
    std::vector<char*> pointers;
    // Kept here and not in a local because QApplication holds its argument count by reference.
    int count = 0;
};
// A function-local static outlives the deleted application object and is refilled when another
// application is created.
ArgumentList& argumentList() {
    static ArgumentList list;
    return list;
}

QString text(char const* value) { return value ? QString::fromUtf8(value) : QString(); }

// Resetting the pointer lets WebShellBridge_CreateApplication build a new application later, and
// makes a second call harmless.
void destroyApplication() {
    delete application;
    application = nullptr;
}

}  // namespace

extern "C" {

// Has to come before WebShellBridge_CreateApplication, which reads the settings files. A null path
// leaves the earlier one in place.
void WebShellBridge_SetSettingsFilePath(char const* path) {
    if (path) ShellSettings::instance().settingsFilePath = QString::fromUtf8(path);
}

// The order matters: settings are loaded first, then the environment, logging and Qt attributes
// are prepared, and only then is the application constructed, because Qt and its engine read these
// at start-up. A call while an application exists does nothing.
void WebShellBridge_CreateApplication(int argc, char** argv) {
    if (application) return;
    ShellSettings& settings = ShellSettings::instance();
    settings.load();
    WebShellBridgeLogger const& logger = WebShellBridgeLogger::instance();

    // Both branches write the variable, so a value inherited from the parent process does not
    // survive.
    if (settings.preferSoftwareRhi) {
        qputenv("QSG_RHI_PREFER_SOFTWARE_RENDERER", "1");
    } else {
        logger.log(kLogDebug, QStringLiteral("Disable WARP rendering"));
        qputenv("QSG_RHI_PREFER_SOFTWARE_RENDERER", "0");
    }
    if (!settings.openGLBugList.isEmpty()) {
        logger.log(kLogDebug, QStringLiteral("OpenGL bug list is ") + escapeLogField(settings.openGLBugList));
        qputenv("QT_OPENGL_BUGLIST", settings.openGLBugList.toUtf8());
    }
    // Installed before the constructor runs so that messages Qt emits during construction reach
    // the logger too.
    if (settings.qtLogging) {
        qInstallMessageHandler(&WebShellBridgeLogger::handleQtMessage);
        if (!settings.qtLogCategoryFilter.isEmpty()) QLoggingCategory::setFilterRules(settings.qtLogCategoryFilter);
    }
    // The engine refuses to start as root with its sandbox on; only then is it switched off.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    secureRemoteDebuggingEnvironment(settings.remoteDebugging);

    QList<QByteArray> given;
    // A null entry becomes an empty argument, which keeps the positions of those after it.
    for (int i = 0; i < argc; ++i) given << QByteArray(argv && argv[i] ? argv[i] : "");
    // This may switch software rendering on in the settings, so it has to run before the rendering
    // attribute is read below.
    QList<QByteArray> const arguments = engineArguments(given, settings);

    ArgumentList& list = argumentList();
    list.texts.assign(arguments.begin(), arguments.end());
    list.pointers.clear();
    // The pointers are taken after the vector has its final size. The non-const data() also
    // detaches each text from the copy shared with the local list, so the pointers stay valid when
    // that list goes away.
    for (QByteArray& argument : list.texts) list.pointers.push_back(argument.data());
    // An argument vector ends with a null pointer, which the count below leaves out.
    list.pointers.push_back(nullptr);
    list.count = int(list.texts.size());

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    if (!settings.useDefaultRendering) {
        logger.log(kLogDebug, QStringLiteral("Rendering settings is ") + settings.renderingName());
        // Qt reads the OpenGL attributes while the application object is constructed, so setting
        // one later would have no effect.
        QCoreApplication::setAttribute(settings.renderingAttribute, true);
    }
    application = new WebShellBridgeApplication(list.count, list.pointers.data());
    // The bridge object installs itself on the application, so it comes after
    // it; an object left by an earlier application is made whole for this one.
    WebShellBridge::instance()->attachApplication();
}

void WebShellBridge_EnableCOMOnMainThread(void) {
    if (application) application->setComOnMainThread(true);
}

void WebShellBridge_SetLocalServerIdentifier(char const* identifier) {
    if (application) application->setLocalServerIdentifier(text(identifier));
}

void WebShellBridge_SetLocalStoragePath(char const* path) {
    if (!application) return;  // the web profiles need the application
    WebShellBridge::instance()->setLocalStoragePath(text(path));
}

int WebShellBridge_InitApplication(char const* htmlFolder, char const* searchFolder) {
    return WebShellBridge_InitApplicationWithPackageFilename(htmlFolder, searchFolder, "package.json");
}

// Any result but kPackageLoaded tears the application down, including kAnotherInstance, where the
// launch was handed over successfully. WebShellBridge_ExecApplication then returns 1, and a new
// application may be created.
int WebShellBridge_InitApplicationWithPackageFilename(char const* htmlFolder, char const* searchFolder,
                                                      char const* packageFileName) {
    if (!application) return kNoApplication;
    int const result = application->initialize(text(htmlFolder), text(searchFolder), text(packageFileName));
    if (result == kPackageLoaded) return result;
    WebShellBridge::instance()->quitApplication();
    destroyApplication();
    return result;
}

// Blocks until the event loop ends, then deletes the application, so pointers to it are invalid
// after the return. The value 1 is also returned when there is no application.
int WebShellBridge_ExecApplication(void) {
    if (!application) return 1;
    // There is no COM here; the switch is kept for hosts that set it.
    int const code = application->exec();
    destroyApplication();
    return code;
}

// To reach the engine flags this must be called before WebShellBridge_CreateApplication, and a
// "webSecurity" key in a settings file read there replaces it.
void WebShellBridge_DisableWebSecurity(void) { ShellSettings::instance().setWebSecurity(false); }
// The host needs no access code; that check applies to the settings files.
void WebShellBridge_EnableRemoteDebugging(void) { ShellSettings::instance().setRemoteDebugging(true); }
void WebShellBridge_EnableSoftwareRendering(void) { ShellSettings::instance().useSoftwareRendering(); }
void WebShellBridge_SetOpenGLBugList(char const* path) { ShellSettings::instance().setOpenGLBugList(text(path)); }
void WebShellBridge_EnableConsoleOutput(void) { WebShellBridgeLogger::instance().consoleOutput = true; }
void WebShellBridge_SetEventLogLevel(int level) { WebShellBridgeLogger::instance().eventLogLevel = level; }

}  // extern "C"
