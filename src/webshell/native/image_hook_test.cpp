#include "native/image_hook.h"

#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include "bridge/webshell_bridge.h"

namespace {

char const kHook[] = "libimagehook_x64.so";
char const kLoadOnly[] = "libimagehook_loadonly_x64.so";

class ImageHook : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = WebShellBridge::instance();
        formerFolder = bridge->librarySearchPath();
        bridge->setLibrarySearchPath(QStringLiteral(TW_SHELL_TESTLIB_DIR));
    }
    void TearDown() override { bridge->setLibrarySearchPath(formerFolder); }
    int loadCalls() {
        using Calls = int (*)();
        return reinterpret_cast<Calls>(bridge->libraryByName(QLatin1String(kHook))->resolveFunction(QStringLiteral("TestHookLoadCalls")))();
    }
    WebShellBridge* bridge = nullptr;
    QString formerFolder;
};

TEST_F(ImageHook, LoadsTheLayoutTheHookReports) {
    struct Case { char const* path; int result; QImage::Format format; int width; };
    Case const cases[] = {
        {"bpp=8,w=3,h=2,bpl=3", 0, QImage::Format_Grayscale8, 3},
        {"bpp=24,w=3,h=2", 0, QImage::Format_RGB888, 3},
        {"bpp=32,w=3,h=2", 0, QImage::Format_RGBA8888, 3},
        {"bpp=8,w=3,h=2,bpl=4", kImageHookBadLineLength, QImage::Format_Invalid, 0},  // padded rows
        {"bpp=16,w=3,h=2", kImageHookBadDepth, QImage::Format_Invalid, 0},
        {"bpp=8,w=3,h=2,first=7", 7, QImage::Format_Invalid, 0},
        {"bpp=8,w=100000,h=100000", kImageHookBadLineLength, QImage::Format_Invalid, 0},  // no such buffer
    };
    for (Case const& c : cases) {
        QImage image;
        int const before = bridge->libraryByName(QLatin1String(kHook)) ? loadCalls() : 0;
        ASSERT_EQ(loadImageWithHook(image, QString::fromLatin1(c.path), QLatin1String(kHook)), c.result) << c.path;
        // Only a good first answer earns the second call.
        EXPECT_EQ(loadCalls() - before, c.result == 0 ? 2 : 1) << c.path;
        EXPECT_EQ(image.format(), c.format) << c.path;
        EXPECT_EQ(image.width(), c.width) << c.path;
    }

    QImage grey;
    ASSERT_EQ(loadImageWithHook(grey, QStringLiteral("bpp=8,w=3,h=2,fill=10"), QLatin1String(kHook)), 0);
    EXPECT_EQ(grey.height(), 2);  // the sizes of the first call, not what the second call wrote
    EXPECT_EQ(qGray(grey.pixel(0, 0)), 10);
    EXPECT_EQ(qGray(grey.pixel(2, 1)), 15);
    QImage const copy = grey;
    grey = QImage();
    EXPECT_EQ(qGray(copy.pixel(1, 0)), 11);  // the buffer lives as long as a copy does
}

TEST_F(ImageHook, AFailedSecondCallLeavesTheImageAsItWas) {
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_EQ(loadImageWithHook(image, QStringLiteral("bpp=8,w=3,h=2,second=9"), QLatin1String(kHook)), 9);
    EXPECT_EQ(image.size(), QSize(5, 5));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(ImageHook, SavesTheImagesOwnPixelsAndOptionsAsCompactJson) {
    twtest::TempDir dir;
    QImage image(3, 2, QImage::Format_Grayscale8);
    image.fill(77);
    struct Case { QVariant options; char const* expected; };
    Case const cases[] = {
        {QStringLiteral("plain text"), "3 2 8 4 77 "},  // rows of grey images are padded to 4 bytes
        {QVariantMap{{QStringLiteral("quality"), 90}, {QStringLiteral("mode"), QStringLiteral("x")}},
         R"(3 2 8 4 77 {"mode":"x","quality":90})"},
        {QVariantList{1, 2}, "3 2 8 4 77 [1,2]"},
    };
    for (Case const& c : cases) {
        QString const path = QString::fromStdString(dir / "out.txt");
        ASSERT_EQ(saveImageWithHook(image, path, QLatin1String(kHook), c.options), 0);
        EXPECT_EQ(twtest::read_file(path.toStdString()), c.expected);
    }
    EXPECT_EQ(saveImageWithHook(image, QStringLiteral("fail=12"), QLatin1String(kHook), {}), 12);
}

TEST_F(ImageHook, MissingLibrariesAndExportsAndNamesOutsideTheSearchFolder) {
    QImage image;
    EXPECT_EQ(saveImageWithHook(QImage(1, 1, QImage::Format_RGB32), QStringLiteral("x"), QLatin1String(kLoadOnly), {}),
              kImageHookNoExport);
    EXPECT_EQ(loadImageWithHook(image, QStringLiteral("bpp=8,w=1,h=1"), QLatin1String(kLoadOnly)), 0);
    EXPECT_EQ(loadImageWithHook(image, QStringLiteral("x"), QStringLiteral("libnosuchhook_x64.so")), kImageHookNoLibrary);

    // The page names a library; it is only ever taken from the search folder.
    twtest::TempDir elsewhere;
    QString const outside = QString::fromStdString(elsewhere / kHook);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TW_SHELL_TESTLIB_DIR "/") + QLatin1String(kHook), outside));
    QString const climbing = QStringLiteral("../../../../../../../..") + outside;
    for (QString const& name : {outside, climbing}) {
        EXPECT_EQ(loadImageWithHook(image, QStringLiteral("bpp=8,w=1,h=1"), name), kImageHookNoLibrary) << name.toStdString();
        EXPECT_EQ(bridge->libraryByName(name), nullptr);
    }
}

}  // namespace
