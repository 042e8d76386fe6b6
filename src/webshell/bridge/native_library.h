// One loaded bridge library or plug-in module. Loading runs its optional
// "Setup"; the last owner to let go runs its optional "TearDown" and unloads
// it, so a library never leaves the process while a call is still inside it.
// Load on the GUI thread; the object may be shared with worker threads.
#pragma once

#include <QDir>
#include <QFunctionPointer>
#include <QHash>
#include <QLibrary>
#include <QString>

#include <memory>
#include <mutex>

class NativeLibrary {
public:
    using Ptr = std::shared_ptr<NativeLibrary>;

    // The platform folder that "_platform_" in a library name stands for.
    static constexpr char const* kPlatformFolder = "linux.x86_64";
    // The file a name resolves to: "_platform_" replaced, relative names
    // against the search folder.
    static QString resolve(QString const& name, QDir const& searchDir);

    // Null when the library cannot be loaded (logged with the loader's error).
    static Ptr load(QString const& name, QDir const& searchDir);
    ~NativeLibrary();

    // Null when the library has no such export. Found exports are remembered
    // by name: the page calls the same few over and over.
    QFunctionPointer resolveFunction(QString const& exportName);
    QString fileName() const { return library_.fileName(); }
    // Left loaded, without "TearDown", when the last owner goes (process exit).
    void abandon() { abandoned_ = true; }

private:
    explicit NativeLibrary(QString const& path) : library_(path) {}
    QLibrary library_;
    bool abandoned_ = false;
    std::mutex resolvedMutex_;  // workers of asynchronous calls resolve too
    QHash<QString, QFunctionPointer> resolved_;
};
