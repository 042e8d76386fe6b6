#include "graphics2d/renderer.h"

#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <QDir>
#include <QImage>
#include <QJsonDocument>

#include "bridge/webshell_bridge.h"

namespace {

QVariantList commands(char const* json) { return QJsonDocument::fromJson(json).toVariant().toList(); }

QImage canvas(int w, int h, QColor background = Qt::white) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(background);
    return image;
}

bool renderOnto(QImage& image, char const* list, QVariantMap const& options = {}) {
    Graphics2DRenderer renderer(&image);
    return renderer.render(commands(list), options);
}

QVariantMap offset(int x, int y) {
    return {{QStringLiteral("renderOffset"), QVariantMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}}};
}

QRgb const kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0), kRed = qRgb(255, 0, 0);

bool onlyBlackAndWhite(QImage const& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite && image.pixel(x, y) != kBlack) return false;
    return true;
}

TEST(Graphics2DRenderer, ColourPatchHasExactlyTheAskedValuesEverywhere) {
    // What a sensor measures: no blending at the edges, even with antialiasing asked for.
    QImage image = canvas(64, 48, Qt::black);
    ASSERT_TRUE(renderOnto(image, R"([
        {"type": "setStyle", "antialiasing": true, "stroke": {"style": "none"},
         "fill": {"color": {"red": 12, "green": 200, "blue": 77}, "style": "solid"}},
        {"type": "drawRectangle", "rectangle": {"origin": {"x": 0, "y": 0}, "size": {"width": 64, "height": 48}}}])"));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), qRgb(12, 200, 77)) << x << "," << y;
}

TEST(Graphics2DRenderer, ListRunsInOrderAndStopsAtTheFirstFailure) {
    QImage image = canvas(20, 20);
    EXPECT_TRUE(renderOnto(image, "[]"));
    EXPECT_EQ(image.pixel(5, 5), kWhite);

    EXPECT_FALSE(renderOnto(image, R"([
        {"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": "red", "style": "solid"}},
        {"type": "drawRectangle", "rectangle": {"size": {"width": 10, "height": 20}}},
        {"type": "noSuchCommand"},
        {"type": "drawRectangle", "rectangle": {"origin": {"x": 10}, "size": {"width": 10, "height": 20}}}])"));
    EXPECT_EQ(image.pixel(5, 5), kRed);     // painted before the failure stays
    EXPECT_EQ(image.pixel(15, 5), kWhite);  // after it nothing runs

    EXPECT_FALSE(renderOnto(image, R"([5])"));  // an entry that is no object names no command
}

TEST(Graphics2DRenderer, ThinLinesAreAlignedToThePixelGridOnlyWhenTheyWouldBlend) {
    struct Case {
        char const* name;
        char const* style;
        char const* lineExtra;
        QRgb row8, row9, row10, row11;
    };
    Case const cases[] = {
        // Width 1 with antialiasing: moved to y = 10.5, so exactly row 10 is covered.
        {"odd width", R"({"stroke": {"width": 1}})", "", kWhite, kWhite, kBlack, kWhite},
        // Width 2 is centred on y = 10 already: rows 9 and 10, unmoved.
        {"even width", R"({"stroke": {"width": 2}})", "", kWhite, kBlack, kBlack, kWhite},
        {"no pen", R"({"stroke": {"style": "none"}})", "", kWhite, kWhite, kWhite, kWhite},
    };
    for (Case const& c : cases) {
        QImage image = canvas(40, 20);
        QByteArray const list = QByteArray("[{\"type\": \"setStyle\", ") + QByteArray(c.style).mid(1, strlen(c.style) - 2) +
                                "}, {\"type\": \"drawLine\"" + c.lineExtra +
                                ", \"points\": [{\"x\": 0, \"y\": 10}, {\"x\": 40, \"y\": 10}]}]";
        ASSERT_TRUE(renderOnto(image, list.constData())) << c.name;
        EXPECT_EQ(image.pixel(20, 8), c.row8) << c.name;
        EXPECT_EQ(image.pixel(20, 9), c.row9) << c.name;
        EXPECT_EQ(image.pixel(20, 10), c.row10) << c.name;
        EXPECT_EQ(image.pixel(20, 11), c.row11) << c.name;
    }

    // The command's own "antialiasing": false also stops the shift; the line is drawn aliased.
    QImage aliased = canvas(40, 20);
    ASSERT_TRUE(renderOnto(aliased, R"([{"type": "drawLine", "antialiasing": false,
                                        "points": [{"x": 0, "y": 10}, {"x": 40, "y": 10}]}])"));
    EXPECT_TRUE(onlyBlackAndWhite(aliased));
}

TEST(Graphics2DRenderer, PlainRectanglesAreAliasedForTheirCommandOnly) {
    QImage image = canvas(60, 60);
    ASSERT_TRUE(renderOnto(image, R"([
        {"type": "setStyle", "antialiasing": true},
        {"type": "drawRectangle", "rectangle": {"origin": {"x": 10, "y": 10}, "size": {"width": 20, "height": 10}}}])"));
    // Shifted by half a pixel (hint on at entry, pen width 1), then drawn without blending.
    EXPECT_TRUE(onlyBlackAndWhite(image));
    EXPECT_EQ(image.pixel(20, 10), kBlack);
    EXPECT_EQ(image.pixel(20, 20), kBlack);
    EXPECT_EQ(image.pixel(20, 15), kWhite);

    // The hint is back for the next command: a circle blends its edge.
    ASSERT_TRUE(renderOnto(image, R"([
        {"type": "drawRectangle", "rectangle": {"size": {"width": 5, "height": 5}}},
        {"type": "drawEllipse", "center": {"x": 40, "y": 40}, "radius": 12}])"));
    EXPECT_FALSE(onlyBlackAndWhite(image));

    // A rounded rectangle follows its own "antialiasing".
    QImage rounded = canvas(60, 60);
    ASSERT_TRUE(renderOnto(rounded, R"([{"type": "drawRectangle", "roundRadius": 8, "antialiasing": false,
        "rectangle": {"origin": {"x": 5, "y": 5}, "size": {"width": 40, "height": 40}}}])"));
    EXPECT_TRUE(onlyBlackAndWhite(rounded));
}

TEST(Graphics2DRenderer, PiesAndArcsRunCounterClockwiseFromThreeOClock) {
    char const* style = R"({"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": "red", "style": "solid"}})";
    struct Case { char const* angles; QRgb upperRight, upperLeft, lowerRight; };
    Case const cases[] = {
        {R"("startAngle": 0, "spanAngle": 90)", kRed, kWhite, kWhite},
        {R"("startAngle": 90, "spanAngle": 90)", kWhite, kRed, kWhite},
        {R"("startAngle": 0, "spanAngle": -90)", kWhite, kWhite, kRed},
    };
    for (Case const& c : cases) {
        QImage image = canvas(40, 40);
        QByteArray const list = QByteArray("[") + style + R"(, {"type": "drawPie", )" + c.angles +
                                R"(, "rectangle": {"size": {"width": 40, "height": 40}}}])";
        ASSERT_TRUE(renderOnto(image, list.constData())) << c.angles;
        EXPECT_EQ(image.pixel(30, 10), c.upperRight) << c.angles;
        EXPECT_EQ(image.pixel(10, 10), c.upperLeft) << c.angles;
        EXPECT_EQ(image.pixel(30, 30), c.lowerRight) << c.angles;
    }

    // -90 degrees is -1440 sixteenths exactly: the pie's edge at 6 o'clock is the
    // vertical through the centre, not a sixteenth of a degree short of it (which
    // on this radius leaves the column right of the centre uncovered).
    QImage big = canvas(1100, 1000);
    QByteArray const list = QByteArray("[") + style + R"(, {"type": "drawPie", "antialiasing": false,
        "startAngle": 0, "spanAngle": -90,
        "rectangle": {"origin": {"x": 0, "y": -1000}, "size": {"width": 2000, "height": 2000}}}])";
    ASSERT_TRUE(renderOnto(big, list.constData()));
    EXPECT_EQ(big.pixel(1000, 990), kRed);
    EXPECT_EQ(big.pixel(999, 990), kWhite);

    QImage arc = canvas(40, 40);
    ASSERT_TRUE(renderOnto(arc, R"([{"type": "setStyle", "stroke": {"width": 3}},
        {"type": "drawArc", "startAngle": 0, "spanAngle": 90, "rectangle": {"origin": {"x": 2, "y": 2},
         "size": {"width": 36, "height": 36}}}])"));
    EXPECT_NE(arc.pixel(38, 20), kWhite);  // 3 o'clock
    EXPECT_NE(arc.pixel(20, 2), kWhite);   // 12 o'clock
    EXPECT_EQ(arc.pixel(2, 20), kWhite);   // 9 o'clock is not on the arc
    EXPECT_EQ(arc.pixel(20, 37), kWhite);  // nor is 6 o'clock
}

TEST(Graphics2DRenderer, ClipPathsReplaceEachOtherAndCanBeSwitchedOff) {
    QImage image = canvas(40, 40);
    ASSERT_TRUE(renderOnto(image, R"([
        {"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": "red", "style": "solid"}},
        {"type": "clipPath", "path": [{"type": "move", "point": {"x": 0, "y": 0}}, {"type": "line", "point": {"x": 20, "y": 0}},
            {"type": "line", "point": {"x": 20, "y": 20}}, {"type": "line", "point": {"x": 0, "y": 20}}, {"type": "close"}]},
        {"type": "drawRectangle", "rectangle": {"size": {"width": 40, "height": 40}}},
        {"type": "setStyle", "fill": {"color": "blue"}},
        {"type": "clipPath", "path": [{"type": "move", "point": {"x": 30, "y": 30}}, {"type": "line", "point": {"x": 40, "y": 30}},
            {"type": "line", "point": {"x": 40, "y": 40}}, {"type": "line", "point": {"x": 30, "y": 40}}, {"type": "close"}]},
        {"type": "drawRectangle", "rectangle": {"size": {"width": 40, "height": 40}}}])"));
    EXPECT_EQ(image.pixel(10, 10), kRed);
    EXPECT_EQ(image.pixel(35, 35), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(25, 25), kWhite);
    EXPECT_EQ(image.pixel(10, 35), kWhite);

    ASSERT_TRUE(renderOnto(image, R"([
        {"type": "clipPath", "path": []},
        {"type": "clipPath", "enable": false},
        {"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": "lime", "style": "solid"}},
        {"type": "drawRectangle", "rectangle": {"size": {"width": 40, "height": 40}}}])"));
    EXPECT_EQ(image.pixel(25, 25), qRgb(0, 255, 0));
}

TEST(Graphics2DRenderer, FillsNeedASolidStyleAndGradientsWinOverColours) {
    QImage image = canvas(20, 20);
    ASSERT_TRUE(renderOnto(image, R"([{"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": "red"}},
        {"type": "drawRectangle", "rectangle": {"size": {"width": 20, "height": 20}}}])"));
    EXPECT_EQ(image.pixel(10, 10), kWhite);

    ASSERT_TRUE(renderOnto(image, R"([{"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": "red",
        "linearGradient": {"start": {"x": 0, "y": 0}, "end": {"x": 0, "y": 20},
                           "colors": [{"position": 0, "color": "blue"}, {"position": 1, "color": "blue"}]}}},
        {"type": "drawRectangle", "rectangle": {"size": {"width": 20, "height": 20}}}])"));
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
}

TEST(Graphics2DRenderer, RenderOffsetMovesShapesButNotGradients) {
    QImage image = canvas(120, 20, Qt::blue);
    ASSERT_TRUE(renderOnto(image, R"([
        {"type": "setStyle", "stroke": {"style": "none"}, "fill": {"linearGradient": {"start": {"x": 0, "y": 0},
            "end": {"x": 100, "y": 0}, "colors": [{"position": 0, "color": "black"}, {"position": 1, "color": "white"}]}}},
        {"type": "drawRectangle", "rectangle": {"size": {"width": 100, "height": 10}}}])", offset(5, 5)));
    EXPECT_EQ(image.pixel(4, 7), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(105, 7), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50, 4), qRgb(0, 0, 255));
    // The gradient stays at the page's coordinates: x = 50 is half way, whatever the offset.
    EXPECT_NEAR(qRed(image.pixel(50, 7)), 128, 3);
    EXPECT_GE(qRed(image.pixel(104, 7)), 250);  // past its end the gradient holds white
}

TEST(Graphics2DRenderer, RenderOffsetMovesEveryKindOfDrawingByThePixel) {
    twtest::TempDir dir;
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(Qt::green);
    tile.setPixel(0, 0, kRed);
    ASSERT_TRUE(tile.save(QString::fromStdString(dir / "tile.png")));
    QByteArray const tilePath = QByteArray::fromStdString(dir / "tile.png");

    QByteArray const cases[] = {
        R"({"type": "drawLine", "points": [{"x": 2, "y": 3}, {"x": 30, "y": 20}]})",
        R"({"type": "drawEllipse", "rectangle": {"origin": {"x": 3, "y": 4}, "size": {"width": 20, "height": 12}}})",
        R"({"type": "drawEllipse", "center": {"x": 15, "y": 12}, "radius": {"x": 9, "y": 5}})",
        R"({"type": "drawPath", "path": [{"type": "move", "point": {"x": 2, "y": 2}}, {"type": "quad", "c": {"x": 30, "y": 2},
            "end": {"x": 20, "y": 20}}, {"type": "cubic", "c1": {"x": 10, "y": 25}, "c2": {"x": 0, "y": 10}, "end": {"x": 2, "y": 2}},
            {"type": "arc", "rectangle": {"origin": {"x": 5, "y": 5}, "size": {"width": 10, "height": 10}}, "startAngle": 0, "sweepLength": 180}]})",
        R"({"type": "drawRectangle", "roundRadius": 4, "rectangle": {"origin": {"x": 2, "y": 2}, "size": {"width": 20, "height": 15}}})",
        R"({"type": "drawPie", "startAngle": 30, "spanAngle": 200, "rectangle": {"origin": {"x": 2, "y": 2}, "size": {"width": 20, "height": 20}}})",
        R"({"type": "drawText", "text": "Hg", "point": {"x": 3, "y": 2}})",
        R"({"type": "drawText", "text": "Hg", "alignment": "center", "rectangle": {"origin": {"x": 0, "y": 0}, "size": {"width": 30, "height": 20}}})",
        R"({"type": "drawImage", "imagePath": ")" + tilePath + R"(", "point": {"x": 3, "y": 4}})",
        R"({"type": "drawImage", "imagePath": ")" + tilePath + R"(", "rectangle": {"origin": {"x": 3, "y": 4}, "size": {"width": 8, "height": 8}}})",
    };
    for (QByteArray const& command : cases) {
        QByteArray const list = "[" + command + "]";
        QImage plain = canvas(50, 40), moved = canvas(50, 40);
        ASSERT_TRUE(renderOnto(plain, list.constData())) << command.constData();
        ASSERT_TRUE(renderOnto(moved, list.constData(), offset(7, 5))) << command.constData();
        EXPECT_NE(plain, canvas(50, 40)) << "nothing drawn: " << command.constData();
        EXPECT_EQ(moved.copy(7, 5, 43, 35), plain.copy(0, 0, 43, 35)) << command.constData();
    }
}

TEST(Graphics2DRenderer, ImagesAreDrawnFromFilesOrThePageFolderAndScaledToTheirTarget) {
    twtest::TempDir dir;
    QImage tile(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tile.setPixel(x, y, qRgb(x * 60, y * 60, 100));
    ASSERT_TRUE(tile.save(QString::fromStdString(dir / "tile.png")));

    WebShellBridge* bridge = WebShellBridge::instance();
    QString const formerFolder = bridge->applicationHTMLDirectory();
    bridge->setApplicationHTMLDirectory(QString::fromStdString(dir.path()));
    QImage image = canvas(30, 30);
    bool const ok = renderOnto(image, R"([
        {"type": "drawImage", "imagePath": "tile.png", "point": {"x": 2, "y": 3}},
        {"type": "drawImage", "imagePath": "tile.png", "scalingMode": "fast",
         "rectangle": {"origin": {"x": 10, "y": 10}, "size": {"width": 8, "height": 8}}},
        {"type": "drawImage", "imagePath": "tile.png", "scalingMode": "fast",
         "rectangle": {"origin": {"x": 20, "y": 20}, "size": {"width": 4, "height": 4}}}])");
    bool const missing = renderOnto(image, R"([{"type": "drawImage", "imagePath": "none.png"}])");
    bridge->setApplicationHTMLDirectory(formerFolder);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(missing);

    EXPECT_EQ(image.pixel(2, 3), tile.pixel(0, 0));
    EXPECT_EQ(image.pixel(5, 6), tile.pixel(3, 3));
    EXPECT_EQ(image.pixel(6, 6), kWhite);
    // Doubled by nearest pixel: each source pixel covers 2 by 2.
    EXPECT_EQ(image.pixel(10, 10), tile.pixel(0, 0));
    EXPECT_EQ(image.pixel(11, 11), tile.pixel(0, 0));
    EXPECT_EQ(image.pixel(12, 11), tile.pixel(1, 0));
    EXPECT_EQ(image.pixel(17, 17), tile.pixel(3, 3));
    // Its own size: drawn as it is, whatever the scaling.
    EXPECT_EQ(image.pixel(21, 22), tile.pixel(1, 2));
}

TEST(Graphics2DRenderer, TextStartsAtItsPointAndFollowsItsOwnAntialiasing) {
    auto inked = [](QImage const& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kWhite) box |= QRect(x, y, 1, 1);
        return box;
    };
    char const* style = R"({"type": "setStyle", "font": {"size": 20}})";
    QImage image = canvas(200, 80);
    ASSERT_TRUE(renderOnto(image, (QByteArray("[") + style +
                                   R"(, {"type": "drawText", "text": "HH", "alignment": "right", "point": {"x": 10, "y": 10}}])")
                                      .constData()));
    QRect const box = inked(image);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.top(), 10);  // the top of the line, not its baseline, is at y = 10
    EXPECT_LE(box.top(), 18);
    EXPECT_GE(box.left(), 10);
    EXPECT_LE(box.left(), 14);  // left-aligned whatever "alignment" says
    EXPECT_FALSE(onlyBlackAndWhite(image));

    QImage sharp = canvas(200, 80);
    ASSERT_TRUE(renderOnto(sharp, (QByteArray("[") + style +
                                   R"(, {"type": "drawText", "antialiasing": false, "text": "HO", "point": {"x": 10, "y": 10}},
                                      {"type": "drawEllipse", "center": {"x": 150, "y": 40}, "radius": 20}])")
                                      .constData()));
    QImage textPart = sharp.copy(0, 0, 120, 80);
    EXPECT_TRUE(onlyBlackAndWhite(textPart));
    EXPECT_FALSE(onlyBlackAndWhite(sharp));  // the ellipse after it still blends

    QImage right = canvas(200, 80);
    ASSERT_TRUE(renderOnto(right, (QByteArray("[") + style +
                                   R"(, {"type": "drawText", "text": "HH", "alignment": "right", "verticalAlignment": "bottom",
                                      "rectangle": {"size": {"width": 190, "height": 70}}}])").constData()));
    EXPECT_GE(inked(right).right(), 180);
    EXPECT_LE(inked(right).right(), 190);
    EXPECT_GE(inked(right).bottom(), 55);
}

}  // namespace
