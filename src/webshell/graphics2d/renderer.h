// Graphics2DRenderer paints one command list onto one paint device: commands
// run in order, "setStyle" carries over, geometry moves by the render offset,
// thin lines sit on the pixel grid and each command's "antialiasing" lasts for
// that command alone. GUI thread only (pixmaps, screens).
#pragma once

#include <QObject>
#include <QPainter>
#include <QVariantList>
#include <QVariantMap>

class QPaintDevice;

class Graphics2DRenderer : public QObject {
    Q_OBJECT
public:
    // Opens the painter on `device` with antialiasing and text antialiasing on.
    explicit Graphics2DRenderer(QPaintDevice* device);
    ~Graphics2DRenderer() override;
    Graphics2DRenderer(Graphics2DRenderer const&) = delete;
    Graphics2DRenderer& operator=(Graphics2DRenderer const&) = delete;

    // Owners set a transform before a pass or end painting after it.
    QPainter& painter() { return painter_; }

    // True when every entry ran; stops at the first that fails, keeping what
    // was painted so far.
    bool render(QVariantList const& commands, QVariantMap const& options);

private:
    QPainter painter_;
};

// Half a pixel to the right and down while antialiasing is on and the pen is
// drawn at an odd whole width, so a 1-pixel line covers one pixel row exactly.
QPointF alignPointToPen(QPainter const& painter, QPointF const& point);
QRectF alignRectToPen(QPainter const& painter, QRectF const& rect);

// Keeps a command's own "antialiasing" to that command: restore() (also run
// by the destructor) puts back what was changed.
class Graphics2DAntialiasingScope {
public:
    explicit Graphics2DAntialiasingScope(QPainter& painter);
    ~Graphics2DAntialiasingScope() { restore(); }
    Graphics2DAntialiasingScope(Graphics2DAntialiasingScope const&) = delete;
    Graphics2DAntialiasingScope& operator=(Graphics2DAntialiasingScope const&) = delete;

    void applyToRenderHint(QVariantMap const& command);
    void applyToFont(QVariantMap const& command);
    // Switches the hint off for this command (plain rectangles).
    void switchHintOff();
    void restore();

private:
    QPainter& painter_;
    bool hintAtEntry_;
    bool textAtEntry_;
    bool hintChanged_ = false;
    bool fontChanged_ = false;
};

// The font with text antialiasing on or off and vertical hinting.
QFont withTextAntialiasing(QFont font, bool on);
// The largest ratio of a screen's logical DPI factor to that factor rounded;
// fonts of an image render are divided by it so they match the screen.
double graphics2DScreenFactor();
