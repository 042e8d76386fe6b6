#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <map>

#include "internal.h"

namespace {

TEST(Applications, DesktopEntries) {
    struct Row { char const* text; char const* name; };
    Row const rows[] = {
        {"[Desktop Entry]\nType=Application\nName=Image\\sViewer\nName[de]=Bildbetrachter\nVersion=1.5\n", "Image Viewer"},
        {"# c\n[Desktop Entry]\r\nName = Editor \r\nType=Application\r\n", "Editor"},
        {"[Desktop Entry]\nType=Application\nName=Daemon\nNoDisplay=true\n", nullptr},
        {"[Desktop Entry]\nType=Application\nName=Removed\nHidden=true\n", nullptr},
        {"[Desktop Entry]\nType=Link\nName=Home page\n", nullptr},
        {"[Desktop Entry]\nType=Application\n", nullptr},
        {"[Desktop Action new]\nName=New Window\n[Desktop Entry]\nType=Application\nName=Browser\n", "Browser"},
    };
    for (auto const& r : rows) {
        auto const e = sightsys::parseDesktopEntry(r.text);
        if (!r.name) {
            EXPECT_FALSE(e) << r.text;
            continue;
        }
        ASSERT_TRUE(e) << r.text;
        EXPECT_EQ(e->name, r.name);
        EXPECT_EQ(e->version, "");  // "Version" is the format's, not the application's
    }
}

TEST(Applications, FoldersSystemFirstThenUser) {
    using V = std::vector<std::string>;
    EXPECT_EQ(sightsys::applicationFolders(std::nullopt, std::nullopt, "/home/u"),
              (V{"/usr/local/share/applications", "/usr/share/applications", "/home/u/.local/share/applications"}));
    EXPECT_EQ(sightsys::applicationFolders(std::string("/a:/b/:relative"), std::string("/d"), "/home/u"),
              (V{"/a/applications", "/b/applications", "/d/applications"}));
}

TEST(Applications, SnapshotListsEveryPlaceInOrder) {
    twtest::TempDir dir;
    auto const app = [](char const* name) { return std::string("[Desktop Entry]\nType=Application\nName=") + name + "\n"; };
    twtest::write_file(dir / "sys/applications/b.desktop", app("Beta"));
    twtest::write_file(dir / "sys/applications/a.desktop", app("Alpha"));
    twtest::write_file(dir / "sys/applications/kde/c.desktop", app("Gamma"));
    twtest::write_file(dir / "sys/applications/readme.txt", app("Not a desktop file"));
    twtest::write_file(dir / "sys/applications/hidden.desktop", app("Hidden") + "NoDisplay=true\n");
    twtest::write_file(dir / "home/applications/a.desktop", app("Alpha"));

    twtest::ScopedEnv env;
    env.set("DPKG_ADMINDIR", dir / "no-dpkg");
    env.set("XDG_DATA_DIRS", dir / "sys:" + dir / "missing");
    env.set("XDG_DATA_HOME", dir / "home");
    SgSysSnapshot* s = SgSysCreateInstalledApplicationSnapshot();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> names;
    for (uint32_t i = 0; auto* e = SgSysEnumInstalledApplication(s, i); ++i) {
        names.push_back(SgSysGetApplicationName(e));
        EXPECT_STREQ(SgSysGetApplicationVersion(e), "");
    }
    // Present both system-wide and for the user: listed once per place.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Alpha"}));
    SgSysReleaseSnapshot(s);

    env.set("XDG_DATA_DIRS", dir / "missing");
    env.set("XDG_DATA_HOME", dir / "missing-too");
    EXPECT_EQ(SgSysCreateInstalledApplicationSnapshot(), nullptr);
}

// Where a version comes from: the package owning the desktop file (its
// architecture-qualified list as well), else the application's metainfo
// (by its launchable or, in older files, its id), else nothing.
TEST(Applications, VersionsFromTheOwningPackageElseTheMetainfo) {
    twtest::TempDir dir;
    std::string const apps = dir / "share/applications";
    auto const app = [](char const* name) { return std::string("[Desktop Entry]\nType=Application\nName=") + name + "\n"; };
    twtest::write_file(apps + "/editor.desktop", app("Editor"));
    twtest::write_file(apps + "/viewer.desktop", app("Viewer"));
    twtest::write_file(apps + "/org.example.Paint.desktop", app("Paint"));
    twtest::write_file(apps + "/legacy.desktop", app("Legacy"));
    twtest::write_file(apps + "/gone.desktop", app("Gone"));
    twtest::write_file(apps + "/kde/term.desktop", app("Term"));
    twtest::write_file(apps + "/plain.desktop", app("Plain"));

    twtest::write_file(dir / "dpkg/status",
                       "Package: editor\nStatus: install ok installed\nArchitecture: amd64\nVersion: 2:4.1-3\n"
                       "Description: an editor\n with a long description\n Version: 9\n\n"
                       "Package: libviewer\nStatus: install ok installed\nMulti-Arch: same\nArchitecture: amd64\n"
                       "Version: 1.2\n\n"
                       "Package: gone\nStatus: deinstall ok config-files\nArchitecture: all\nVersion: 0.9\n");
    twtest::write_file(dir / "dpkg/info/editor.list", "/.\n/usr\n" + apps + "/editor.desktop\n");
    twtest::write_file(dir / "dpkg/info/libviewer:amd64.list", apps + "/viewer.desktop\n");
    twtest::write_file(dir / "dpkg/info/gone.list", apps + "/gone.desktop\n");
    twtest::write_file(dir / "dpkg/info/editor.md5sums", apps + "/plain.desktop\n");  // not a file list
    // The metainfo of a packaged application is not asked.
    twtest::write_file(dir / "share/metainfo/editor.metainfo.xml",
                       R"(<component><id>editor</id><releases><release version="7"/></releases></component>)");
    twtest::write_file(dir / "share/metainfo/org.example.Paint.metainfo.xml",
                       R"(<?xml version="1.0"?><component type="desktop-application"><id>org.example.Paint</id>)"
                       R"(<launchable type="desktop-id">org.example.Paint.desktop</launchable>)"
                       R"(<releases><release version="3.0&amp;1" date="2026-01-01"/><release version="2.0"/></releases>)"
                       R"(</component>)");
    twtest::write_file(dir / "share/appdata/legacy.appdata.xml",
                       "<application><id type=\"desktop\">legacy.desktop</id><releases>"
                       "<release version='5.5'><description><p>notes</p></description></release></releases></application>");
    twtest::write_file(dir / "share/metainfo/kde-term.xml",
                       R"(<component><id>kde-term</id><releases><release version="8"/></releases></component>)");

    twtest::ScopedEnv env;
    env.set("DPKG_ADMINDIR", dir / "dpkg");
    env.set("XDG_DATA_DIRS", dir / "share");
    env.set("XDG_DATA_HOME", dir / "nobody");
    SgSysSnapshot* s = SgSysCreateInstalledApplicationSnapshot();
    ASSERT_NE(s, nullptr);
    std::map<std::string, std::string> versions;
    for (uint32_t i = 0; auto* e = SgSysEnumInstalledApplication(s, i); ++i)
        versions[SgSysGetApplicationName(e)] = SgSysGetApplicationVersion(e);
    SgSysReleaseSnapshot(s);
    EXPECT_EQ(versions, (std::map<std::string, std::string>{{"Editor", "2:4.1-3"},
                                                            {"Viewer", "1.2"},
                                                            {"Paint", "3.0&1"},
                                                            {"Legacy", "5.5"},
                                                            {"Gone", ""},
                                                            {"Term", "8"},
                                                            {"Plain", ""}}));
}

TEST(Applications, MetainfoReleases) {
    struct Row {
        char const* xml;
        std::vector<std::string> ids;
        char const* version;
    };
    Row const rows[] = {
        {R"(<component><id>a.b</id><releases><release type="development" version="2.0~beta"/>)"
         R"(<release type="stable" version="1.9"/><release version="1.8"/></releases></component>)",
         {"a.b.desktop"}, "1.9"},
        {R"(<component><!-- <release version="0"/> --><id>x.desktop</id><releases>)"
         R"(<release version = "4" /></releases></component>)",
         {"x.desktop"}, "4"},
        {R"(<component><id>c</id><launchable type="desktop-id">c1.desktop</launchable>)"
         R"(<launchable type="service">c.service</launchable><launchable type="desktop-id">c2.desktop</launchable>)"
         R"(<requires><id>other</id></requires></component>)",
         {"c1.desktop", "c2.desktop"}, ""},
        {R"(<component><id>d</id><releases><release version="1)", {"d.desktop"}, ""},  // cut short
    };
    for (auto const& r : rows) {
        auto const info = sightsys::parseMetainfo(r.xml);
        EXPECT_EQ(info.desktopIds, r.ids) << r.xml;
        EXPECT_EQ(info.version, r.version) << r.xml;
    }
}

TEST(Applications, LocalesOfDesktopEntryNames) {
    using V = std::vector<std::string>;
    struct Row {
        sightsys::LocaleEnvironment env;
        V locales;
    };
    Row const rows[] = {
        {{"", "", "", "de_AT.UTF-8@euro"}, V{"de_AT@euro", "de_AT", "de@euro", "de"}},
        {{"", "fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}, V{"fr_FR", "fr"}},
        {{"", "", "ja_JP.UTF-8", "en_US.UTF-8"}, V{"ja_JP", "ja"}},
        {{"pt_BR:pt:en", "", "", "de_DE.UTF-8"}, V{"pt_BR", "pt", "en", "de_DE", "de"}},
        {{"de", "C.UTF-8", "", ""}, V{}},
        {{"", "", "", ""}, V{}},
    };
    for (auto const& r : rows) EXPECT_EQ(sightsys::desktopLocales(r.env), r.locales) << r.env.lang << r.env.language;

    auto const entry = sightsys::readDesktopEntry(
        "[Desktop Entry]\nName=Viewer\nName[de]=Betrachter\nName[de_AT]=Schauer\nName[fr]=\n");
    EXPECT_EQ(sightsys::localizedName(entry, V{"de_AT", "de"}), "Schauer");
    EXPECT_EQ(sightsys::localizedName(entry, V{"de_CH", "de"}), "Betrachter");
    EXPECT_EQ(sightsys::localizedName(entry, V{"fr"}), "Viewer");  // an empty translation is none
    EXPECT_EQ(sightsys::localizedName(entry, V{}), "Viewer");
}

// A window's class names its application: the entry's StartupWMClass, else
// its file id; the user's file of an id hides the system's, hidden ones
// name nothing, and NoDisplay ones still do.
TEST(Applications, ApplicationOfAWindowClass) {
    auto const file = [](std::string id, std::string text) {
        return sightsys::DesktopFile{"/x/" + id, id, sightsys::readDesktopEntry("[Desktop Entry]\nType=Application\n" + text)};
    };
    std::vector<sightsys::DesktopFile> const files = {
        file("org.example.Mail.desktop", "Name=My Mail\n"),                       // the user's own
        file("hidden.desktop", "Name=Removed\nHidden=true\n"),                    // the user's deletion
        file("org.example.Mail.desktop", "Name=Mail\nName[de]=Post\n"),           // hidden by the user's
        file("hidden.desktop", "Name=Hidden App\n"),
        file("browser.desktop", "Name=Browser\nName[de]=Netz\nStartupWMClass=Navigator\n"),
        file("helper.desktop", "Name=Helper\nNoDisplay=true\n"),
        file("link.desktop", "Type=Link\nName=Link\n"),                           // not an application
    };
    struct Row {
        char const* cls;
        char const* name;
    } const rows[] = {
        {"org.example.Mail", "My Mail"}, {"ORG.EXAMPLE.MAIL", "My Mail"}, {"Navigator", "Netz"},
        {"browser", ""},  // an entry with a StartupWMClass claims that class only
        {"navigator", ""}, {"hidden", ""}, {"Helper", "Helper"}, {"link", ""}, {"", ""},
        {"nothing", ""},
    };
    for (auto const& r : rows)
        EXPECT_EQ(sightsys::applicationNameOfClass(files, r.cls, {"de"}), r.name) << r.cls;
}

}  // namespace
