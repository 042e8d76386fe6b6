// Reads back what the shell wrote into the logging library's default logger
// (the real library, already loaded by the shell's logger).
#pragma once

#include <dlfcn.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "native/shell_logger.h"

inline QStringList shellLogLines() {
    WebShellBridgeLogger::instance();
    void* library = dlopen(inkprint::Logger::kLibraryName, RTLD_NOW | RTLD_NOLOAD);
    if (!library) library = dlopen(TW_INKPRINT_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (!library) return {};
    using GetFn = void* (*)();
    using DumpFn = int (*)(void*, int32_t, char const*);
    auto get = reinterpret_cast<GetFn>(dlsym(library, "inkprint_get_logger"));
    auto dump = reinterpret_cast<DumpFn>(dlsym(library, "inkprint_output_all_logs"));
    dlclose(library);
    if (!get || !dump) return {};
    QTemporaryDir dir;
    QString const path = dir.filePath(QStringLiteral("log.txt"));
    if (!dump(get(), 1, path.toUtf8().constData())) return {};
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines written since `before` lines were there.
inline QStringList newLogLines(qsizetype before) { return shellLogLines().mid(before); }
