#include "bridge/native_library.h"

#include "native/shell_logger.h"

QString NativeLibrary::resolve(QString const& name, QDir const& searchDir) {
    QString file = name;
    file.replace(QStringLiteral("_platform_"), QString::fromLatin1(kPlatformFolder));
    return searchDir.absoluteFilePath(file);
}

NativeLibrary::Ptr NativeLibrary::load(QString const& name, QDir const& searchDir) {
    Ptr library(new NativeLibrary(resolve(name, searchDir)));
    WebShellBridgeLogger const& logger = WebShellBridgeLogger::instance();
    if (!library->library_.load()) {
        logger.log(kLogError, QStringLiteral("lib:") + escapeLogField(library->fileName()) + QStringLiteral("\tmsg:") +
                                  escapeLogField(library->library_.errorString()));
        return nullptr;
    }
    logger.log(kLogDebug, QStringLiteral("lib:") + escapeLogField(library->fileName()) +
                              QStringLiteral("\tmsg:Load library."));
    if (auto setup = library->library_.resolve("Setup")) setup();
    return library;
}

NativeLibrary::~NativeLibrary() {
    if (abandoned_ || !library_.isLoaded()) return;
    if (auto tearDown = library_.resolve("TearDown")) tearDown();
    WebShellBridgeLogger::instance().log(
        kLogDebug, QStringLiteral("lib:") + escapeLogField(fileName()) + QStringLiteral("\tmsg:Unload library."));
    library_.unload();
}

QFunctionPointer NativeLibrary::resolveFunction(QString const& exportName) {
    std::lock_guard lock(resolvedMutex_);
    auto it = resolved_.constFind(exportName);
    if (it != resolved_.constEnd()) return *it;
    QFunctionPointer const function = library_.resolve(exportName.toUtf8().constData());
    // Only what exists: names the page makes up must not fill the table.
    if (function) resolved_.insert(exportName, function);
    return function;
}
