// The 2-D drawing command model: the page's JSON drawing commands (decoded
// into Qt variants) and the lenient readers of the values they share. A
// reader never fails: a value of the wrong kind leaves its default. A command
// object holds nothing; it reads its keys while it executes.
#pragma once

#include <QColor>
#include <QFont>
#include <QGradient>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class QPainter;

QPointF pointFromVariant(QVariant const& value, QPointF const& fallback = QPointF());
QSizeF sizeFromVariant(QVariant const& value, QSizeF const& fallback = QSizeF());
QRectF rectFromVariant(QVariant const& value, QRectF const& fallback = QRectF());
QColor colorFromVariant(QVariant const& value, QColor const& fallback = QColor());
QFont fontFromVariant(QVariantMap const& font, QFont const& fallback = QFont());
Qt::Alignment alignmentFromVariant(QVariant const& value);
Qt::Alignment verticalAlignmentFromVariant(QVariant const& value);
void setGradientStops(QGradient& gradient, QVariantList const& stops);
void setGradientCoordinateMode(QGradient& gradient, QVariantMap const& object);
// The elements of a "path" array, moved by `offset`; entries of an unknown type
// are skipped. With `alignTo`, points and arc rectangles sit on that painter's pen grid.
QPainterPath pathFromVariant(QVariantList const& elements, QPointF const& offset = QPointF(),
                             QPainter const* alignTo = nullptr);

class Graphics2DRenderCommand {
public:
    virtual ~Graphics2DRenderCommand() = default;
    // True when done; false stops the list.
    virtual bool execute(QPainter& painter, QVariantMap const& command, QVariantMap const& options) = 0;
};

#define TW_GRAPHICS2D_COMMAND(Name)                                                                 \
    class Name : public Graphics2DRenderCommand {                                                   \
    public:                                                                                         \
        bool execute(QPainter& painter, QVariantMap const& command, QVariantMap const& options) override; \
    };
TW_GRAPHICS2D_COMMAND(Graphics2DSetStyle)
TW_GRAPHICS2D_COMMAND(Graphics2DDrawRectangle)
TW_GRAPHICS2D_COMMAND(Graphics2DDrawEllipse)
TW_GRAPHICS2D_COMMAND(Graphics2DDrawLine)
TW_GRAPHICS2D_COMMAND(Graphics2DDrawPath)
TW_GRAPHICS2D_COMMAND(Graphics2DDrawImage)
TW_GRAPHICS2D_COMMAND(Graphics2DDrawText)
TW_GRAPHICS2D_COMMAND(Graphics2DDrawPie)
TW_GRAPHICS2D_COMMAND(Graphics2DDrawArc)
TW_GRAPHICS2D_COMMAND(Graphics2DClipPath)
#undef TW_GRAPHICS2D_COMMAND

// The command for one list entry; null for an unknown or missing "type".
std::unique_ptr<Graphics2DRenderCommand> createRenderCommand(QVariant const& command);
