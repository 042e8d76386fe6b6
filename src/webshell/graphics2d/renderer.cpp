/*
 * Runs a list of drawing commands on one painter that lives as long as the renderer, so pen,
 * brush, font and clip carry over between render calls. It also holds what the commands share:
 * half-pixel alignment for odd pen widths, and a scope that records antialiasing at entry and can
 * put it back.
 */
#include "graphics2d/renderer.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "graphics2d/render_command.h"

// The painter is opened on the device here, so the device must outlive the renderer.
Graphics2DRenderer::Graphics2DRenderer(QPaintDevice* device) : QObject(nullptr), painter_(device) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

Graphics2DRenderer::~Graphics2DRenderer() = default;

// Stops at the first unknown or failing command; what was drawn before it stays. An empty list
// succeeds.
bool Graphics2DRenderer::render(QVariantList const& commands, QVariantMap const& options) {
    for (QVariant const& entry : commands) {
        QVariantMap const command =
            entry.typeId() == QMetaType::QVariantMap ? entry.toMap() : QVariantMap();
        std::unique_ptr<Graphics2DRenderCommand> const made = createRenderCommand(command);
        if (!made || !made->execute(painter_, command, options)) return false;
    }
    return true;
}

namespace {
// A line of odd width centred on a whole coordinate half covers the pixels at both edges, which
// antialiasing blurs. Moving it by 0.5 fills whole pixels; a width of 2 needs no shift.
bool alignsToPen(QPainter const& painter) {
    QPen const pen = painter.pen();
    return painter.testRenderHint(QPainter::Antialiasing) && pen.style() != Qt::NoPen && pen.width() % 2 == 1;
}
bool textAntialiased(QFont const& font) { return !(font.styleStrategy() & QFont::NoAntialias); }
}  // namespace

QPointF alignPointToPen(QPainter const& painter, QPointF const& point) {
    return alignsToPen(painter) ? point + QPointF(0.5, 0.5) : point;
}

QRectF alignRectToPen(QPainter const& painter, QRectF const& rect) {
    return alignsToPen(painter) ? rect.translated(0.5, 0.5) : rect;
}

QFont withTextAntialiasing(QFont font, bool on) {
    font.setStyleStrategy(on ? QFont::PreferDefault : QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

Graphics2DAntialiasingScope::Graphics2DAntialiasingScope(QPainter& painter)
    : painter_(painter),
      hintAtEntry_(painter.testRenderHint(QPainter::Antialiasing)),
      textAtEntry_(textAntialiased(painter.font())) {}

namespace {
// The command's "antialiasing" when it reads as a boolean.
bool antialiasingOf(QVariantMap const& command, bool* value) {
    QVariant const v = command.value(QStringLiteral("antialiasing"));
    int const t = v.typeId();
    if (t == QMetaType::Bool) *value = v.toBool();
    else if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
             t == QMetaType::ULongLong) *value = v.toDouble() != 0;
    else if (t == QMetaType::QString) {
        QString const s = v.toString();
        *value = !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false"));
    } else return false;
    return true;
}
}  // namespace

// Nothing is marked as changed when the key is absent or equals the entry state, so restore then
// leaves the hint alone.
void Graphics2DAntialiasingScope::applyToRenderHint(QVariantMap const& command) {
    bool on;
    if (!antialiasingOf(command, &on) || on == hintAtEntry_) return;
    painter_.setRenderHint(QPainter::Antialiasing, on);
    hintChanged_ = true;
}

void Graphics2DAntialiasingScope::applyToFont(QVariantMap const& command) {
    bool on;
    if (!antialiasingOf(command, &on) || on == textAtEntry_) return;
    painter_.setFont(withTextAntialiasing(painter_.font(), on));
    fontChanged_ = true;
}

void Graphics2DAntialiasingScope::switchHintOff() {
    if (!painter_.testRenderHint(QPainter::Antialiasing)) return;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    hintChanged_ = true;
}

// Only the smoothing of the current font is put back, not a saved font. Clearing the flags makes a
// second call harmless.
void Graphics2DAntialiasingScope::restore() {
    if (hintChanged_) painter_.setRenderHint(QPainter::Antialiasing, hintAtEntry_);
    if (fontChanged_) painter_.setFont(withTextAntialiasing(painter_.font(), textAtEntry_));
    hintChanged_ = fontChanged_ = false;
}

// Measures how far a screen's scale exceeds a whole factor, and the largest wins. 120 DPI gives
// 1.25 / 1 = 1.25; 144 DPI gives 1.5 / 2 = 0.75, which the starting 1.0 outweighs.
double graphics2DScreenFactor() {
    double factor = 1.0;
    for (QScreen const* screen : QGuiApplication::screens()) {
        double const d = screen->logicalDotsPerInch() / 96.0;
        double const whole = std::round(d);
        if (whole > 0) factor = std::max(factor, d / whole);  // below 48 DPI there is no whole factor
    }
    return factor;
}
