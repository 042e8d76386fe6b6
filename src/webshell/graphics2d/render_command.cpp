/*
 * Carries out one decoded drawing command as calls on a QPainter. createRenderCommand picks a
 * command object by the exact text of "type", and execute then reads its keys through the lenient
 * readers, which fall back to a default or to what the painter already has. Pen, brush, font and
 * clip set by one command stay on the painter for the commands after it, so their order matters.
 * Drawing commands add the "renderOffset" of the options to their geometry. A false result means a
 * required key is missing or of the wrong kind, or an image could not be loaded.
 */
#include "graphics2d/render_command.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTextOption>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <functional>

#include "bridge/webshell_bridge.h"
#include "graphics2d/renderer.h"

namespace {

// The type tests of the command format.
bool isObject(QVariant const& v) { return v.typeId() == QMetaType::QVariantMap; }
bool isArray(QVariant const& v) { return v.typeId() == QMetaType::QVariantList; }
// Text, numbers and booleans are scalars. Null, lists, maps and the invalid variant of a missing
// key are not.
bool isScalar(QVariant const& v) {
    int const t = v.typeId();
    return t == QMetaType::QString || t == QMetaType::Double || t == QMetaType::Bool || t == QMetaType::Int ||
           t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong;
}
// These three names tell what the caller wants, not what is stored: each accepts any scalar, and
// the converters below coerce it. So "5" passes isNumber and is read as 5.
bool isString(QVariant const& v) { return isScalar(v); }
bool isNumber(QVariant const& v) { return isScalar(v); }
bool isBoolean(QVariant const& v) { return isScalar(v); }
// What does not convert gives 0: "12" is 12, "abc" and null are 0. Callers that must tell a
// missing key from zero test the key first.
double number(QVariant const& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    bool ok = false;
    double const d = v.toDouble(&ok);
    return ok ? d : 0;
}
// Text is false only when empty, "0" or "false", so "no" and "0.0" are true. antialiasingOf in
// renderer.cpp applies the same rule; change both together or one key will be read in two ways.
bool boolean(QVariant const& v) {
    if (v.typeId() == QMetaType::QString) {
        QString const t = v.toString();
        return !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false"));
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return number(v) != 0;
}
// Rounds halves away from zero: 127.5 becomes 128.
int integer(QVariant const& v) { return int(std::lround(number(v))); }
QString text(QVariant const& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}
// A missing key gives an invalid variant, which fails every type test above, so callers can test
// the kind without asking for presence first.
QVariant key(QVariantMap const& map, char const* name) { return map.value(QLatin1String(name)); }
// Also true for a key that holds null. A reader guarded by this test therefore turns "x": null
// into 0, while one guarded by isNumber keeps its fallback.
bool present(QVariantMap const& map, char const* name) { return map.contains(QLatin1String(name)); }

// Pairs a word of the command format with its Qt value. It stays an aggregate so that the tables
// can be written as plain brace lists.
template <class T>
struct Entry { char const* name; T value; };
// Compares case-sensitively from the first entry on. On false `out` is left untouched, and callers
// pass uninitialised variables, so they may read it only after true.
template <class T, size_t N>
bool lookup(Entry<T> const (&table)[N], QVariant const& value, T* out) {
    if (!isString(value)) return false;
    QString const t = text(value);
    for (Entry<T> const& e : table)
        if (t == QLatin1String(e.name)) {
            *out = e.value;
            return true;
        }
    return false;
}

// "dashDot" is accepted, while "dashdot" matches nothing and leaves the pen's style as it was.
Entry<Qt::PenStyle> const kPenStyles[] = {{"none", Qt::NoPen}, {"solid", Qt::SolidLine}, {"dash", Qt::DashLine},
                                          {"dot", Qt::DotLine}, {"dashDot", Qt::DashDotLine},
                                          {"dashDotDot", Qt::DashDotDotLine}};
Entry<Qt::PenCapStyle> const kCaps[] = {{"flat", Qt::FlatCap}, {"square", Qt::SquareCap}, {"round", Qt::RoundCap}};
Entry<Qt::PenJoinStyle> const kJoins[] = {{"miter", Qt::MiterJoin}, {"bevel", Qt::BevelJoin},
                                          {"round", Qt::RoundJoin}, {"svgMiter", Qt::SvgMiterJoin}};
// Gradients are absent here because they are chosen by their own keys in brushFrom, not by
// "style".
Entry<Qt::BrushStyle> const kBrushStyles[] = {{"none", Qt::NoBrush}, {"solid", Qt::SolidPattern}};
Entry<QFont::Weight> const kWeights[] = {{"thin", QFont::Thin}, {"extraLight", QFont::ExtraLight},
                                         {"light", QFont::Light}, {"normal", QFont::Normal},
                                         {"medium", QFont::Medium}, {"demiBold", QFont::DemiBold},
                                         {"bold", QFont::Bold}, {"extraBold", QFont::ExtraBold},
                                         {"black", QFont::Black}};
Entry<QGradient::CoordinateMode> const kModes[] = {{"logical", QGradient::LogicalMode},
                                                   {"stretchToDevice", QGradient::StretchToDeviceMode},
                                                   {"objectBounding", QGradient::ObjectBoundingMode}};

// Only an object with x and y counts; a missing offset or a list such as [1, 2] moves nothing.
QPointF offsetOf(QVariantMap const& options) {
    QVariant const o = key(options, "renderOffset");
    return isObject(o) ? pointFromVariant(o) : QPointF();
}
QRectF shifted(QRectF r, QPointF const& by) { return r.translated(by); }

// Starts from the painter's present brush and changes what the command names. A gradient replaces
// the brush whole, so "color" and "style" beside it are not read, and a linear one wins over a
// radial one.
QBrush brushFrom(QVariantMap const& fill, QBrush brush) {
    if (present(fill, "linearGradient")) {
        QVariantMap const g = key(fill, "linearGradient").toMap();
        QLinearGradient gradient(pointFromVariant(key(g, "start")), pointFromVariant(key(g, "end")));
        setGradientStops(gradient, key(g, "colors").toList());
        setGradientCoordinateMode(gradient, g);
        return QBrush(gradient);
    }
    if (present(fill, "radialGradient")) {
        QVariantMap const g = key(fill, "radialGradient").toMap();
        QPointF const center = pointFromVariant(key(g, "center"));
        // The centre is passed again as the focal point, which keeps the colours in even rings
        // around it.
        QRadialGradient gradient(center, number(key(g, "radius")), center);
        setGradientStops(gradient, key(g, "colors").toList());
        setGradientCoordinateMode(gradient, g);
        return QBrush(gradient);
    }
    // Setting a colour does not set a style: a brush that is still NoBrush, as on a new painter,
    // fills nothing until "style" is "solid".
    if (present(fill, "color")) brush.setColor(colorFromVariant(key(fill, "color"), brush.color()));
    Qt::BrushStyle style;
    if (lookup(kBrushStyles, key(fill, "style"), &style)) brush.setStyle(style);
    return brush;
}

// Each key is optional, and what is not given keeps the value of the pen passed in. Several
// setStyle commands can thus build up one pen.
QPen penFrom(QVariantMap const& stroke, QPen pen) {
    Qt::PenStyle style;
    if (lookup(kPenStyles, key(stroke, "style"), &style)) pen.setStyle(style);
    if (present(stroke, "color")) pen.setColor(colorFromVariant(key(stroke, "color"), pen.color()));
    // Tested by kind and not by presence, so a null width keeps the present one instead of
    // becoming 0, which Qt draws as a one-pixel cosmetic line.
    if (isNumber(key(stroke, "width"))) pen.setWidthF(number(key(stroke, "width")));
    Qt::PenCapStyle cap;
    if (lookup(kCaps, key(stroke, "cap"), &cap)) pen.setCapStyle(cap);
    Qt::PenJoinStyle join;
    if (lookup(kJoins, key(stroke, "join"), &join)) pen.setJoinStyle(join);
    return pen;
}

}  // namespace

// The fallback applies to each coordinate on its own: {"x": 5} with fallback (3, 4) gives (5, 4).
QPointF pointFromVariant(QVariant const& value, QPointF const& fallback) {
    if (!isObject(value)) return fallback;
    QVariantMap const m = value.toMap();
    QPointF p = fallback;
    if (present(m, "x")) p.setX(number(key(m, "x")));
    if (present(m, "y")) p.setY(number(key(m, "y")));
    return p;
}

// Width and height fall back separately, in the same way as the coordinates of a point.
QSizeF sizeFromVariant(QVariant const& value, QSizeF const& fallback) {
    if (!isObject(value)) return fallback;
    QVariantMap const m = value.toMap();
    QSizeF s = fallback;
    if (present(m, "width")) s.setWidth(number(key(m, "width")));
    if (present(m, "height")) s.setHeight(number(key(m, "height")));
    return s;
}

QRectF rectFromVariant(QVariant const& value, QRectF const& fallback) {
    if (!isObject(value)) return fallback;
    QVariantMap const m = value.toMap();
    QRectF r = fallback;
    // Moving the corner keeps the size: an origin alone gives an empty rectangle, not a negative one.
    if (present(m, "origin")) r.moveTopLeft(pointFromVariant(key(m, "origin"), r.topLeft()));
    // setSize keeps the top left corner, so the origin set above stands: origin (10, 20) with
    // width 100 ends at x = 110.
    if (present(m, "size")) r.setSize(sizeFromVariant(key(m, "size"), r.size()));
    return r;
}

// A scalar is taken as a colour name or "#rrggbb" text. A name Qt does not know gives an invalid
// colour, not the fallback; the fallback serves values that are neither scalar nor object, such as
// null or a list.
QColor colorFromVariant(QVariant const& value, QColor const& fallback) {
    if (isString(value)) return QColor::fromString(text(value));
    if (!isObject(value)) return fallback;
    QVariantMap const m = value.toMap();
    QColor c = fallback;
    // QColor turns invalid when a channel lies outside 0 to 255, so channels are limited first:
    // 300 becomes 255 and -5 becomes 0.
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    // "white" is a grey level for all three channels and wins over "red", "green" and "blue".
    if (present(m, "white")) {
        int const w = clamp(integer(key(m, "white")));
        c.setRgb(w, w, w);
    } else {
        // Missing channels read as 0 and not as the fallback's: {"red": 255} is pure red whatever
        // the fallback was.
        c.setRgb(clamp(integer(key(m, "red"))), clamp(integer(key(m, "green"))), clamp(integer(key(m, "blue"))));
    }
    // Alpha is the exception to the zero default: left out, it means opaque.
    c.setAlpha(present(m, "alpha") ? clamp(integer(key(m, "alpha"))) : 255);
    return c;
}

// Copies the fallback and changes only what the keys name, so a command can alter the size and
// keep the family.
QFont fontFromVariant(QVariantMap const& m, QFont const& fallback) {
    QFont font = fallback;
    if (isString(key(m, "family"))) font.setFamily(text(key(m, "family")));
    // Qt accepts only point sizes above zero; 0, a negative size or unreadable text keeps the
    // fallback's size.
    if (isNumber(key(m, "size")) && number(key(m, "size")) > 0) font.setPointSizeF(number(key(m, "size")));
    QFont::Weight weight;
    // Weights go by name only: the number 700 leaves the weight alone.
    if (key(m, "weight").typeId() == QMetaType::QString && lookup(kWeights, key(m, "weight"), &weight))
        font.setWeight(weight);
    // The value is a percentage: 100 is the font's normal spacing, and 200 adds one character
    // width after each character.
    if (isNumber(key(m, "letterSpacing"))) font.setLetterSpacing(QFont::PercentageSpacing, number(key(m, "letterSpacing")));
    if (isBoolean(key(m, "kerning"))) font.setKerning(boolean(key(m, "kerning")));
    return font;
}

// An unknown word gives no flags, so it adds nothing when drawText combines this with the vertical
// alignment.
Qt::Alignment alignmentFromVariant(QVariant const& value) {
    Entry<Qt::Alignment> const table[] = {{"center", Qt::AlignHCenter}, {"right", Qt::AlignRight},
                                          {"left", Qt::AlignLeft}, {"justify", Qt::AlignJustify}};
    Qt::Alignment a;
    return lookup(table, value, &a) ? a : Qt::Alignment();
}

// Kept apart from the horizontal table because "center" is a different flag on each axis.
Qt::Alignment verticalAlignmentFromVariant(QVariant const& value) {
    Entry<Qt::Alignment> const table[] = {{"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom},
                                          {"top", Qt::AlignTop}, {"baseline", Qt::AlignBaseline}};
    Qt::Alignment a;
    return lookup(table, value, &a) ? a : Qt::Alignment();
}

// Accepted stops are collected first and then set one by one. A second stop at the same position
// replaces the first, and if none is accepted the gradient keeps Qt's default of black to white.
void setGradientStops(QGradient& gradient, QVariantList const& stops) {
    QGradientStops accepted;
    for (QVariant const& entry : stops) {
        QVariantMap const stop = entry.toMap();
        double const position = number(key(stop, "position"));
        if (position < 0 || position > 1) continue;  // refused, as the gradient itself would
        accepted.append({position, colorFromVariant(key(stop, "color"), QColor())});
    }
    for (QGradientStop const& stop : accepted) gradient.setColorAt(stop.first, stop.second);
}

// Without a known mode the gradient keeps its own, which in Qt starts as logical coordinates.
void setGradientCoordinateMode(QGradient& gradient, QVariantMap const& object) {
    QGradient::CoordinateMode mode;
    if (lookup(kModes, key(object, "coordinateMode"), &mode)) gradient.setCoordinateMode(mode);
}

QPainterPath pathFromVariant(QVariantList const& elements, QPointF const& offset, QPainter const* alignTo) {
    QPainterPath path;
    // With an antialiased pen of width 1, point (3, 4) and offset (10, 0) give (13.5, 4.5). A
    // missing point reads as (0, 0) before that.
    auto point = [&](QVariantMap const& m, char const* name) {
        QPointF const p = pointFromVariant(key(m, name));
        return (alignTo ? alignPointToPen(*alignTo, p) : p) + offset;
    };
    // Here the offset comes before the alignment. Both are plain translations, so the result
    // matches the order used for points.
    auto arcRect = [&](QVariantMap const& m) {
        QRectF const r = shifted(rectFromVariant(key(m, "rectangle")), offset);
        return alignTo ? alignRectToPen(*alignTo, r) : r;
    };
    for (QVariant const& entry : elements) {
        if (!isObject(entry)) continue;
        QVariantMap const e = entry.toMap();
        QString const type = isString(key(e, "type")) ? text(key(e, "type")) : QString();
        // Elements continue from the path's current position, so their order shapes the result.
        // Arc angles go in as degrees, the unit of QPainterPath, unlike the sixteenths that
        // drawAngled needs.
        if (type == QLatin1String("move")) path.moveTo(point(e, "point"));
        else if (type == QLatin1String("line")) path.lineTo(point(e, "point"));
        else if (type == QLatin1String("quad")) path.quadTo(point(e, "c"), point(e, "end"));
        else if (type == QLatin1String("cubic")) path.cubicTo(point(e, "c1"), point(e, "c2"), point(e, "end"));
        else if (type == QLatin1String("arc"))
            path.arcTo(arcRect(e), number(key(e, "startAngle")),
                       number(key(e, "sweepLength")));
        else if (type == QLatin1String("close")) path.closeSubpath();
    }
    return path;
}

// Every part is optional and a part of the wrong kind is skipped, as in "fill": 7, so this command
// cannot stop the list.
bool Graphics2DSetStyle::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (isObject(key(c, "stroke"))) painter.setPen(penFrom(key(c, "stroke").toMap(), painter.pen()));
    if (isObject(key(c, "fill"))) painter.setBrush(brushFrom(key(c, "fill").toMap(), painter.brush()));
    if (isObject(key(c, "font"))) {
        QVariantMap const f = key(c, "font").toMap();
        QFont font = fontFromVariant(f, painter.font());
        if (isObject(key(o, "imageSize"))) {
            // An image is seen on a screen that may scale it: keep its text at the screen's size.
            double const factor = graphics2DScreenFactor();
            // With a screen factor of 1.25, size 20 is set as 16. A size the command does not give
            // is left alone, since dividing an inherited one at each setStyle would shrink it step
            // by step.
            if (isNumber(key(f, "size"))) font.setPointSizeF(font.pointSizeF() / factor);
            if (isNumber(key(f, "letterSpacing")))
                font.setLetterSpacing(QFont::PercentageSpacing, number(key(f, "letterSpacing")) / factor);
        }
        // withTextAntialiasing sets the same preference, so switching antialiasing later does not
        // change the hinting.
        font.setHintingPreference(QFont::PreferVerticalHinting);
        painter.setFont(font);
    }
    // No scope is used here: the hint and the font strategy last beyond this command, and later
    // commands find them as their entry state.
    if (isBoolean(key(c, "antialiasing"))) {
        bool const on = boolean(key(c, "antialiasing"));
        painter.setRenderHint(QPainter::Antialiasing, on);
        painter.setFont(withTextAntialiasing(painter.font(), on));
    }
    return true;
}

bool Graphics2DDrawRectangle::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isObject(key(c, "rectangle"))) return false;
    // Created before any switch, because its constructor records the antialiasing that restore
    // goes back to.
    Graphics2DAntialiasingScope scope(painter);
    // Must precede the scope's switches: the half-pixel shift is made only while antialiasing is
    // on, so after switchHintOff it would be lost. With a pen of width 1 the corner (10, 10)
    // becomes (10.5, 10.5).
    QRectF const r = alignRectToPen(painter, rectFromVariant(key(c, "rectangle"))).translated(offsetOf(o));
    if (isNumber(key(c, "roundRadius"))) {
        scope.applyToRenderHint(c);
        // One radius serves both axes, in painter units; AbsoluteSize keeps Qt from reading it as
        // a percentage of the rectangle.
        double const radius = number(key(c, "roundRadius"));
        painter.drawRoundedRect(r, radius, radius, Qt::AbsoluteSize);
    } else {
        // Plain rectangles are patches a sensor may measure: edges must not blend.
        scope.switchHintOff();
        painter.drawRects(&r, 1);
    }
    return true;
}

bool Graphics2DDrawEllipse::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    Graphics2DAntialiasingScope scope(painter);
    scope.applyToRenderHint(c);
    QPointF const offset = offsetOf(o);
    QVariant const radius = key(c, "radius");
    // The bounding rectangle wins over "center" and "radius" when both forms are given.
    if (isObject(key(c, "rectangle"))) {
        painter.drawEllipse(shifted(rectFromVariant(key(c, "rectangle")), offset));
    } else if (isObject(key(c, "center")) && (isNumber(radius) || isObject(radius))) {
        QPointF const center = pointFromVariant(key(c, "center"), QPointF()) + offset;
        // A scalar gives a circle, so "5" means 5 by 5; an object gives the x and y radii
        // separately, and one left out is 0.
        QPointF const radii = isObject(radius) ? pointFromVariant(radius) : QPointF(number(radius), number(radius));
        painter.drawEllipse(center, radii.x(), radii.y());
    } else {
        return false;
    }
    return true;
}

// Points are taken in pairs, each pair a separate segment: four points draw two lines, not a
// connected run of three.
bool Graphics2DDrawLine::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isArray(key(c, "points"))) return false;
    Graphics2DAntialiasingScope scope(painter);
    scope.applyToRenderHint(c);
    QPointF const offset = offsetOf(o);
    QVector<QPointF> points;
    // Aligned after the command's own antialiasing is applied, so "antialiasing": false also turns
    // off the half-pixel shift. An entry that is not an object still counts, as (0, 0).
    for (QVariant const& entry : key(c, "points").toList())
        points.append(alignPointToPen(painter, pointFromVariant(entry)) + offset);
    // An odd last point has no partner: three points draw one line. An empty list draws nothing
    // and still succeeds.
    if (points.size() % 2) points.removeLast();
    if (!points.isEmpty()) painter.drawLines(points);
    return true;
}

// The outline uses the current pen and the inside the current brush. The painter is passed on so
// that points align to its pen under the hint just applied.
bool Graphics2DDrawPath::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isArray(key(c, "path"))) return false;
    Graphics2DAntialiasingScope scope(painter);
    scope.applyToRenderHint(c);
    painter.drawPath(pathFromVariant(key(c, "path").toList(), offsetOf(o), &painter));
    return true;
}

bool Graphics2DDrawImage::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isString(key(c, "imagePath"))) return false;
    QString const given = text(key(c, "imagePath"));
    QString file = given;
    // The path is tried as given first, where a relative one counts from the working directory,
    // and then below the application's HTML directory.
    if (!QFileInfo::exists(file)) {
        WebShellBridge* bridge = WebShellBridge::instance();
        file = (bridge ? bridge->applicationHTMLDirectory() : QString()) + QDir::separator() + given;
    }
    QPixmap pixmap(file);
    // A file that is missing or cannot be decoded ends the command list.
    if (pixmap.isNull()) return false;
    QPointF const offset = offsetOf(o);
    if (isObject(key(c, "rectangle"))) {
        QRectF const target = shifted(rectFromVariant(key(c, "rectangle")), offset);
        // Scaling is done here so that "scalingMode" decides the quality; any value but "fast"
        // means smooth. Sizes are compared after rounding to whole pixels, so a target width of
        // 100.4 matches a pixmap 100 wide and skips this step.
        if (target.size().toSize() != pixmap.size())
            pixmap = pixmap.scaled(target.size().toSize(), Qt::IgnoreAspectRatio,
                                   text(key(c, "scalingMode")) == QLatin1String("fast") ? Qt::FastTransformation
                                                                                         : Qt::SmoothTransformation);
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    } else {
        painter.drawPixmap(pointFromVariant(key(c, "point")) + offset, pixmap);
    }
    return true;
}

bool Graphics2DDrawText::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isString(key(c, "text"))) return false;
    Graphics2DAntialiasingScope scope(painter);
    // Text smoothing is switched through the font's style strategy, not through the render hint
    // that shapes use.
    scope.applyToFont(c);
    QPointF const offset = offsetOf(o);
    QString const t = text(key(c, "text"));
    if (isObject(key(c, "rectangle"))) {
        Qt::Alignment const flags =
            alignmentFromVariant(key(c, "alignment")) | verticalAlignmentFromVariant(key(c, "verticalAlignment"));
        painter.drawText(shifted(rectFromVariant(key(c, "rectangle")), offset), t, QTextOption(flags));
    } else {
        QPointF const at = pointFromVariant(key(c, "point")) + offset;
        // The point is the top left of the text. QPainter's overload for a bare point would take
        // it as the start of the baseline, so a box with ample room is used instead.
        painter.drawText(QRectF(at, QSizeF(65535.0, 65535.0)), t, QTextOption());
    }
    return true;
}

namespace {
// Pie and arc differ only in the final call, so they share their keys, angle conversion and
// failure rule.
bool drawAngled(QPainter& painter, QVariantMap const& c, QVariantMap const& o, bool pie) {
    Graphics2DAntialiasingScope scope(painter);
    scope.applyToRenderHint(c);
    if (!isObject(key(c, "rectangle"))) return false;
    QRectF const r = shifted(rectFromVariant(key(c, "rectangle")), offsetOf(o));
    // Sixteenths of a degree, rounded half away from zero so that -90 stays -1440.
    int const start = int(std::lround(number(key(c, "startAngle")) * 16));
    // Qt counts counter-clockwise from three o'clock for positive angles. A span of 45.03 degrees
    // is 720.48 sixteenths and becomes 720.
    int const span = int(std::lround(number(key(c, "spanAngle")) * 16));
    if (pie) painter.drawPie(r, start, span);
    else painter.drawArc(r, start, span);
    return true;
}
}  // namespace

// A pie is closed through the centre and filled with the brush; an arc is only a stroke of the
// pen.
bool Graphics2DDrawPie::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    return drawAngled(painter, c, o, true);
}
bool Graphics2DDrawArc::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    return drawAngled(painter, c, o, false);
}

bool Graphics2DClipPath::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    // An explicit false switches clipping off and ignores any path. With "enable" true or absent,
    // a path is required.
    if (isBoolean(key(c, "enable")) && !boolean(key(c, "enable"))) {
        painter.setClipping(false);
        return true;
    }
    if (!isArray(key(c, "path"))) return false;
    // Replaces the earlier clip instead of intersecting with it, and holds for later commands
    // until another clipPath.
    painter.setClipPath(pathFromVariant(key(c, "path").toList(), offsetOf(o), &painter), Qt::ReplaceClip);
    return true;
}

// A value that is not an object becomes an empty map, so it fails the "type" test just as a
// missing key does. The caller must check for null.
std::unique_ptr<Graphics2DRenderCommand> createRenderCommand(QVariant const& command) {
    QVariantMap const c = isObject(command) ? command.toMap() : QVariantMap();
    QVariant const type = key(c, "type");
    if (!isString(type)) return nullptr;
    using Maker = std::unique_ptr<Graphics2DRenderCommand> (*)();
    // Lambdas without captures convert to plain function pointers, so lookup can search this table
    // like the others. A new command class needs an entry here before it can be created.
    static Entry<Maker> const kMakers[] = {
        {"setStyle", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DSetStyle); }},
        {"drawRectangle", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DDrawRectangle); }},
        {"drawEllipse", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DDrawEllipse); }},
        {"drawLine", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DDrawLine); }},
        {"drawPath", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DDrawPath); }},
        {"drawImage", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DDrawImage); }},
        {"drawText", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DDrawText); }},
        {"drawPie", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DDrawPie); }},
        {"drawArc", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DDrawArc); }},
        {"clipPath", [] { return std::unique_ptr<Graphics2DRenderCommand>(new Graphics2DClipPath); }},
    };
    Maker make;
    return lookup(kMakers, type, &make) ? make() : nullptr;
}
