// ResourceManager: what the shell's resources keep between requests (windows
// by name, menu bar, tray icon, the open file dialog, stored images), and the
// receiver of those objects' signals, which it turns into page events through
// the bridge helper. One per process, made on the GUI thread; GUI thread only.
#pragma once

#include <QFileDialog>
#include <QMenuBar>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>

#include <map>

class QPrinter;
class Graphics2DView;
class WebShellBridgeView;

// Raises a page event through the bridge helper: type and the compact JSON of
// `data` (keys ascending), or the empty text for an invalid `data`.
void dispatchShellEvent(QString const& type, QVariantMap const& data);
void dispatchShellEvent(QString const& type);

class ResourceManager : public QObject {
    Q_OBJECT
public:
    static ResourceManager* instance();
    ~ResourceManager() override;

    // Window registry; "ApplicationMain" names the application's main window.
    void registerBridgeView(QString const& name, WebShellBridgeView* view);
    WebShellBridgeView* bridgeView(QString const& name) const;
    QWidget* window(QString const& name) const;
    QList<WebShellBridgeView*> bridgeViews() const;
    QStringList bridgeViewNames() const;  // by window depth, then name
    int bridgeViewCount() const { return int(bridgeViewMap_.size()); }
    // 2-D drawing windows share the window name space.
    void registerGraphicsView(QString const& name, Graphics2DView* view);
    Graphics2DView* graphicsView(QString const& name) const;
    QStringList graphicsViewNames() const;  // ascending
    void unregisterWindow(QString const& name);
    void closeAllWindows();
    // A registered window that is window-modal to `owner` and would be
    // destroyed with it.
    bool hasWindowModalChild(QWidget const* owner) const;

    // Image store, by 36-character lower-case UUID.
    QString addImage(QPixmap const& pixmap);
    QPixmap image(QString const& id) const;
    bool hasImage(QString const& id) const { return images_.count(id) != 0; }
    QStringList imageIds() const;
    void removeImage(QString const& id) { images_.erase(id); }
    void removeAllImages() { images_.clear(); }

    QMenuBar* menuBar() const { return menuBar_; }
    QMenuBar* ensureMenuBar();  // made without parent on first use
    QVariant menuItems;
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }
    QSystemTrayIcon* ensureTrayIcon();  // made on first use, its signals wired
    QVariant trayMenuItems;
    QFileDialog* fileDialog() const { return fileDialog_; }
    void setFileDialog(QFileDialog* dialog) { fileDialog_ = dialog; }

    // The one print job of the application: its printer, owned from the start
    // of the job until the view reports the job's end.
    QPrinter* printer() const { return printer_; }
    void startPrinting(QPrinter* printer, WebShellBridgeView* view);
    void finishPrinting();

    // Texts of a render-process termination status.
    static QString terminationText(int status);

public slots:
    void release();
    void menuTriggered(bool checked);
    void trayMessageClicked();
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    void trayMenuAboutToShow();
    void trayMenuAboutToHide();
    void bridgeViewClosed();
    void graphicsViewClosed();
    void fileDialogFinished(int result);
    void fileDialogSelectedFile(QString const&) {}
    void fileDialogSelectedFiles(QStringList const&) {}
    void onProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void adjustMenu();

private:
    ResourceManager();
    // A view destroyed without closing (with the window that owns it, say)
    // leaves every map at once, so no lookup ever meets a freed view.
    void watchWindow(QWidget* view);
    void forgetWindow(QObject* view);
    QPointer<QMenuBar> menuBar_;
    QPointer<QSystemTrayIcon> trayIcon_;
    QPointer<QFileDialog> fileDialog_;
    // Guarded as plain widgets: a view's guard is read while its destruction
    // tells the maps, when the object is no longer of its own class.
    using WindowMap = std::map<QString, QPointer<QWidget>>;
    WindowMap windows_;
    WindowMap bridgeViewMap_;    // WebShellBridgeView only
    WindowMap graphicsViewMap_;  // Graphics2DView only
    std::map<QString, QPixmap> images_;
    QPrinter* printer_ = nullptr;
    QPointer<WebShellBridgeView> printingView_;
};
