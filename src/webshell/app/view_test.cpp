// The page-facing rules of views and the application that need no engine.
#include "app/view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/application.h"

namespace {

TEST(PackageUrl, OnlyLocalFilesInsideTheHtmlFolder) {
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("html/sub"));
    QDir(root.path()).mkpath(QStringLiteral("html2"));
    QString const html = root.filePath(QStringLiteral("html"));
    QFile(root.filePath(QStringLiteral("html/index.html"))).open(QIODevice::WriteOnly);
    struct Case { QUrl url; bool trusted; };
    Case const cases[] = {
        {QUrl::fromLocalFile(html + QStringLiteral("/index.html")), true},
        {QUrl::fromLocalFile(html + QStringLiteral("/sub/later.html")), true},
        {QUrl::fromLocalFile(html + QStringLiteral("/")), true},
        {QUrl::fromLocalFile(html + QStringLiteral("/../html2/x.html")), false},
        {QUrl::fromLocalFile(root.filePath(QStringLiteral("html2/index.html"))), false},
        {QUrl(QStringLiteral("http://127.0.0.1/index.html")), false},
        {QUrl(QStringLiteral("https://example.org/")), false},
        {QUrl(QStringLiteral("data:text/html,hi")), false},
    };
    for (Case const& c : cases) EXPECT_EQ(isPackageUrl(c.url, html), c.trusted) << c.url.toString().toStdString();
    EXPECT_FALSE(isPackageUrl(QUrl::fromLocalFile(html + QStringLiteral("/index.html")), QString()));
}

TEST(ConsoleLevel, PrefixesAreCaseSensitiveAndOnlyTheirCharactersGo) {
    struct Case { char const* message; int level; int length; };
    Case const cases[] = {{"[WARN] text", 4, 6}, {"[warn] text", -1, 0}, {"[DEBUG]x", 2, 7}, {"[CORE]", 0, 6},
                          {"plain", -1, 0}, {"[FATAL][INFO]", 6, 7}};
    for (Case const& c : cases) {
        int length = -1;
        EXPECT_EQ(parseConsoleLevel(QString::fromLatin1(c.message), &length), c.level) << c.message;
        EXPECT_EQ(length, c.length) << c.message;
    }
}

TEST(BootstrapPage, ScriptsInOrderAndTheLoaderOnlyWithBothParts) {
    PageBootstrap page{QStringLiteral("App"), {QStringLiteral("a.js"), QStringLiteral("b.js")}, QStringLiteral("main"),
                       QStringLiteral("require.js"), QString()};
    EXPECT_EQ(bootstrapPage(page),
              QStringLiteral("<!DOCTYPE html><html><head><title>App</title>"
                             "<script type=\"text/javascript\" src=\"a.js\"></script>"
                             "<script type=\"text/javascript\" src=\"b.js\"></script>"
                             "<script type=\"text/javascript\" src=\"require.js\" data-main=\"main\"></script>"
                             "</head></html>"));
    page.requirejs.clear();
    page.libs.clear();
    EXPECT_EQ(bootstrapPage(page), QStringLiteral("<!DOCTYPE html><html><head><title>App</title></head></html>"));
}

}  // namespace
