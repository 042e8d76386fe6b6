// WebShellBridgeView: every browser window of the shell. Its web channel
// publishes "bridge" and "windowInfo" only to pages of the application's own
// page package (local files under the HTML folder, and the bootstrap page);
// any other origin loads without a channel. The view reports closes, drops
// and activation to the page and keeps its page from being frozen.
// GUI thread only.
#pragma once

#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineView>

class QWebChannel;
class WebShellBridgeView;

// True for URLs whose page may hold "bridge": local files inside `htmlFolder`.
bool isPackageUrl(QUrl const& url, QString const& htmlFolder);

// "[DEBUG]" 2, "[TRACE]" 1, "[INFO]" 3, "[WARN]" 4, "[ERROR]" 5, "[FATAL]" 6,
// "[CORE]" 0; -1 without a prefix. `prefixLength` receives its length.
int parseConsoleLevel(QString const& message, int* prefixLength);

class WebShellBridgeViewInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString windowName READ windowName NOTIFY windowNameChanged)
public:
    explicit WebShellBridgeViewInfo(WebShellBridgeView* view) : QObject(nullptr), view_(view) {}
    QString windowName() const;
signals:
    void windowNameChanged();
    void onMessage(QVariant message);

private:
    WebShellBridgeView* view_;
};

class WebShellBridgePage : public QWebEnginePage {
    Q_OBJECT
public:
    WebShellBridgePage(QWebEngineProfile* profile, WebShellBridgeView* view);

    // The next navigation to content set by the shell itself (the bootstrap
    // page) counts as the package's own.
    void expectShellContent() { expectShellContent_ = true; }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, QString const& message, int lineNumber,
                                  QString const& sourceID) override;
    bool acceptNavigationRequest(QUrl const& url, NavigationType type, bool isMainFrame) override;

private:
    WebShellBridgeView* view_;
    bool expectShellContent_ = false;
};

class WebShellBridgeView : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebShellBridgeView(QWidget* parent = nullptr);
    ~WebShellBridgeView() override;

    QString windowName() const { return name_; }
    void setWindowName(QString const& name) { name_ = name; }
    bool preventCloseEvent() const { return preventClose_; }
    void setPreventCloseEvent(bool on) { preventClose_ = on; }
    void setCloseData(QVariant const& data) { closeData_ = data; }
    QVariantList& titleBarMenuItems() { return titleBarMenuItems_; }
    void setPageBackgroundColor(QColor const& color);
    WebShellBridgeViewInfo* windowInfo() const { return windowInfo_; }
    bool channelAttached() const { return channelAttached_; }

    // Shell-made content (the bootstrap page) with the package folder as base.
    void setShellContent(QString const& html, QUrl const& baseUrl);
    // Gives or takes the channel for a page about to show `url`.
    void attachChannelFor(QUrl const& url, bool shellContent);
    void leaveShellContent();

signals:
    void closed();

public slots:
    void registerWebShellBridge();
    void forceUpdateLayout();
    void moveToZero();
    void onPrintFinished(bool success);
    void onLifecycleStateChanged(QWebEnginePage::LifecycleState state);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    WebShellBridgeViewInfo* windowInfo_;
    QVariant closeData_;
    QVariantList titleBarMenuItems_;
    QWebChannel* channel_;
    QString name_;
    bool preventClose_ = false;
    bool channelAttached_ = false;
    bool shellContentShown_ = false;
    WebShellBridgePage* page_ = nullptr;
};
