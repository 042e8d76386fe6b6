// WebShellBridgeApplication: the shell's Qt application. It reads the page
// package, gives the application its own web profile, keeps one running
// instance per local server name and opens the hidden main view with the
// generated bootstrap page. GUI thread only.
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QSessionManager>
#include <QStringList>
#include <QTranslator>
#include <QVariantList>

#include <map>

#include "app/local_messages.h"

class QLocalServer;
class QLocalSocket;
class QWebEngineProfile;
class WebShellBridgeView;

// Results of loading the page package.
enum PackageLoadResult : int {
    kPackageLoaded = 0,
    kNoApplication = 1,
    kPackageNotFound = 2,
    kPackageInvalid = 3,
    kAnotherInstance = 4,        // the running instance was handed this launch
    kInstanceUnreachable = 5,    // an instance holds the name but was not told of the launch
};

struct PageBootstrap {
    QString title;
    QStringList libs;
    QString main;
    QString requirejs;
    QString htmlFolder;
};

// The bootstrap page text: title, one script element per lib, the loader element.
QString bootstrapPage(PageBootstrap const& page);

class WebShellBridgeApplication : public QApplication {
    Q_OBJECT
public:
    WebShellBridgeApplication(int& argc, char** argv);
    ~WebShellBridgeApplication() override;

    enum class InstanceCheck { First, HandedOver, Unreachable };

    int initialize(QString const& htmlFolder, QString const& searchFolder, QString const& packageFileName);
    int loadPackage(QString const& packageFileName);
    void showMainPage(PageBootstrap const& page);
    InstanceCheck startSingleInstance();
    QString localServerName() const;
    void notifyLaunch(QVariantList const& notifications);
    void forceQuit();

    WebShellBridgeView* mainView() const { return mainView_; }
    QMainWindow* mainWindow() const { return mainWindow_; }
    QWebEngineProfile* profile() const { return profile_; }
    bool isDebug() const { return debug_; }
    bool comOnMainThread() const { return comOnMainThread_; }
    void setComOnMainThread(bool on) { comOnMainThread_ = on; }
    std::map<QString, QLocalSocket*> const& localSockets() const { return localSockets_; }
    void setLocalServerIdentifier(QString const& id) { localServerIdentifier_ = id; }
    QString localServerIdentifier() const { return localServerIdentifier_; }

public slots:
    void allWindowsClosed();
    void newSocketConnectionEstablished();
    void socketReadyRead();
    void socketDisconnected();
    void closeLocalSever();
    void commitData(QSessionManager& manager);
    void logQuitEvent();

private:
    void readFrom(QLocalSocket* socket);

    QMainWindow* mainWindow_ = nullptr;
    WebShellBridgeView* mainView_ = nullptr;
    QLocalServer* localServer_ = nullptr;
    std::map<QString, QLocalSocket*> localSockets_;
    std::map<QLocalSocket*, LocalMessageFramer> framers_;
    bool comOnMainThread_ = false;
    bool debug_ = false;
    QString localServerIdentifier_;
    QTranslator translator_;
    bool quitting_ = false;
    QWebEngineProfile* profile_ = nullptr;
};
