// Window property control: applies the page's window properties (a JSON
// object as a QVariantMap) to a window in one fixed order and reads the
// window's state back. A control lives for one request; the browser window's
// one deferred correction (after the event loop ran once) holds the window
// through a guard. GUI thread only.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QWidget;

// The point/size of a map's "x"/"y" ("width"/"height"), each member that is
// present replacing the fallback's; the fallback for anything but a map.
QPoint pointFromMap(QVariant const& value, QPoint const& fallback);
QSize sizeFromMap(QVariant const& value, QSize const& fallback);
QVariant sizeToMap(QSize const& size);
QVariant pointToMap(QPoint const& point);
// `directory` + separator + `relativePath` without one leading separator.
QString resolveHtmlPath(QString const& directory, QString const& relativePath);

class CommonViewControl {
public:
    explicit CommonViewControl(bool isNew) : isNew(isNew) {}
    virtual ~CommonViewControl() = default;

    void apply(QWidget* window, QVariantMap const& options);
    QVariantMap describe(QWidget* window) const;

    bool const isNew;

protected:
    virtual void finishApply(QWidget* window, QVariantMap const& options, QRect const& previousGeometry);
};

// Browser windows: after showing, a one-shot correction of the layout and of
// the native size for the monitor's DPI.
class BridgeViewControl : public CommonViewControl {
public:
    using CommonViewControl::CommonViewControl;

protected:
    void finishApply(QWidget* window, QVariantMap const& options, QRect const& previousGeometry) override;
};
