#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <QBuffer>
#include <QJsonDocument>
#include <QPainter>
#include <QTextOption>

#include "bridge/webshell_bridge.h"
#include "graphics2d/renderer.h"
#include "native/native_logics.h"
#include "native/resource_manager.h"

namespace {

QVariantMap json(char const* text) { return QJsonDocument::fromJson(text).toVariant().toMap(); }

struct Answer {
    int status;
    QVariant value;
    QString error;
};

Answer call(char const* function, char const* method, QVariantMap const& params, QVariantMap const& query,
            QVariant const& data) {
    QtNativeLogics logics;
    QVariantMap const map = invokeNativeResource(&logics, QString::fromLatin1(function),
                                                 {{QStringLiteral("method"), QString::fromLatin1(method)}}, params, query, data);
    QVariantMap const body = map.value(QStringLiteral("data")).toMap();
    return {map.value(QStringLiteral("statuscode")).toInt(), body.value(QStringLiteral("value")),
            body.value(QStringLiteral("error")).toMap().value(QStringLiteral("message")).toString()};
}

class ImageResources : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = WebShellBridge::instance();
        formerFolder = bridge->librarySearchPath();
        bridge->setLibrarySearchPath(QStringLiteral(TW_SHELL_TESTLIB_DIR));
        ResourceManager::instance()->removeAllImages();
        // 200 by 100: left half red, right half blue.
        QImage source(200, 100, QImage::Format_RGB32);
        source.fill(Qt::red);
        for (int y = 0; y < 100; ++y)
            for (int x = 100; x < 200; ++x) source.setPixel(x, y, qRgb(0, 0, 255));
        ASSERT_TRUE(source.save(path("wide.png")));
    }
    void TearDown() override {
        bridge->setLibrarySearchPath(formerFolder);
        ResourceManager::instance()->removeAllImages();
    }
    QString path(char const* name) const { return QString::fromStdString(dir / name); }
    Answer resize(QVariantMap data) {
        if (!data.contains(QStringLiteral("srcPath"))) data.insert(QStringLiteral("srcPath"), path("wide.png"));
        if (!data.contains(QStringLiteral("dstPath"))) data.insert(QStringLiteral("dstPath"), path("out.png"));
        return call("ImageResize", "POST", {}, {}, data);
    }

    twtest::TempDir dir;
    WebShellBridge* bridge = nullptr;
    QString formerFolder;
};

TEST_F(ImageResources, ImageReportsSizeAndDepthOrTheReadFailure) {
    twtest::write_file(dir / "text.png", "this is no image");
    struct Case { QVariantMap query; int status; char const* error; };
    Case const cases[] = {
        {{}, 400, "filePath is empty."},
        {{{QStringLiteral("filePath"), path("text.png")}}, 500, "Failed to load image."},
        {{{QStringLiteral("filePath"), path("missing.png")}}, 500, "Failed to load image."},
        {{{QStringLiteral("filePath"), path("wide.png")}, {QStringLiteral("hookLibrary"), QStringLiteral("libnosuch_x64.so")}},
         500, "Failed to load image with hook library."},
        {{{QStringLiteral("filePath"), QStringLiteral("bpp=8,w=3,h=2,first=4")}, {QStringLiteral("hookLibrary"), QStringLiteral("libimagehook_x64.so")}},
         500, "Failed to load image with hook library."},
    };
    for (Case const& c : cases) {
        Answer const a = call("Image", "GET", {}, c.query, {});
        EXPECT_EQ(a.status, c.status) << c.error;
        EXPECT_EQ(a.error, QString::fromLatin1(c.error));
    }
    EXPECT_EQ(call("Image", "PUT", {}, {}, {}).error, QStringLiteral("PUT method is not allowed."));

    Answer const read = call("Image", "GET", {}, {{QStringLiteral("filePath"), path("wide.png")}}, {});
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.value, json(R"({"imageSize": {"width": 200, "height": 100}, "depth": 32})"));
    Answer const hooked = call("Image", "GET", {},
                               {{QStringLiteral("filePath"), QStringLiteral("bpp=24,w=5,h=4")},
                                {QStringLiteral("hookLibrary"), QStringLiteral("libimagehook_x64.so")}}, {});
    EXPECT_EQ(hooked.value, json(R"({"imageSize": {"width": 5, "height": 4}, "depth": 24})"));
}

TEST_F(ImageResources, ResizeFitsCoversCropsAndCentres) {
        // Outside the picture the pixels are zero; an opaque source keeps its alpha at full.
    QRgb const red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), zero = qRgb(0, 0, 0);
    struct Probe { int x, y; QRgb colour; };
    struct Case { char const* options; QSize size; std::vector<Probe> probes; };
    Case const cases[] = {
        // Fitted to 100 by 50, placed at rows 25 to 74, zero above and below.
        {R"({"resizeMode": "keepAspectRatio", "moveToCenter": true})", {100, 100},
         {{10, 24, zero}, {10, 25, red}, {90, 74, blue}, {90, 75, zero}}},
        {R"({"resizeMode": "keepAspectRatio"})", {100, 50}, {{10, 10, red}, {90, 40, blue}}},
        // Covering: scaled 200 by 100; the middle columns 50 to 149, or the first 100.
        {R"({"resizeMode": "keepAspectRatioByExpanding", "crop": true, "moveToCenter": true})", {100, 100},
         {{49, 50, red}, {50, 50, blue}}},
        {R"({"resizeMode": "keepAspectRatioByExpanding", "crop": true})", {100, 100}, {{99, 50, red}}},
        {R"({"resizeMode": "keepAspectRatioByExpanding"})", {200, 100}, {{150, 50, blue}}},
        // Stretched.
        {R"({"crop": true, "moveToCenter": true})", {100, 100}, {{49, 99, red}, {50, 0, blue}}},
    };
    for (Case const& c : cases) {
        QVariantMap data = json(c.options);
        data.insert(QStringLiteral("imageSize"), QVariantMap{{QStringLiteral("width"), 100}, {QStringLiteral("height"), 100}});
        data.insert(QStringLiteral("scalingMode"), QStringLiteral("fast"));
        ASSERT_EQ(resize(data).status, 200) << c.options;
        QImage const out(path("out.png"));
        ASSERT_EQ(out.size(), c.size) << c.options;
        for (Probe const& p : c.probes)
            EXPECT_EQ(out.pixel(p.x, p.y), p.colour) << c.options << " at " << p.x << "," << p.y;
    }

    // Already the target size: written as it is, whatever the modes say.
    ASSERT_EQ(resize(json(R"({"imageSize": {"width": 200, "height": 100}, "resizeMode": "keepAspectRatio",
                              "crop": true, "moveToCenter": true})")).status, 200);
    EXPECT_EQ(QImage(path("out.png")).convertToFormat(QImage::Format_RGB32), QImage(path("wide.png")).convertToFormat(QImage::Format_RGB32));
}

TEST_F(ImageResources, ResizeRefusesInOrderAndNamesWhatFailed) {
    QString const unknownId = QStringLiteral("00000000-0000-0000-0000-000000000000");
    twtest::write_file(dir / "text.png", "no image");
    struct Case { QVariantMap data; int status; char const* error; };
    Case const cases[] = {
        {{{QStringLiteral("dstPath"), path("x.png")}}, 400, "srcPath is empty."},
        {{{QStringLiteral("srcPath"), path("wide.png")}}, 400, "dstPath is empty."},
        {{{QStringLiteral("srcPath"), path("wide.png")}, {QStringLiteral("dstPath"), path("x.png")},
          {QStringLiteral("imageSize"), QVariantMap{{QStringLiteral("width"), 5}}}}, 400, "imageSize is invalid."},
        {{{QStringLiteral("srcPath"), path("text.png")}, {QStringLiteral("dstPath"), path("x.png")},
          {QStringLiteral("imageSize"), json(R"({"width": 5, "height": 5})")}}, 500, "Failed to load image."},
        // A stored id wins over a readable file, also when the store does not hold it.
        {{{QStringLiteral("srcPath"), path("wide.png")}, {QStringLiteral("srcId"), unknownId}, {QStringLiteral("dstPath"), path("x.png")},
          {QStringLiteral("imageSize"), json(R"({"width": 5, "height": 5})")}}, 500, "Source image is not found."},
        {{{QStringLiteral("srcPath"), path("wide.png")}, {QStringLiteral("dstPath"), path("x.nosuchformat")},
          {QStringLiteral("imageSize"), json(R"({"width": 5, "height": 5})")}}, 500, "Failed to save image."},
        {{{QStringLiteral("srcPath"), path("wide.png")}, {QStringLiteral("dstBase64Format"), QStringLiteral("nosuchformat")},
          {QStringLiteral("imageSize"), json(R"({"width": 5, "height": 5})")}}, 500, "Failed to output image."},
        {{{QStringLiteral("srcPath"), path("wide.png")}, {QStringLiteral("dstPath"), QStringLiteral("fail=3")},
          {QStringLiteral("hookLibrary"), QStringLiteral("libimagehook_x64.so")}, {QStringLiteral("hookLoad"), false},
          {QStringLiteral("imageSize"), json(R"({"width": 5, "height": 5})")}}, 500, "Failed to save image with hook library."},
    };
    for (Case const& c : cases) {
        Answer const a = call("ImageResize", "POST", {}, {}, c.data);
        EXPECT_EQ(a.status, c.status) << c.error;
        EXPECT_EQ(a.error, QString::fromLatin1(c.error));
    }
    // Zero sides pass the size test (and then give nothing that could be written).
    EXPECT_EQ(resize(json(R"({"imageSize": {"width": 0, "height": 0}})")).error, QStringLiteral("Failed to save image."));
}

TEST_F(ImageResources, ResizeReadsTheStoreAndAnswersBase64InsteadOfAFile) {
    QPixmap stored(10, 10);
    stored.fill(Qt::green);
    QString const id = ResourceManager::instance()->addImage(stored);
    QFile::remove(path("out.png"));
    Answer const a = resize({{QStringLiteral("srcId"), id}, {QStringLiteral("dstBase64Format"), QStringLiteral("png")},
                             {QStringLiteral("imageSize"), json(R"({"width": 4, "height": 2})")}});
    ASSERT_EQ(a.status, 200) << a.error.toStdString();
    EXPECT_FALSE(QFile::exists(path("out.png")));  // Base64 wins over the file
    QImage const decoded = QImage::fromData(QByteArray::fromBase64(a.value.toString().toLatin1()), "PNG");
    ASSERT_EQ(decoded.size(), QSize(4, 2));
    EXPECT_EQ(decoded.pixel(3, 1), qRgb(0, 255, 0));

    // Read by the image library, written by the hook.
    Answer const hooked = resize({{QStringLiteral("dstPath"), path("hooked.txt")},
                                  {QStringLiteral("hookLibrary"), QStringLiteral("libimagehook_x64.so")},
                                  {QStringLiteral("hookLoad"), false}, {QStringLiteral("hookOptions"), json(R"({"a": 1})")},
                                  {QStringLiteral("imageSize"), json(R"({"width": 20, "height": 10})")}});
    ASSERT_EQ(hooked.status, 200) << hooked.error.toStdString();
    EXPECT_EQ(twtest::read_file(dir / "hooked.txt").substr(0, 5), "20 10");
    EXPECT_NE(twtest::read_file(dir / "hooked.txt").find(R"({"a":1})"), std::string::npos);
}

TEST_F(ImageResources, RenderedImagesAreStoredListedAndForgotten) {
    Answer const made = call("Graphics2DImage", "POST", {}, {}, json(R"({"imageSize": {"width": 4, "height": 2}, "renderCommands": []})"));
    ASSERT_EQ(made.status, 200);
    QString const id = made.value.toString();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toLower());
    QImage const black = ResourceManager::instance()->image(id).toImage();
    ASSERT_EQ(black.size(), QSize(4, 2));
    EXPECT_EQ(black.pixel(3, 1), qRgba(0, 0, 0, 255));

    Answer const white = call("Graphics2DImage", "POST", {}, {}, json(R"({"imageSize": {"width": 2, "height": 2}, "renderCommands": [], "invert": true})"));
    EXPECT_EQ(ResourceManager::instance()->image(white.value.toString()).toImage().pixel(1, 1), qRgba(255, 255, 255, 255));

    QStringList expected{id, white.value.toString()};
    expected.sort();
    EXPECT_EQ(call("Graphics2DImage", "GET", {}, {}, {}).value.toStringList(), expected);
    call("Graphics2DImage", "DELETE", {{QStringLiteral("id"), id}}, {}, {});
    EXPECT_EQ(call("Graphics2DImage", "GET", {}, {}, {}).value.toStringList(), QStringList{white.value.toString()});
    call("Graphics2DImage", "DELETE", {}, {}, {});
    EXPECT_TRUE(call("Graphics2DImage", "GET", {}, {}, {}).value.toStringList().isEmpty());

    // A stored image serves as a resize source.
    QString const patch = call("Graphics2DImage", "POST", {}, {}, json(R"({"imageSize": {"width": 8, "height": 8},
        "renderCommands": [{"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": {"red": 1, "green": 2, "blue": 3}, "style": "solid"}},
                           {"type": "drawRectangle", "rectangle": {"size": {"width": 8, "height": 8}}}]})")).value.toString();
    ASSERT_EQ(resize({{QStringLiteral("srcId"), patch}, {QStringLiteral("imageSize"), json(R"({"width": 4, "height": 4})")}}).status, 200);
    EXPECT_EQ(QImage(path("out.png")).pixel(2, 2), qRgb(1, 2, 3));
}

TEST_F(ImageResources, RenderedImagesGoToFilesGreyOrThroughAHook) {
    char const* commands = R"("renderCommands": [{"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": "white", "style": "solid"}},
        {"type": "drawRectangle", "rectangle": {"size": {"width": 3, "height": 3}}}])";
    auto post = [&](QString const& extra) {
        QByteArray const text = (QStringLiteral(R"({"imageSize": {"width": 6, "height": 4}, )") + QString::fromLatin1(commands) + extra + QStringLiteral("}")).toUtf8();
        return call("Graphics2DImage", "POST", {}, {}, QJsonDocument::fromJson(text).toVariant());
    };
    Answer const grey = post(QStringLiteral(R"(, "grayscale": true, "filePath": ")") + path("grey.png") + QStringLiteral("\""));
    ASSERT_EQ(grey.status, 200) << grey.error.toStdString();
    QImage const file(path("grey.png"));
    EXPECT_EQ(file.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(file.pixel(1, 1)), 255);
    EXPECT_EQ(qGray(file.pixel(4, 1)), 0);
    EXPECT_TRUE(ResourceManager::instance()->imageIds().isEmpty());

    Answer const hooked = post(QStringLiteral(R"(, "grayscale": true, "hookLibrary": "libimagehook_x64.so", "filePath": ")") +
                               path("hook.txt") + QStringLiteral("\""));
    ASSERT_EQ(hooked.status, 200);
    EXPECT_EQ(twtest::read_file(dir / "hook.txt"), "6 4 8 8 255 ");

    struct Case { QVariant data; int status; char const* error; };
    Case const cases[] = {
        {json(R"({"renderCommands": []})"), 400, "imageSize is not specified."},
        {json(R"({"imageSize": {"width": 2, "height": 2}, "renderCommands": {}})"), 400, "commands is not specified."},
        {json(R"({"imageSize": {"width": 2, "height": 2}, "renderCommands": [{"type": "nothing"}]})"), 500, "Failed to render image."},
        {json(R"({"imageSize": {"width": 2}, "renderCommands": []})"), 500, "Failed to render image."},
        {QJsonDocument::fromJson((R"({"imageSize": {"width": 2, "height": 2}, "renderCommands": [], "filePath": ")" + path("x.nosuch") + R"("})").toUtf8()).toVariant(),
         500, "Failed to save image."},
        {json(R"({"imageSize": {"width": 2, "height": 2}, "renderCommands": [], "filePath": "fail=5", "hookLibrary": "libimagehook_x64.so"})"),
         500, "Failed to save image with hook library."},
    };
    for (Case const& c : cases) {
        Answer const a = call("Graphics2DImage", "POST", {}, {}, c.data);
        EXPECT_EQ(a.status, c.status) << c.error;
        EXPECT_EQ(a.error, QString::fromLatin1(c.error));
    }
    EXPECT_TRUE(ResourceManager::instance()->imageIds().isEmpty());  // failures store nothing
}

TEST_F(ImageResources, TextBoundsMeasureTheLaidOutText) {
    Answer const left = call("Graphics2DTextBounds", "GET", {}, {}, json(R"({"text": "Hello", "font": {"size": 12},
        "rectangle": {"origin": {"x": 10, "y": 20}, "size": {"width": 300, "height": 100}}})"));
    ASSERT_EQ(left.status, 200);
    QVariantMap const box = left.value.toMap().value(QStringLiteral("bounds")).toMap();
    EXPECT_DOUBLE_EQ(box.value(QStringLiteral("origin")).toMap().value(QStringLiteral("x")).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(box.value(QStringLiteral("origin")).toMap().value(QStringLiteral("y")).toDouble(), 20.0);
    double const width = box.value(QStringLiteral("size")).toMap().value(QStringLiteral("width")).toDouble();
    EXPECT_GT(width, 10.0);
    EXPECT_LT(width, 300.0);

    Answer const right = call("Graphics2DTextBounds", "GET", {}, {}, json(R"({"text": "Hello", "font": {"size": 12}, "alignment": "right",
        "rectangle": {"origin": {"x": 10, "y": 20}, "size": {"width": 300, "height": 100}}})"));
    QVariantMap const rbox = right.value.toMap().value(QStringLiteral("bounds")).toMap();
    EXPECT_NEAR(rbox.value(QStringLiteral("origin")).toMap().value(QStringLiteral("x")).toDouble() + width, 310.0, 0.01);

    EXPECT_EQ(call("Graphics2DTextBounds", "GET", {}, {}, json(R"({"rectangle": {}})")).error, QStringLiteral("text is empty."));
    EXPECT_EQ(call("Graphics2DTextBounds", "GET", {}, {}, json(R"({"text": "", "rectangle": [1]})")).error,
              QStringLiteral("rectangle is empty."));
    EXPECT_EQ(call("Graphics2DTextBounds", "GET", {}, {}, json(R"({"text": "", "rectangle": {}})")).status, 200);
}

// Runs a second time on a screen of 120 logical dots per inch (see the test
// list), where the letter spacing is divided by 1.25.
TEST_F(ImageResources, TextBoundsScaleLetterSpacingForTheScreenWhateverItsForm) {
    double const factor = graphics2DScreenFactor();
    if (qEnvironmentVariableIntValue("QT_FONT_DPI") == 120) {
        EXPECT_DOUBLE_EQ(factor, 1.25);
    }
    QString const text = QStringLiteral("Spaced letters");
    QRectF const rect(0, 0, 600, 100);
    QFont font;
    font.setPointSizeF(12);
    font.setLetterSpacing(QFont::PercentageSpacing, 200 / factor);
    QPixmap scratch(1, 1);
    QPainter painter(&scratch);
    painter.setFont(font);
    double const expected = painter.boundingRect(rect, text, QTextOption()).width();
    painter.end();

    QVariant const spacings[] = {200, 200.0, QStringLiteral("200"), QStringLiteral(" 200 ")};
    for (QVariant const& spacing : spacings) {
        QVariantMap const data{
            {QStringLiteral("text"), text},
            {QStringLiteral("font"), QVariantMap{{QStringLiteral("size"), 12}, {QStringLiteral("letterSpacing"), spacing}}},
            {QStringLiteral("rectangle"), json(R"({"origin": {"x": 0, "y": 0}, "size": {"width": 600, "height": 100}})")}};
        Answer const a = call("Graphics2DTextBounds", "GET", {}, {}, data);
        ASSERT_EQ(a.status, 200);
        double const width = a.value.toMap().value(QStringLiteral("bounds")).toMap().value(QStringLiteral("size")).toMap()
                                 .value(QStringLiteral("width")).toDouble();
        EXPECT_DOUBLE_EQ(width, expected) << spacing.toString().toStdString();
    }
}

}  // namespace
