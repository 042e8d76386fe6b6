/*
 * Draws a window in layers, background colour, background image, then the render commands, and
 * passes window events on to the page. The setters take loosely typed page values and keep what
 * they can use. A tiled image is painted by Qt through the Window brush of the palette, the other
 * modes by paintEvent, so mode, pixmap and palette have to change together. renderReported_ links
 * setters and painting: new content clears it, and the next paint reports once and sets it.
 */
#include "graphics2d/graphics2d_view.h"

#include <QCloseEvent>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

#include "app/view.h"
#include "bridge/webshell_bridge.h"
#include "graphics2d/render_command.h"
#include "graphics2d/renderer.h"
#include "native/image_hook.h"
#include "native/resource_manager.h"
#include "native/shell_logger.h"
#include "native/view_control.h"

namespace {

// canConvert judges the types, not the value: the text abc passes for Double and then reads as 0.
bool converts(QVariant const& v, QMetaType::Type type) { return v.isValid() && v.canConvert(QMetaType(type)); }
bool isScalar(QVariant const& v) {
    int const t = v.typeId();
    return v.isValid() && t != QMetaType::QVariantMap && t != QMetaType::QVariantList && t != QMetaType::QStringList;
}
// QVariant::toBool also takes the number 0 and the texts 0, false and the empty text as false, so
// these act like false in the setters that ask here first. An invalid value does not.
bool readsFalse(QVariant const& v) { return isScalar(v) && converts(v, QMetaType::Bool) && !v.toBool(); }

QString absoluteImagePath(QString const& path) {
    if (QDir::isAbsolutePath(path)) return path;
    WebShellBridge* bridge = WebShellBridge::instance();
    return resolveHtmlPath(bridge ? bridge->applicationHTMLDirectory() : QString(), path);
}

// Rounds halves away from zero (10.5 gives 11). The limits are tested before the cast because
// converting a double outside the range of int is undefined.
int roundedClamped(double v) {
    double const r = std::round(v);
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(r);
}

QString buttonName(Qt::MouseButton button) {
    if (button & Qt::LeftButton) return QStringLiteral("left");
    if (button & Qt::RightButton) return QStringLiteral("right");
    if (button & Qt::MiddleButton) return QStringLiteral("middle");
    if (button & 0x07FFFFFF) return QStringLiteral("extra");
    return QStringLiteral("none");
}

}  // namespace

Graphics2DView::Graphics2DView() : QWidget(nullptr) { backgroundColor_ = palette().color(QPalette::Window); }

// False has to be tested first, since a bool also converts to text and would become a one-name
// list. An object matches none of the branches and leaves the list as it was.
void Graphics2DView::setRaiseBrowserWindowException(QVariant const& value) {
    if (readsFalse(value)) raiseBrowserWindowException_.clear();
    else if (isScalar(value) && converts(value, QMetaType::QString)) raiseBrowserWindowException_ = QStringList{value.toString()};
    else if (converts(value, QMetaType::QStringList)) raiseBrowserWindowException_ = value.toStringList();
}

// Asks for no repaint itself; the commands show, and are reported, at the next paint.
void Graphics2DView::setRenderCommands(QVariantList const& commands) {
    renderCommands_ = commands;
    renderReported_ = false;
}

void Graphics2DView::setBackgroundColor(QVariant const& value) {
    backgroundColor_ = colorFromVariant(value, backgroundColor_);
    applyBackgroundPalette();
    renderReported_ = false;
}

// Besides dropping the pixmap this resets the palette, or a tile brush would go on being painted.
// anchor_ is kept as the default for a later object.
void Graphics2DView::clearBackgroundImage() {
    backgroundMode_ = None;
    backgroundPixmap_ = QPixmap();
    applyBackgroundPalette();
}

void Graphics2DView::setTiledBackground(QPixmap const& pixmap) {
    // A file that could not be read arrives here as a null pixmap and ends as the plain colour.
    if (pixmap.isNull()) {
        clearBackgroundImage();
        return;
    }
    backgroundMode_ = Tile;
    backgroundPixmap_ = pixmap;
    QPalette p = palette();
    p.setBrush(QPalette::All, QPalette::Window, QBrush(pixmap));
    setPalette(p);
}

void Graphics2DView::applyBackgroundPalette() {
    QPalette p;
    p.setBrush(QPalette::All, QPalette::Window, QBrush(backgroundColor_));
    setPalette(p);
}

// Values other than false, a text or an object are ignored, though the next paint is reported in
// any case. False must come before text, because a bool converts to text too.
void Graphics2DView::setBackgroundImage(QVariant const& value) {
    renderReported_ = false;
    ResourceManager* store = ResourceManager::instance();
    if (readsFalse(value)) {
        clearBackgroundImage();
        return;
    }
    if (isScalar(value) && converts(value, QMetaType::QString)) {
        QString const text = value.toString();
        // A stored image id wins over a file of the same name.
        if (store->hasImage(text)) setTiledBackground(store->image(text));
        else setTiledBackground(QPixmap(absoluteImagePath(text)));
        return;
    }
    if (value.typeId() != QMetaType::QVariantMap) return;
    QVariantMap const m = value.toMap();
    QPixmap pixmap;
    if (m.contains(QStringLiteral("filePath"))) {
        QString const path = absoluteImagePath(m.value(QStringLiteral("filePath")).toString());
        QVariant const hook = m.value(QStringLiteral("hookLibrary"));
        // If the hook library fails, the pixmap stays null; there is no second try without the
        // hook, and the background is cleared below.
        if (isScalar(hook) && converts(hook, QMetaType::QString)) {
            QImage image;
            if (loadImageWithHook(image, path, hook.toString()) == kImageHookOk) pixmap = QPixmap::fromImage(image);
        } else {
            pixmap.load(path);
        }
    } else {
        pixmap = store->image(m.value(QStringLiteral("id")).toString());
    }
    // A ratio of 2 lets a 200 pixel wide image cover 100 units of the window. Zero and negative
    // factors leave the ratio alone.
    QVariant const scale = m.value(QStringLiteral("scaleFactor"));
    if (isScalar(scale) && converts(scale, QMetaType::Double) && scale.toDouble() > 0) pixmap.setDevicePixelRatio(scale.toDouble());
    // Without a type the previous mode stays, so an image given after a tiled one is tiled as
    // well; an unknown text means None, drawn at its own size.
    QVariant const type = m.value(QStringLiteral("type"));
    if (type.typeId() == QMetaType::QString) {
        QString const t = type.toString();
        backgroundMode_ = t == QLatin1String("tile")              ? Tile
                          : t == QLatin1String("scaleToFill")     ? ScaleToFill
                          : t == QLatin1String("scaleAspectFit")  ? ScaleAspectFit
                          : t == QLatin1String("scaleAspectFill") ? ScaleAspectFill
                                                                  : None;
    }
    anchor_ = pointFromVariant(m.value(QStringLiteral("anchor")), anchor_);
    offset_ = pointFromVariant(m.value(QStringLiteral("offset")), offset_) * pixmap.devicePixelRatio();
    QVariant const invert = m.value(QStringLiteral("invert"));
    if (!pixmap.isNull() && isScalar(invert) && invert.toBool()) {
        QImage image = pixmap.toImage();
        image.invertPixels(QImage::InvertRgb);
        qreal const ratio = pixmap.devicePixelRatio();
        pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
    }
    // Clearing also undoes the mode chosen above. In the last case the palette goes back to the
    // colour, so that a former tile does not show behind an image placed by paintEvent.
    if (pixmap.isNull()) clearBackgroundImage();
    else if (backgroundMode_ == Tile) setTiledBackground(pixmap);
    else {
        backgroundPixmap_ = pixmap;
        applyBackgroundPalette();
    }
}

void Graphics2DView::raiseBrowserWindows() {
    if (!raiseBrowserWindowOnActivated_) return;
    ResourceManager* resources = ResourceManager::instance();
    // The view raised last ends on top, so sorting makes the stacking order repeatable. Views are
    // looked up again by name, and one that is gone by then is skipped.
    QStringList names;
    for (WebShellBridgeView* view : resources->bridgeViews()) names << view->windowName();
    names.sort();
    for (QString const& n : names) {
        if (n == QLatin1String("ApplicationMain") || raiseBrowserWindowException_.contains(n)) continue;
        if (WebShellBridgeView* view = resources->bridgeView(n)) view->raise();
    }
}

// The names follow the table, not the order of pressing: Control with Shift gives shift, control.
QStringList Graphics2DView::modifierNames(Qt::KeyboardModifiers modifiers) {
    struct Entry { Qt::KeyboardModifier bit; char const* name; };
    static Entry const kNames[] = {{Qt::ShiftModifier, "shift"}, {Qt::ControlModifier, "control"},
                                   {Qt::AltModifier, "alt"},     {Qt::MetaModifier, "meta"},
                                   {Qt::KeypadModifier, "keypad"}, {Qt::GroupSwitchModifier, "groupSwitch"}};
    QStringList names;
    for (Entry const& e : kNames)
        if (modifiers & e.bit) names << QString::fromLatin1(e.name);
    return names;
}

QVariantMap Graphics2DView::payload() const { return {{QStringLiteral("name"), name_}}; }

bool Graphics2DView::event(QEvent* event) {
    if (event->type() == QEvent::NonClientAreaMouseButtonRelease) {
        dispatchShellEvent(QStringLiteral("windowTitleBarMouseReleased"), payload());
    } else if (event->type() == QEvent::WindowActivate) {
        raiseBrowserWindows();
        dispatchShellEvent(QStringLiteral("windowActivated"), payload());
    }
    return QWidget::event(event);
}

void Graphics2DView::mouseReleaseEvent(QMouseEvent* event) {
    QVariantMap data = payload();
    QPointF const at = event->position();
    data.insert(QStringLiteral("position"), QVariantMap{{QStringLiteral("x"), roundedClamped(at.x())},
                                                        {QStringLiteral("y"), roundedClamped(at.y())}});
    data.insert(QStringLiteral("button"), buttonName(event->button()));
    data.insert(QStringLiteral("modifiers"), modifierNames(event->modifiers()));
    QWidget::mouseReleaseEvent(event);
    WebShellBridgeLogger::instance().logEvent(kLogDebug, QStringLiteral("windowMouseReleased"),
                                              QStringLiteral("Mouse release event.\twindow:") + escapeLogField(name_));
    dispatchShellEvent(QStringLiteral("windowMouseReleased"), data);
}

void Graphics2DView::paintEvent(QPaintEvent*) {
    Graphics2DRenderer renderer(this);
    QPainter& painter = renderer.painter();
    if (!size().isEmpty() && !backgroundPixmap_.isNull() && backgroundMode_ != Tile) {
        double const W = width(), H = height(), r = backgroundPixmap_.devicePixelRatio();
        QSize const S = backgroundPixmap_.size();
        // Window sizes are in units, pixmap sizes in pixels, so the target area is multiplied by
        // the ratio. A 200x100 pixmap with ratio 2 fitted into a 300x300 window: area 600x600, T
        // 600x300, which covers 300x150 units.
        QSize const area(int(W * r), int(H * r));
        QSize T = S;
        if (backgroundMode_ == ScaleToFill) T = S.scaled(area, Qt::IgnoreAspectRatio);
        else if (backgroundMode_ == ScaleAspectFit) T = S.scaled(area, Qt::KeepAspectRatio);
        else if (backgroundMode_ == ScaleAspectFill) T = S.scaled(area, Qt::KeepAspectRatioByExpanding);
        // The anchor is the same fraction of window and image: 0 joins the left edges, 1 the right
        // ones, 0.5 centres. In the example above y is 150 - 75 = 75, which leaves equal bands
        // above and below.
        int x = int(W * anchor_.x()) - int(T.width() * anchor_.x() / r);
        int y = int(H * anchor_.y()) - int(T.height() * anchor_.y() / r);
        QPixmap image = backgroundPixmap_;
        if (T != S) {
            image = image.scaled(T, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(r);
        }
        double const r2 = image.devicePixelRatio();
        // The stored offset carries the pixmap's ratio, and the division takes it out again: 0.25
        // given with ratio 2 is held as 0.5 and shifts the image in a 400 wide window by 400 * 0.5
        // / 2 = 100.
        x += int(W * offset_.x() / r2);
        y += int(H * offset_.y() / r2);
        painter.drawPixmap(x, y, image);
    }
    // Applied only now, after the image, so the zoom affects the commands alone. The factor
    // divides: with 2, a rectangle from 10 to 20 is drawn from 5 to 10.
    QVariant const scale = renderOptions_.value(QStringLiteral("scaleFactor"));
    // A factor of zero or below would collapse or mirror the drawing: left unscaled.
    if (isScalar(scale) && converts(scale, QMetaType::Double) && scale.toDouble() > 0)
        painter.setTransform(QTransform::fromScale(1 / scale.toDouble(), 1 / scale.toDouble()));
    renderer.render(renderCommands_, renderOptions_);
    // Later repaints find the flag set and stay silent. setRenderOption does not clear it, so a
    // changed zoom is not reported either.
    if (!renderReported_) {
        WebShellBridgeLogger::instance().logEvent(kLogDebug, QStringLiteral("windowRendered"),
                                                  QStringLiteral("Window render event.\twindow:") + escapeLogField(name_));
        dispatchShellEvent(QStringLiteral("windowRendered"), payload());
        renderReported_ = true;
    }
}

// The page is told of the close in both cases, with prevented showing the outcome; closed() is
// emitted only when the close is accepted.
void Graphics2DView::closeEvent(QCloseEvent* event) {
    QVariantMap data = payload();
    data.insert(QStringLiteral("prevented"), preventCloseEvent_);
    if (preventCloseEvent_)
        WebShellBridgeLogger::instance().logEvent(QStringLiteral("windowClosed"),
                                                  QStringLiteral("Prevent close event.\twindow:") + escapeLogField(name_));
    dispatchShellEvent(QStringLiteral("windowClosed"), data);
    if (preventCloseEvent_) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}
