// Small resources and registry rules that need no browser engine: what a
// page may open on the desktop (by scheme, file mode, name and content), the
// zoom factor a window request gives, and 2-D windows owned by other 2-D
// windows.
#include "native/resources.h"

#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "graphics2d/graphics2d_view.h"
#include "native/native_logics.h"
#include "native/resource_manager.h"

namespace {

QVariantMap call(char const* function, char const* method, QVariantMap const& params, QVariant const& data) {
    QtNativeLogics logics;
    return invokeNativeResource(&logics, QString::fromLatin1(function),
                                {{QStringLiteral("method"), QString::fromLatin1(method)}}, params, {}, data);
}
int status(QVariantMap const& answer) { return answer.value(QStringLiteral("statuscode")).toInt(); }
QString errorOf(QVariantMap const& answer) {
    return answer.value(QStringLiteral("data")).toMap().value(QStringLiteral("error")).toMap().value(QStringLiteral("message")).toString();
}

// The first bytes of files of each kind, enough for their content type.
std::string elfHeader(char type) {  // 2: a program, 3: a library or position-independent program
    std::string header(64, '\0');
    header.replace(0, 8, "\x7f" "ELF\x02\x01\x01", 7);
    header[16] = type;
    header[18] = '\x3e';  // x86-64
    header[20] = '\x01';
    return header;
}
std::string const kDosHeader = std::string("MZ\x90\x00\x03", 5) + std::string(59, '\0');
std::string const kPdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
std::string const kPng = std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02", 26) +
                         std::string(7, '\0');
std::string const kDeb = "!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n";
// A stored archive holding only a Java manifest with a main class.
std::string const kJar(
    "PK\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00!P|\x02;\xe7+\x00\x00\x00+\x00\x00\x00\x14\x00\x00\x00"
    "META-INF/MANIFEST.MFManifest-Version: 1.0\r\nMain-Class: Main\r\n\r\n"
    "PK\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\x00\x00!P|\x02;\xe7+\x00\x00\x00+\x00\x00\x00\x14\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x80\x01\x00\x00\x00\x00META-INF/MANIFEST.MF"
    "PK\x05\x06\x00\x00\x00\x00\x01\x00\x01\x00""B\x00\x00\x00]\x00\x00\x00\x00\x00",
    181);

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = desktopOpener();
        desktopOpener() = [this](QUrl const& url) {
            opened << url;
            return desktopAnswer;
        };
        make("report.pdf", 0644);
        make("script.sh", 0755);
        make("group.run", 0610);
        make("other.run", 0601);
        make("launcher.desktop", 0644);
        make("LAUNCHER.DESKTOP", 0644);
        ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((dir / "folder.desktop").c_str(), 0755), 0);
        ASSERT_EQ(::symlink((dir / "script.sh").c_str(), (dir / "innocent.txt").c_str()), 0);
        ASSERT_EQ(::symlink((dir / "launcher.desktop").c_str(), (dir / "notes.txt").c_str()), 0);
        ASSERT_EQ(::symlink((dir / "report.pdf").c_str(), (dir / "link.pdf").c_str()), 0);
        ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    }
    void TearDown() override { desktopOpener() = saved; }
    static std::function<bool(QUrl const&)>& desktopOpener() { return bridge::desktopUrlOpener(); }
    void make(char const* name, mode_t mode, std::string const& content = "x") {
        twtest::write_file(dir / name, content);
        ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
    }
    QString file(char const* name) const { return QUrl::fromLocalFile(QString::fromStdString(dir / name)).toString(); }
    // What the desktop is handed: the file by its resolved path.
    QString resolved(char const* name) const {
        return QUrl::fromLocalFile(QFileInfo(QString::fromStdString(dir / name)).canonicalFilePath()).toString();
    }
    QVariantMap post(QVariant const& data) { return call("OpenUrl", "POST", {}, data); }
    // Each URL is answered 200 and the desktop is handed the one expected.
    struct Case { QString url; QString handed; };
    template <std::size_t N>
    void checkOpened(Case const (&cases)[N]) {
        for (Case const& c : cases) {
            opened.clear();
            QVariantMap const answer = post(QVariantMap{{QStringLiteral("url"), c.url}});
            EXPECT_EQ(status(answer), 200) << c.url.toStdString();
            ASSERT_EQ(opened.size(), 1) << c.url.toStdString();
            EXPECT_EQ(opened.first().toString(), c.handed) << c.url.toStdString();
        }
    }

    twtest::TempDir dir;
    std::function<bool(QUrl const&)> saved;
    QList<QUrl> opened;
    bool desktopAnswer = true;
};

TEST_F(OpenUrlTest, WebAddressesFoldersAndDocumentsGoToTheDesktop) {
    Case const cases[] = {
        {QStringLiteral("https://example.org/a?b=1"), QStringLiteral("https://example.org/a?b=1")},
        {QStringLiteral("http://example.org/"), QStringLiteral("http://example.org/")},
        {QStringLiteral("mailto:someone@example.org"), QStringLiteral("mailto:someone@example.org")},
        {file("report.pdf"), resolved("report.pdf")},
        // By the path that was checked, at its anchor; a query would read as part of the name.
        {file("report.pdf") + QStringLiteral("?x=1#top"), resolved("report.pdf") + QStringLiteral("#top")},
        {file("link.pdf") + QStringLiteral("#page=2"), resolved("report.pdf") + QStringLiteral("#page=2")},
        {file("link.pdf"), resolved("report.pdf")},                                 // by the file it names
        {file("folder"), resolved("folder")},
        {file("folder.desktop"), resolved("folder.desktop")},  // a folder whatever its name
        {QStringLiteral("file://localhost") + QString::fromStdString(dir / "report.pdf"), resolved("report.pdf")},
    };
    checkOpened(cases);
}

// Documents are told from programs by every type their name may give and by
// the type their content shows, the way the desktop's own database tells them.
TEST_F(OpenUrlTest, DocumentsByNameAndContentGoToTheDesktop) {
    make("paper.pdf", 0644, kPdf);
    make("picture.png", 0644, kPng);
    make("plain.txt", 0644, "Measured on the second monitor.\n");
    make("readme", 0644, "No name to go by, and text within.\n");
    make("photo.jpg", 0644, kPng);  // a document under another document's name
    make("bundle.zip", 0644, kJar);  // an archive: the desktop shows what it holds
    make("empty.odt", 0644, "");
    // JSON and the types built on it, which the database has inherit the script types.
    make("settings.json", 0644, "{\"gamma\": 2.2}\n");
    make("regions.geojson", 0644, "{\"type\": \"FeatureCollection\", \"features\": []}\n");
    make("analysis.ipynb", 0644, "{\"cells\": [], \"metadata\": {}, \"nbformat\": 4, \"nbformat_minor\": 5}\n");
    Case const cases[] = {
        {file("paper.pdf"), resolved("paper.pdf")},     {file("picture.png"), resolved("picture.png")},
        {file("plain.txt"), resolved("plain.txt")},     {file("readme"), resolved("readme")},
        {file("photo.jpg"), resolved("photo.jpg")},     {file("bundle.zip"), resolved("bundle.zip")},
        {file("empty.odt"), resolved("empty.odt")},     {file("folder"), resolved("folder")},
        {file("settings.json"), resolved("settings.json")},
        {file("regions.geojson"), resolved("regions.geojson")},
        {file("analysis.ipynb"), resolved("analysis.ipynb")},
    };
    checkOpened(cases);
}

TEST_F(OpenUrlTest, FilesWhoseTypeRunsCodeAreRefusedUnopened) {
    struct Made { char const* name; std::string content; };
    Made const files[] = {
        {"setup.exe", kDosHeader},
        {"invoice.pdf", kDosHeader},  // a renamed Windows program
        {"installer.msi", "x"},
        {"tool", elfHeader(2)},
        {"manual.pdf", elfHeader(2)},  // a program under a document's name
        {"viewer.png", elfHeader(3)},  // a position-independent one
        {"libplugin.so", "x"},
        {"app.jar", kJar},
        {"start.jnlp", "<jnlp/>"},
        {"install.sh", "#!/bin/sh\necho installed\n"},
        {"notes.text", "#!/bin/sh\nrm -rf \"$HOME\"\n"},  // a script under a text's name
        {"convert.py", "print(1)\n"},
        {"convert", "#!/usr/bin/env python3\nprint(1)\n"},
        {"tool.pl", "print 1;\n"},
        {"tool.rb", "puts 1\n"},
        {"page.php", "<?php echo 1; ?>\n"},
        {"page.js", "alert(1)\n"},
        {"data.json", elfHeader(2)},  // programs and scripts under a JSON name
        {"config.json", "#!/bin/sh\necho configured\n"},
        {"module.json", "#!/usr/bin/gjs\nprint(1);\n"},
        {"macro.vbs", "MsgBox 1\n"},
        {"entry.txt", "[Desktop Entry]\nType=Application\nExec=/bin/true\n"},  // a launcher under a text's name
        {"Tool.AppImage", elfHeader(2)},
        {"package.deb", kDeb},
        {"package.txt", kDeb},
        {"package.rpm", "x"},
        {"app.flatpak", "x"},
        {"app.flatpakref", "[Flatpak Ref]\nName=x\n"},
        {"repo.flatpakrepo", "[Flatpak Repo]\nUrl=x\n"},
        {"app.snap", "x"},
    };
    for (Made const& made : files) make(made.name, 0644, made.content);
    for (Made const& made : files) {
        QVariantMap const answer = post(QVariantMap{{QStringLiteral("url"), file(made.name)}});
        EXPECT_EQ(status(answer), 500) << made.name;
        EXPECT_EQ(errorOf(answer), QStringLiteral("Failed to open url.")) << made.name;
    }
    // Through a link with a document's name as well.
    ASSERT_EQ(::symlink((dir / "manual.pdf").c_str(), (dir / "guide.pdf").c_str()), 0);
    EXPECT_EQ(status(post(QVariantMap{{QStringLiteral("url"), file("guide.pdf")}})), 500);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OpenUrlTest, ProgramsLaunchersAndOtherSchemesAreRefusedUnopened) {
    QString const cases[] = {
        file("script.sh"),
        file("group.run"),
        file("other.run"),
        file("launcher.desktop"),
        file("LAUNCHER.DESKTOP"),
        file("innocent.txt"),  // a link to a program
        file("notes.txt"),     // a link to a launcher
        file("pipe"),
        file("missing.pdf"),
        QStringLiteral("file:report.pdf"),  // relative: to whatever folder the shell runs in
        QStringLiteral("file://server") + QString::fromStdString(dir / "report.pdf"),
        QStringLiteral("file:///dev/null"),
        QStringLiteral("ftp://example.org/"),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("smb://server/share"),
        QStringLiteral("applications:firefox"),
        QString(),
    };
    for (QString const& url : cases) {
        QVariantMap const answer = post(QVariantMap{{QStringLiteral("url"), url}});
        EXPECT_EQ(status(answer), 500) << url.toStdString();
        EXPECT_EQ(errorOf(answer), QStringLiteral("Failed to open url.")) << url.toStdString();
    }
    EXPECT_EQ(status(post(QStringLiteral("not an object"))), 500);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OpenUrlTest, DesktopRefusalIsAnError) {
    desktopAnswer = false;
    QVariantMap const answer = post(QVariantMap{{QStringLiteral("url"), file("report.pdf")}});
    EXPECT_EQ(status(answer), 500);
    EXPECT_EQ(errorOf(answer), QStringLiteral("Failed to open url."));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(errorOf(call("OpenUrl", "GET", {}, {})), QStringLiteral("GET method is not allowed."));
}

TEST(WindowZoomFactor, NumbersAndNumericTextsWithinTheEngineRangeOthersNone) {
    struct Case { QVariant given; std::optional<double> factor; };
    Case const cases[] = {
        {1.5, 1.5},
        {2, 2.0},
        {QStringLiteral("1.25"), 1.25},
        {QStringLiteral(" 3 "), 3.0},
        {true, 1.0},
        {0.25, 0.25},
        {5, 5.0},
        {QStringLiteral("5.0"), 5.0},
        {0.2499, std::nullopt},
        {5.0001, std::nullopt},
        {0.1, std::nullopt},
        {QStringLiteral("9"), std::nullopt},
        {-2, std::nullopt},
        {0, std::nullopt},
        {false, std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("nan"), std::nullopt},
        {QVariantMap{{QStringLiteral("x"), 1}}, std::nullopt},
        {QVariantList{1}, std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (Case const& c : cases) EXPECT_EQ(bridge::zoomFactorOf(c.given), c.factor) << c.given.toString().toStdString();
}

// 2-D windows are plain widgets, so a 2-D window owned by another shows the
// registry's handling of an owner and its window-modal child.
TEST(Graphics2DOwner, DeleteIsRefusedWhileAModalChildLivesAndAChildGoneWithItsOwnerLeavesTheRegistry) {
    ResourceManager* resources = ResourceManager::instance();
    ASSERT_EQ(status(call("Graphics2DWindow", "PUT", {{QStringLiteral("name"), QStringLiteral("owner")}}, QVariantMap())), 200);
    ASSERT_EQ(status(call("Graphics2DWindow", "PUT", {{QStringLiteral("name"), QStringLiteral("child")}},
                          QVariantMap{{QStringLiteral("windowModal"), QStringLiteral("owner")}})),
              200);
    Graphics2DView* owner = resources->graphicsView(QStringLiteral("owner"));
    ASSERT_NE(owner, nullptr);
    ASSERT_EQ(resources->graphicsView(QStringLiteral("child"))->parentWidget(), owner);

    QVariantMap const refused = call("Graphics2DWindow", "DELETE", {{QStringLiteral("name"), QStringLiteral("owner")}}, {});
    EXPECT_EQ(status(refused), 400);
    EXPECT_EQ(errorOf(refused), QStringLiteral("child window of the modal window is still in place."));
    EXPECT_EQ(resources->graphicsView(QStringLiteral("owner")), owner);

    delete owner;  // as its user closing it ends: the child goes with it
    EXPECT_EQ(resources->graphicsView(QStringLiteral("child")), nullptr);
    EXPECT_EQ(resources->window(QStringLiteral("child")), nullptr);
    EXPECT_TRUE(resources->graphicsViewNames().isEmpty());
    EXPECT_EQ(status(call("Graphics2DWindow", "GET", {{QStringLiteral("name"), QStringLiteral("child")}}, {})), 404);

    // Once the child is closed first, its owner may go.
    ASSERT_EQ(status(call("Graphics2DWindow", "PUT", {{QStringLiteral("name"), QStringLiteral("owner")}}, QVariantMap())), 200);
    ASSERT_EQ(status(call("Graphics2DWindow", "PUT", {{QStringLiteral("name"), QStringLiteral("child")}},
                          QVariantMap{{QStringLiteral("windowModal"), QStringLiteral("owner")}})),
              200);
    EXPECT_EQ(status(call("Graphics2DWindow", "DELETE", {{QStringLiteral("name"), QStringLiteral("child")}}, {})), 200);
    EXPECT_EQ(status(call("Graphics2DWindow", "DELETE", {{QStringLiteral("name"), QStringLiteral("owner")}}, {})), 200);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(resources->graphicsViewNames().isEmpty());
}

}  // namespace
