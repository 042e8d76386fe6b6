#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <twtest/twtest.h>
#include <twtest/xvfb.h>

#include <filesystem>
#include <memory>

#include "internal.h"
#include "x11.h"

namespace {

namespace fs = std::filesystem;
using namespace sightsys::x11;

std::string ownName() {
    std::string const exe = fs::read_symlink("/proc/self/exe").string();
    return exe.substr(exe.rfind('/') + 1);
}

// A private X server for the test, and a client connection to it that makes
// windows the way applications do.
class XServer : public ::testing::Test {
protected:
    void SetUp() override {
        x = api();
        if (!x) GTEST_SKIP() << "libX11 not installed";
        if (!twtest::Xvfb::installed()) GTEST_SKIP() << "Xvfb not installed";
        server = std::make_unique<twtest::Xvfb>();
        ASSERT_FALSE(server->name().empty()) << "Xvfb did not start";
        name = server->name();
        ASSERT_TRUE(twtest::eventually([&] { return (d = x->OpenDisplay(name.c_str())) != nullptr; }, 10000));
        root = x->DefaultRootWindow(d);
    }
    void TearDown() override {
        if (d) x->CloseDisplay(d);
        server.reset();
    }

    Window window(bool mapped) {
        Window w = x->CreateSimpleWindow(d, root, 0, 0, 64, 64, 0, 0, 0);
        if (mapped) x->MapWindow(d, w);
        return w;
    }
    void text(Window w, char const* property, char const* type, std::string const& value) {
        x->ChangeProperty(d, w, x->InternAtom(d, property, 0), x->InternAtom(d, type, 0), 8, PropModeReplace,
                          reinterpret_cast<unsigned char const*>(value.data()), static_cast<int>(value.size()));
    }
    void longs(Window w, char const* property, Atom type, std::vector<long> const& values) {
        x->ChangeProperty(d, w, x->InternAtom(d, property, 0), type, 32, PropModeReplace,
                          reinterpret_cast<unsigned char const*>(values.data()), static_cast<int>(values.size()));
    }
    struct Seen {
        std::string title, process, localized, cls;
        int active;
    };
    // Through the library's own export when `exported`: the display, desktop
    // files and locale then come from the environment.
    std::vector<Seen> snapshot(bool exported = false) {
        x->Sync(d, 0);
        SgSysSnapshot* s = exported ? SgSysCreateCurrentApplicationWindowSnapshot()
                                    : sightsys::windowSnapshotOfDisplay(name.c_str());
        std::vector<Seen> out;
        for (uint32_t i = 0; auto* e = SgSysEnumApplicationWindow(s, i); ++i)
            out.push_back({SgSysGetApplicationWindowTitle(e), SgSysGetApplicationWindowProcessName(e),
                           SgSysGetApplicationWindowLocalizedName(e), SgSysGetApplicationWindowClassName(e),
                           SgSysIsActiveApplicationWindow(e)});
        SgSysReleaseSnapshot(s);
        return out;
    }

    Api const* x = nullptr;
    std::string name;
    std::unique_ptr<twtest::Xvfb> server;
    Display* d = nullptr;
    Window root = 0;
};

TEST_F(XServer, WindowsWithoutAWindowManager) {
    long const pid = ::getpid();
    Window const app = window(true);
    text(app, "WM_NAME", "STRING", "Caf\xe9");  // Latin-1
    text(app, "WM_CLASS", "STRING", std::string("inst\0SgClass\0", 13));
    longs(app, "_NET_WM_PID", XA_CARDINAL, {pid});
    Window const noPid = window(true);
    text(noPid, "WM_NAME", "STRING", "Nobody's");
    Window const hidden = window(false);
    longs(hidden, "_NET_WM_PID", XA_CARDINAL, {pid});

    auto const seen = snapshot();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Caf\xc3\xa9");
    EXPECT_EQ(seen[0].process, ownName());
    EXPECT_EQ(seen[0].localized, ownName());
    EXPECT_EQ(seen[0].cls, "SgClass");
    EXPECT_EQ(seen[0].active, 0);
}

TEST_F(XServer, AWindowManagersClientListAndActiveWindow) {
    long const pid = ::getpid();
    Window const minimised = window(false);
    text(minimised, "_NET_WM_NAME", "UTF8_STRING", "\xc3\x9c" "bersicht");
    longs(minimised, "_NET_WM_PID", XA_CARDINAL, {pid});
    Window const focused = window(true);
    longs(focused, "_NET_WM_PID", XA_CARDINAL, {pid});
    Window const panel = window(true);
    longs(panel, "_NET_WM_PID", XA_CARDINAL, {pid});
    longs(panel, "_NET_WM_WINDOW_TYPE", 4 /* ATOM */,
          {static_cast<long>(x->InternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", 0))});
    longs(root, "_NET_CLIENT_LIST", XA_WINDOW,
          {static_cast<long>(minimised), static_cast<long>(focused), static_cast<long>(panel)});
    longs(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, {static_cast<long>(focused)});

    auto const seen = snapshot();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "\xc3\x9c" "bersicht");
    EXPECT_EQ(seen[0].active, 0);
    EXPECT_EQ(seen[1].title, "");  // untitled windows are listed
    EXPECT_EQ(seen[1].active, 1);

    // A window that is gone while the list still names it is skipped, not fatal.
    x->DestroyWindow(d, minimised);
    EXPECT_EQ(snapshot().size(), 1u);
}

// The localized name is the one the desktop shows for the window's class, in
// the user's language; a class no desktop file claims keeps the process name.
TEST_F(XServer, LocalizedNameFromTheDesktopEntryOfTheWindowClass) {
    twtest::TempDir dir;
    twtest::write_file(dir / "sys/applications/sight-viewer.desktop",
                       "[Desktop Entry]\nType=Application\nName=Sight Viewer\nName[de]=Sichtbetrachter\n"
                       "StartupWMClass=SgViewer\n");
    twtest::write_file(dir / "sys/applications/org.example.Notes.desktop",
                       "[Desktop Entry]\nType=Application\nName=Notes\nName[de_AT]=Notizen\n");
    long const pid = ::getpid();
    std::vector<long> clients;
    for (char const* cls : {"SgViewer", "org.example.Notes", "Unclaimed"}) {
        Window const w = window(true);
        text(w, "WM_CLASS", "STRING", std::string("instance") + '\0' + cls + '\0');
        longs(w, "_NET_WM_PID", XA_CARDINAL, {pid});
        clients.push_back(static_cast<long>(w));
    }
    longs(root, "_NET_CLIENT_LIST", XA_WINDOW, clients);

    twtest::ScopedEnv env;
    env.set("DISPLAY", name);
    env.set("XDG_DATA_DIRS", dir / "sys");
    env.set("XDG_DATA_HOME", dir / "home");
    env.unset("LANGUAGE");
    env.unset("LC_ALL");
    env.unset("LC_MESSAGES");
    struct Row {
        char const* lang;
        std::vector<std::string> names;
    } const rows[] = {
        {"de_AT.UTF-8", {"Sichtbetrachter", "Notizen", ownName()}},
        {"fr_FR.UTF-8", {"Sight Viewer", "Notes", ownName()}},
        {"C", {"Sight Viewer", "Notes", ownName()}},
    };
    for (auto const& r : rows) {
        env.set("LANG", r.lang);
        std::vector<std::string> names, processes;
        for (auto const& seen : snapshot(true)) {
            names.push_back(seen.localized);
            processes.push_back(seen.process);
        }
        EXPECT_EQ(names, r.names) << r.lang;
        EXPECT_EQ(processes, std::vector<std::string>(3, ownName())) << r.lang;
    }
}

TEST(AppWindows, NoDisplayGivesAnEmptySnapshot) {
    twtest::ScopedEnv env("DISPLAY", nullptr);
    SgSysSnapshot* s = SgSysCreateCurrentApplicationWindowSnapshot();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SgSysEnumApplicationWindow(s, 0), nullptr);
    SgSysReleaseSnapshot(s);
}

}  // namespace
