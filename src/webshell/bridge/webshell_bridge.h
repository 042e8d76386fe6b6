// WebShellBridge: the one native object every page sees as "bridge". It loads
// the libraries the page names, carries the page's calls to their resource
// exports (on the GUI thread, or on a thread of their own) and native events
// back to every page. Lives on the GUI thread; `cross` may also run on the
// workers of asynchronous calls, which is why the library table has a lock.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QDir>
#include <QEvent>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <mutex>

#include "bridge/native_library.h"

class QtNativeLogics;

// Observers of the bridge helper's event dispatch, shared with native listeners.
class BridgeHelperEventObserver {
public:
    virtual ~BridgeHelperEventObserver() = default;
    virtual void onEvent(char const* type, char const* data) = 0;
};

// The callback registered with the bridge helper; `user` is an observer.
extern "C" void BridgeHelperEventObserverCallback(char const* type, char const* data, void* user);

// Runs on the raising thread inside the helper's dispatch: drops internal
// ("_"-prefixed) types and posts the rest to the bridge object.
class WebShellBridgeEventObserver : public BridgeHelperEventObserver {
public:
    void onEvent(char const* type, char const* data) override;
};

// An event on its way to the GUI thread.
class DispatchEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(65535);
    DispatchEvent(QString type, QVariant data) : QEvent(kType), type(std::move(type)), data(std::move(data)) {}
    QString type;
    QVariant data;
};

class WebShellBridge : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
    Q_PROPERTY(QStringList libraries_ READ libraries WRITE setLibraries NOTIFY librariesChanged)
    Q_PROPERTY(QString applicationHTMLDirectory_ READ applicationHTMLDirectory WRITE setApplicationHTMLDirectory
                   NOTIFY applicationHTMLDirectoryChanged)
    Q_PROPERTY(QString librarySearchPath_ READ librarySearchPath WRITE setLibrarySearchPath
                   NOTIFY librarySearchPathChanged)

public:
    // Created on first call, which must come after the QApplication exists.
    static WebShellBridge* instance();
    ~WebShellBridge() override;
    // Readies the object for the application now running: its own resources,
    // the native event observer and the native event filter, whichever an
    // earlier application's quit took away.
    void attachApplication();

    QStringList libraries() const;
    QString applicationHTMLDirectory() const;
    void setApplicationHTMLDirectory(QString const& folder);
    QString librarySearchPath() const;
    void setLibrarySearchPath(QString const& folder);
    void setLocalStoragePath(QString const& folder);
    QString localStoragePath() const { return localStoragePath_; }
    void setHttpCacheEnabled(bool enabled) { httpCacheEnabled_ = enabled; }
    bool httpCacheEnabled() const { return httpCacheEnabled_; }
    QtNativeLogics* nativeLogics() const { return nativeLogics_; }

    // Emits onEvent at once; for callers already on the GUI thread.
    void raiseEvent(QString const& type, QVariant const& data);

    // Null when the name is taken or the library cannot be loaded.
    NativeLibrary::Ptr loadLibrary(QString const& name, bool registerIt);
    NativeLibrary::Ptr libraryByName(QString const& name) const;

    // Asynchronous calls whose threads have not been collected yet.
    int runningCalls() const { return runningCalls_.load(); }

    bool nativeEventFilter(QByteArray const& eventType, void* message, qintptr* result) override;

signals:
    void librariesChanged();
    void applicationHTMLDirectoryChanged();
    void librarySearchPathChanged();
    void asyncFinished(QVariantMap response);
    void onEvent(QString type, QVariant data);

public slots:
    void quitApplication();
    void finalizeCrossThread();

public:
    Q_INVOKABLE void setLibraries(QStringList const& libraries);
    Q_INVOKABLE void appendLibraries(QStringList const& libraries);
    Q_INVOKABLE QVariantMap cross(QString const& libraryName, QString const& functionName, QVariantMap const& args);
    Q_INVOKABLE QVariantMap crossAsync(QString const& libraryName, QString const& functionName,
                                       QVariantMap const& args);
    Q_INVOKABLE void trigger(QString const& type, QVariantMap const& data);

protected:
    bool event(QEvent* event) override;

private:
    WebShellBridge();
    friend class BridgeCrossThread;
    QVariantMap crossLibrary(QString const& libraryName, QString const& functionName, QVariantMap const& args);
    void releaseLibraries(std::map<QString, NativeLibrary::Ptr>& table);

    QtNativeLogics* nativeLogics_ = nullptr;
    // Keyed by the name as the page gave it, ordered by code units like QString's operator<.
    std::map<QString, NativeLibrary::Ptr> libraryTable_;
    mutable std::mutex tableMutex_;  // workers read the table while the GUI thread may change it
    QDir librarySearchDir_{QString()};
    WebShellBridgeEventObserver* eventObserver_ = nullptr;
    QString localStoragePath_;
    bool httpCacheEnabled_ = false;
    QString htmlDirectory_;  // still answered after the native resources are gone
    std::atomic<int> runningCalls_{0};
};

// One asynchronous call: `cross` on a thread of its own, result collected by
// the bridge object's finalizeCrossThread on the GUI thread.
class BridgeCrossThread : public QThread {
public:
    BridgeCrossThread(QString libraryName, QString functionName, QVariantMap args, QString callId)
        : libraryName(std::move(libraryName)), functionName(std::move(functionName)), args(std::move(args)),
          callId(std::move(callId)) {}

    QString libraryName;
    QString functionName;
    QVariantMap args;
    QString callId;
    QVariantMap response;

protected:
    void run() override;
};
