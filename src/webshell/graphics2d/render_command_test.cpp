/*
 * Checks the lenient readers and the command factory with small JSON texts, then executes commands
 * on a painter over a real image. Only return values are compared, not pixels, so these tests fix
 * which input is accepted and not how it looks.
 */
#include "graphics2d/render_command.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QPainter>

namespace {

// QJsonDocument wants an array or object at the top, so the text is wrapped in brackets and taken
// out again. This lets a bare 255 or a quoted string be a test value.
QVariant json(char const* text) { return QJsonDocument::fromJson(QByteArray("[") + text + "]").toVariant().toList().at(0); }

TEST(RenderCommandModel, ColoursAreReadLeniently) {
    // No channel is 0 or 255, so a fallback that leaked into a partly given colour would show.
    QColor const fallback(1, 2, 3);
    struct Case { char const* value; QColor expected; };
    Case const cases[] = {
        {R"({"white": 128})", QColor(128, 128, 128, 255)},
        {R"({"white": 10, "red": 200})", QColor(10, 10, 10)},
        {R"({"red": 255})", QColor(255, 0, 0)},
        {R"({"alpha": 0})", QColor(0, 0, 0, 0)},
        {R"({"red": 300, "alpha": -5})", QColor(255, 0, 0, 0)},
        {R"("#00ff00")", QColor(0, 255, 0)},
        {R"(255)", QColor()},  // the text "255" names no colour
        {R"([1, 2])", fallback},
    };
    for (Case const& c : cases) EXPECT_EQ(colorFromVariant(json(c.value), fallback), c.expected) << c.value;
}

TEST(RenderCommandModel, GeometryFontAndAlignment) {
    EXPECT_EQ(rectFromVariant(json(R"({"origin": {"x": 10, "y": 20}})")), QRectF(10, 20, 0, 0));
    EXPECT_EQ(rectFromVariant(json(R"({"origin": {"x": 10, "y": 20}, "size": {"width": 100}})")), QRectF(10, 20, 100, 0));
    EXPECT_EQ(rectFromVariant(json(R"({"size": {"width": 5, "height": "6"}})")), QRectF(0, 0, 5, 6));
    EXPECT_EQ(pointFromVariant(json("[1, 2]"), QPointF(3, 4)), QPointF(3, 4));

    // The weight is set explicitly, so a refused weight can be told from an accepted one.
    QFont base;
    base.setWeight(QFont::Normal);
    EXPECT_EQ(fontFromVariant(json(R"({"weight": 700})").toMap(), base).weight(), QFont::Normal);
    EXPECT_EQ(fontFromVariant(json(R"({"weight": "bold"})").toMap(), base).weight(), QFont::Bold);
    EXPECT_EQ(fontFromVariant(json(R"({"weight": "Bold"})").toMap(), base).weight(), QFont::Normal);
    EXPECT_EQ(alignmentFromVariant(QStringLiteral("center")), Qt::AlignHCenter);
    EXPECT_EQ(verticalAlignmentFromVariant(QStringLiteral("baseline")), Qt::AlignBaseline);
    EXPECT_EQ(alignmentFromVariant(QStringLiteral("middle")), Qt::Alignment());

    QLinearGradient gradient;
    // The stop at 1.5 lies outside 0 to 1 and is dropped, which leaves two of three.
    setGradientStops(gradient, json(R"([{"position": 0, "color": "red"}, {"position": 1.5, "color": "blue"},
                                        {"position": 1, "color": "green"}])").toList());
    EXPECT_EQ(gradient.stops().size(), 2);
}

TEST(RenderCommandModel, CommandsAreMadeByExactTypeAndFailOnlyOnTheirConditions) {
    // A bare string, a number, a type in the wrong case and an object without a type all give
    // null.
    for (char const* entry : {R"("drawRectangle")", "5", R"({"type": "DrawRectangle"})", R"({})"})
        EXPECT_EQ(createRenderCommand(json(entry)), nullptr) << entry;

    // Declared before the painter, so that it is destroyed after the painter that draws on it.
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    struct Case { char const* command; bool ok; };
    Case const cases[] = {
        {R"({"type": "drawRectangle"})", false},
        {R"({"type": "drawRectangle", "rectangle": {"size": {"width": 5, "height": 5}}})", true},
        {R"({"type": "drawEllipse", "center": {"x": 5}})", false},
        {R"({"type": "drawEllipse", "center": {"x": 5}, "radius": [1]})", false},
        {R"({"type": "drawEllipse", "center": {"x": 5}, "radius": "5"})", true},
        {R"({"type": "drawLine", "points": [{"x": 1}, {"x": 2}, {"x": 3}]})", true},
        {R"({"type": "drawLine", "points": {}})", false},
        {R"({"type": "drawPath", "path": [{"type": "move"}, {"type": "bogus"}, 4, {"type": "line", "point": {"x": 9}}]})", true},
        {R"({"type": "drawImage", "imagePath": "/no/such.png"})", false},
        {R"({"type": "drawText"})", false},
        {R"({"type": "drawText", "text": 5, "point": {"x": 1}})", true},
        {R"({"type": "clipPath", "enable": false})", true},
        {R"({"type": "clipPath", "enable": true})", false},
        {R"({"type": "setStyle", "stroke": {"style": "dash", "width": "2"}, "fill": 7})", true},
    };
    // All rows share one painter, so the clip or style set by one row is still there for the next.
    for (Case const& c : cases) {
        QVariant const command = json(c.command);
        auto const made = createRenderCommand(command);
        ASSERT_NE(made, nullptr) << c.command;
        // The offset is deliberately a list: offsetOf accepts only an object, so it moves nothing
        // and must not make a command fail.
        EXPECT_EQ(made->execute(painter, command.toMap(), {{QStringLiteral("renderOffset"), QVariantList{1, 2}}}), c.ok)
            << c.command;
    }
}

}  // namespace
