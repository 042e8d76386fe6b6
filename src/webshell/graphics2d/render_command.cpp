#include "graphics2d/render_command.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace {

// The type tests of the command format.
bool isObject(QVariant const& v) { return v.typeId() == QMetaType::QVariantMap; }
bool isArray(QVariant const& v) { return v.typeId() == QMetaType::QVariantList; }
bool isScalar(QVariant const& v) {
    int const t = v.typeId();
    return t == QMetaType::QString || t == QMetaType::Double || t == QMetaType::Bool || t == QMetaType::Int ||
           t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong;
}
bool isString(QVariant const& v) { return isScalar(v); }
bool isNumber(QVariant const& v) { return isScalar(v); }
bool isBoolean(QVariant const& v) { return isScalar(v); }
double number(QVariant const& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    bool ok = false;
    double const d = v.toDouble(&ok);
    return ok ? d : 0;
}
bool boolean(QVariant const& v) {
    if (v.typeId() == QMetaType::QString) {
        QString const t = v.toString();
        return !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false"));
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return number(v) != 0;
}
int integer(QVariant const& v) { return int(std::lround(number(v))); }
QString text(QVariant const& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}
QVariant key(QVariantMap const& map, char const* name) { return map.value(QLatin1String(name)); }
bool present(QVariantMap const& map, char const* name) { return map.contains(QLatin1String(name)); }

template <class T>
struct Entry { char const* name; T value; };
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

Entry<Qt::PenStyle> const kPenStyles[] = {{"none", Qt::NoPen}, {"solid", Qt::SolidLine}, {"dash", Qt::DashLine},
                                          {"dot", Qt::DotLine}, {"dashDot", Qt::DashDotLine},
                                          {"dashDotDot", Qt::DashDotDotLine}};
Entry<Qt::PenCapStyle> const kCaps[] = {{"flat", Qt::FlatCap}, {"square", Qt::SquareCap}, {"round", Qt::RoundCap}};
Entry<Qt::PenJoinStyle> const kJoins[] = {{"miter", Qt::MiterJoin}, {"bevel", Qt::BevelJoin},
                                          {"round", Qt::RoundJoin}, {"svgMiter", Qt::SvgMiterJoin}};
Entry<Qt::BrushStyle> const kBrushStyles[] = {{"none", Qt::NoBrush}, {"solid", Qt::SolidPattern}};
Entry<QFont::Weight> const kWeights[] = {{"thin", QFont::Thin}, {"extraLight", QFont::ExtraLight},
                                         {"light", QFont::Light}, {"normal", QFont::Normal},
                                         {"medium", QFont::Medium}, {"demiBold", QFont::DemiBold},
                                         {"bold", QFont::Bold}, {"extraBold", QFont::ExtraBold},
                                         {"black", QFont::Black}};
Entry<QGradient::CoordinateMode> const kModes[] = {{"logical", QGradient::LogicalMode},
                                                   {"stretchToDevice", QGradient::StretchToDeviceMode},
                                                   {"objectBounding", QGradient::ObjectBoundingMode}};

QPointF offsetOf(QVariantMap const& options) {
    QVariant const o = key(options, "renderOffset");
    return isObject(o) ? pointFromVariant(o) : QPointF();
}
QRectF shifted(QRectF r, QPointF const& by) { return r.translated(by); }

void antialias(QPainter& painter, QVariantMap const& command, QPainter::RenderHint hint = QPainter::Antialiasing) {
    QVariant const a = key(command, "antialiasing");
    if (isBoolean(a)) painter.setRenderHint(hint, boolean(a));
}

// Runs `draw` with the command's antialiasing, the painter's state kept.
bool withState(QPainter& painter, QVariantMap const& command, std::function<void()> const& draw,
               QPainter::RenderHint hint = QPainter::Antialiasing) {
    painter.save();
    antialias(painter, command, hint);
    draw();
    painter.restore();
    return true;
}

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
        QRadialGradient gradient(center, number(key(g, "radius")), center);
        setGradientStops(gradient, key(g, "colors").toList());
        setGradientCoordinateMode(gradient, g);
        return QBrush(gradient);
    }
    if (present(fill, "color")) brush.setColor(colorFromVariant(key(fill, "color"), brush.color()));
    Qt::BrushStyle style;
    if (lookup(kBrushStyles, key(fill, "style"), &style)) brush.setStyle(style);
    return brush;
}

QPen penFrom(QVariantMap const& stroke, QPen pen) {
    Qt::PenStyle style;
    if (lookup(kPenStyles, key(stroke, "style"), &style)) pen.setStyle(style);
    if (present(stroke, "color")) pen.setColor(colorFromVariant(key(stroke, "color"), pen.color()));
    if (isNumber(key(stroke, "width"))) pen.setWidthF(number(key(stroke, "width")));
    Qt::PenCapStyle cap;
    if (lookup(kCaps, key(stroke, "cap"), &cap)) pen.setCapStyle(cap);
    Qt::PenJoinStyle join;
    if (lookup(kJoins, key(stroke, "join"), &join)) pen.setJoinStyle(join);
    return pen;
}

}  // namespace

QPointF pointFromVariant(QVariant const& value, QPointF const& fallback) {
    if (!isObject(value)) return fallback;
    QVariantMap const m = value.toMap();
    QPointF p = fallback;
    if (present(m, "x")) p.setX(number(key(m, "x")));
    if (present(m, "y")) p.setY(number(key(m, "y")));
    return p;
}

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
    if (present(m, "origin")) r.setTopLeft(pointFromVariant(key(m, "origin"), r.topLeft()));
    if (present(m, "size")) r.setSize(sizeFromVariant(key(m, "size"), r.size()));
    return r;
}

QColor colorFromVariant(QVariant const& value, QColor const& fallback) {
    if (isString(value)) return QColor::fromString(text(value));
    if (!isObject(value)) return fallback;
    QVariantMap const m = value.toMap();
    QColor c = fallback;
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    if (present(m, "white")) {
        int const w = clamp(integer(key(m, "white")));
        c.setRgb(w, w, w);
    } else {
        c.setRgb(clamp(integer(key(m, "red"))), clamp(integer(key(m, "green"))), clamp(integer(key(m, "blue"))));
    }
    c.setAlpha(present(m, "alpha") ? clamp(integer(key(m, "alpha"))) : 255);
    return c;
}

QFont fontFromVariant(QVariantMap const& m, QFont const& fallback) {
    QFont font = fallback;
    if (isString(key(m, "family"))) font.setFamily(text(key(m, "family")));
    if (isNumber(key(m, "size")) && number(key(m, "size")) > 0) font.setPointSizeF(number(key(m, "size")));
    QFont::Weight weight;
    if (key(m, "weight").typeId() == QMetaType::QString && lookup(kWeights, key(m, "weight"), &weight))
        font.setWeight(weight);
    if (isNumber(key(m, "letterSpacing"))) font.setLetterSpacing(QFont::PercentageSpacing, number(key(m, "letterSpacing")));
    if (isBoolean(key(m, "kerning"))) font.setKerning(boolean(key(m, "kerning")));
    return font;
}

Qt::Alignment alignmentFromVariant(QVariant const& value) {
    Entry<Qt::Alignment> const table[] = {{"center", Qt::AlignHCenter}, {"right", Qt::AlignRight},
                                          {"left", Qt::AlignLeft}, {"justify", Qt::AlignJustify}};
    Qt::Alignment a;
    return lookup(table, value, &a) ? a : Qt::Alignment();
}

Qt::Alignment verticalAlignmentFromVariant(QVariant const& value) {
    Entry<Qt::Alignment> const table[] = {{"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom},
                                          {"top", Qt::AlignTop}, {"baseline", Qt::AlignBaseline}};
    Qt::Alignment a;
    return lookup(table, value, &a) ? a : Qt::Alignment();
}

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

void setGradientCoordinateMode(QGradient& gradient, QVariantMap const& object) {
    QGradient::CoordinateMode mode;
    if (lookup(kModes, key(object, "coordinateMode"), &mode)) gradient.setCoordinateMode(mode);
}

QPainterPath pathFromVariant(QVariantList const& elements, QPointF const& offset) {
    QPainterPath path;
    auto point = [&offset](QVariantMap const& m, char const* name) { return pointFromVariant(key(m, name)) + offset; };
    for (QVariant const& entry : elements) {
        if (!isObject(entry)) continue;
        QVariantMap const e = entry.toMap();
        QString const type = isString(key(e, "type")) ? text(key(e, "type")) : QString();
        if (type == QLatin1String("move")) path.moveTo(point(e, "point"));
        else if (type == QLatin1String("line")) path.lineTo(point(e, "point"));
        else if (type == QLatin1String("quad")) path.quadTo(point(e, "c"), point(e, "end"));
        else if (type == QLatin1String("cubic")) path.cubicTo(point(e, "c1"), point(e, "c2"), point(e, "end"));
        else if (type == QLatin1String("arc"))
            path.arcTo(shifted(rectFromVariant(key(e, "rectangle")), offset), number(key(e, "startAngle")),
                       number(key(e, "sweepLength")));
        else if (type == QLatin1String("close")) path.closeSubpath();
    }
    return path;
}

bool Graphics2DSetStyle::execute(QPainter& painter, QVariantMap const& c, QVariantMap const&) {
    if (isObject(key(c, "stroke"))) painter.setPen(penFrom(key(c, "stroke").toMap(), painter.pen()));
    if (isObject(key(c, "fill"))) painter.setBrush(brushFrom(key(c, "fill").toMap(), painter.brush()));
    if (isObject(key(c, "font"))) painter.setFont(fontFromVariant(key(c, "font").toMap(), painter.font()));
    if (isBoolean(key(c, "antialiasing"))) painter.setRenderHint(QPainter::Antialiasing, boolean(key(c, "antialiasing")));
    return true;
}

bool Graphics2DDrawRectangle::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isObject(key(c, "rectangle"))) return false;
    QRectF const r = shifted(rectFromVariant(key(c, "rectangle")), offsetOf(o));
    if (!isNumber(key(c, "roundRadius"))) {
        painter.drawRect(r);
        return true;
    }
    double const radius = number(key(c, "roundRadius"));
    return withState(painter, c, [&] { painter.drawRoundedRect(r, radius, radius); });
}

bool Graphics2DDrawEllipse::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    QPointF const offset = offsetOf(o);
    QVariant const radius = key(c, "radius");
    QRectF r;
    if (isObject(key(c, "rectangle"))) {
        r = shifted(rectFromVariant(key(c, "rectangle")), offset);
    } else if (isObject(key(c, "center")) && (isNumber(radius) || isObject(radius))) {
        QPointF const center = pointFromVariant(key(c, "center")) + offset;
        QPointF const radii = isObject(radius) ? pointFromVariant(radius) : QPointF(number(radius), number(radius));
        r = QRectF(center - radii, center + radii);
    } else {
        return false;
    }
    return withState(painter, c, [&] { painter.drawEllipse(r); });
}

bool Graphics2DDrawLine::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isArray(key(c, "points"))) return false;
    QVariantList const points = key(c, "points").toList();
    QPointF const offset = offsetOf(o);
    return withState(painter, c, [&] {
        for (qsizetype i = 0; i + 1 < points.size(); i += 2)
            painter.drawLine(pointFromVariant(points.at(i)) + offset, pointFromVariant(points.at(i + 1)) + offset);
    });
}

bool Graphics2DDrawPath::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isArray(key(c, "path"))) return false;
    QPainterPath const path = pathFromVariant(key(c, "path").toList(), offsetOf(o));
    return withState(painter, c, [&] { painter.drawPath(path); });
}

bool Graphics2DDrawImage::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isString(key(c, "imagePath"))) return false;
    QImage const image(text(key(c, "imagePath")));
    if (image.isNull()) return false;
    QPointF const offset = offsetOf(o);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, text(key(c, "scalingMode")) != QLatin1String("fast"));
    if (isObject(key(c, "rectangle"))) painter.drawImage(shifted(rectFromVariant(key(c, "rectangle")), offset), image);
    else painter.drawImage(pointFromVariant(key(c, "point")) + offset, image);
    painter.restore();
    return true;
}

bool Graphics2DDrawText::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (!isString(key(c, "text"))) return false;
    QString const t = text(key(c, "text"));
    QPointF const offset = offsetOf(o);
    return withState(
        painter, c,
        [&] {
            if (isObject(key(c, "rectangle"))) {
                Qt::Alignment const a =
                    alignmentFromVariant(key(c, "alignment")) | verticalAlignmentFromVariant(key(c, "verticalAlignment"));
                painter.drawText(shifted(rectFromVariant(key(c, "rectangle")), offset), int(a), t);
            } else {
                QPointF const at = pointFromVariant(key(c, "point")) + offset;
                painter.drawText(QRectF(at, QSizeF(1e6, 1e6)), int(Qt::AlignLeft | Qt::AlignTop), t);
            }
        },
        QPainter::TextAntialiasing);
}

namespace {
bool drawAngled(QPainter& painter, QVariantMap const& c, QVariantMap const& o, bool pie) {
    if (!isObject(key(c, "rectangle"))) return false;
    QRectF const r = shifted(rectFromVariant(key(c, "rectangle")), offsetOf(o));
    int const start = int(std::lround(number(key(c, "startAngle")) * 16));
    int const span = int(std::lround(number(key(c, "spanAngle")) * 16));
    return withState(painter, c, [&] {
        if (pie) painter.drawPie(r, start, span);
        else painter.drawArc(r, start, span);
    });
}
}  // namespace

bool Graphics2DDrawPie::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    return drawAngled(painter, c, o, true);
}
bool Graphics2DDrawArc::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    return drawAngled(painter, c, o, false);
}

bool Graphics2DClipPath::execute(QPainter& painter, QVariantMap const& c, QVariantMap const& o) {
    if (isBoolean(key(c, "enable")) && !boolean(key(c, "enable"))) {
        painter.setClipping(false);
        return true;
    }
    if (!isArray(key(c, "path"))) return false;
    painter.setClipPath(pathFromVariant(key(c, "path").toList(), offsetOf(o)));
    return true;
}

std::unique_ptr<Graphics2DRenderCommand> createRenderCommand(QVariant const& command) {
    QVariantMap const c = isObject(command) ? command.toMap() : QVariantMap();
    QVariant const type = key(c, "type");
    if (!isString(type)) return nullptr;
    using Maker = std::unique_ptr<Graphics2DRenderCommand> (*)();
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
