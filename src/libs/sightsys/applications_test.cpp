#include <gtest/gtest.h>
#include <twtest/twtest.h>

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

}  // namespace
