// Graphics2DView: a top-level native window showing a 2-D command list over a
// background colour and an optional background image, and telling the page of
// close requests (which it may refuse), mouse releases, activation and the
// first paint after its content changed. Set up by the 2-D window resources;
// GUI thread only.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Graphics2DView : public QWidget {
    Q_OBJECT
public:
    enum BackgroundMode { None = 0, Tile = 1, ScaleToFill = 2, ScaleAspectFit = 3, ScaleAspectFill = 4 };

    Graphics2DView();

    QString name() const { return name_; }
    void setName(QString const& name) { name_ = name; }
    bool preventCloseEvent() const { return preventCloseEvent_; }
    void setPreventCloseEvent(bool prevent) { preventCloseEvent_ = prevent; }
    void setRaiseBrowserWindowOnActivated(bool raise) { raiseBrowserWindowOnActivated_ = raise; }
    // false empties the list, a text makes it that one name, a list of texts replaces it.
    void setRaiseBrowserWindowException(QVariant const& value);
    QStringList raiseBrowserWindowException() const { return raiseBrowserWindowException_; }

    void setRenderCommands(QVariantList const& commands);
    void setRenderOption(QString const& key, QVariant const& value) { renderOptions_.insert(key, value); }
    QVariantList renderCommands() const { return renderCommands_; }
    QVariantMap renderOptions() const { return renderOptions_; }
    bool renderReported() const { return renderReported_; }

    void setBackgroundColor(QVariant const& value);
    QColor backgroundColor() const { return backgroundColor_; }
    // false clears; a text is a stored image id or a file (tiled); an object
    // gives file or id, mode, anchor, offset, scale factor and inversion.
    void setBackgroundImage(QVariant const& value);
    void clearBackgroundImage();
    BackgroundMode backgroundMode() const { return backgroundMode_; }
    QPixmap backgroundPixmap() const { return backgroundPixmap_; }

    void raiseBrowserWindows();
    static QStringList modifierNames(Qt::KeyboardModifiers modifiers);

signals:
    void closed();

public slots:
    void moveToZero() { move(0, 0); }

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setTiledBackground(QPixmap const& pixmap);
    void applyBackgroundPalette();
    QVariantMap payload() const;

    QVariantList renderCommands_;
    QVariantMap renderOptions_;
    bool renderReported_ = true;
    BackgroundMode backgroundMode_ = None;
    QPixmap backgroundPixmap_;
    QPointF anchor_{0.5, 0.5};
    QPointF offset_{0, 0};
    QColor backgroundColor_;
    QString name_;
    bool preventCloseEvent_ = false;
    bool raiseBrowserWindowOnActivated_ = false;
    QStringList raiseBrowserWindowException_;
};
