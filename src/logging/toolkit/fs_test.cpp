/*
 * Runs the folder calls of the C interface against real files: listing, the executable's folder
 * and the desktop folder. Listing tests build a small tree in a temporary folder and compare the
 * returned paths, mostly through a helper that copies and frees them. Tests of the buffer calls
 * ask for the size with a null buffer, then offer too little room and expect a refusal. The
 * desktop tests share a fixture that redirects HOME, so the outcome depends on the user-dirs.dirs
 * file each test writes or leaves out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "mtk/mtk.h"
#include <twtest/twtest.h>

namespace {

using twtest::ScopedEnv;
using twtest::TempDir;
using twtest::write_file;

// Lists through the flat call and releases what it handed out.
int list(const std::string& folder, int recursive, std::vector<std::string>& out) {
    // A failed call gives -1 and an empty folder 0; both skip the loop and the last free, so items
    // may stay null. The texts are freed before the array, which holds the only pointers to them.
    char** items = nullptr;
    const int n = mtk_fs_list_paths(folder.c_str(), recursive, &items);
    for (int i = 0; i < n; ++i) {
        out.emplace_back(items[i]);
        mtk_free(items[i]);
    }
    if (n > 0) mtk_free(items);
    return n;
}

// An absent text gives -1, a value no real position can have.
std::ptrdiff_t index_of(const std::vector<std::string>& v, const std::string& s) {
    auto it = std::find(v.begin(), v.end(), s);
    return it == v.end() ? -1 : it - v.begin();
}

TEST(ListPaths, EmptyFolderGivesZeroAndLeavesOutAlone) {
    TempDir d;
    // Pointing out at a local array makes a stray write visible: the pointer would no longer equal
    // sentinel after the call.
    char* sentinel[1] = {nullptr};
    char** out = sentinel;
    EXPECT_EQ(mtk_fs_list_paths(d.path().c_str(), 1, &out), 0);
    EXPECT_EQ(out, sentinel);
}

TEST(ListPaths, BadArgumentsAndMissingFolderGiveMinusOne) {
    TempDir d;
    char** out = nullptr;
    EXPECT_EQ(mtk_fs_list_paths(nullptr, 0, &out), -1);
    EXPECT_EQ(mtk_fs_list_paths(d.path().c_str(), 0, nullptr), -1);
    EXPECT_EQ(mtk_fs_list_paths((d / "missing").c_str(), 0, &out), -1);
    // A path that exists but is no folder must fail like a missing one.
    write_file(d / "plain.txt", "x");
    EXPECT_EQ(mtk_fs_list_paths((d / "plain.txt").c_str(), 0, &out), -1);
}

TEST(ListPaths, OnlyFlagOneRecursesAndFoldersPrecedeTheirContents) {
    TempDir d;
    write_file(d / "a.txt", "a");
    write_file(d / "s/b.txt", "b");
    write_file(d / ".hidden", "h");
    const std::string D = d.path();

    // Flags 2 and -1 expect the same first level as 0, which pins the test to recursive == 1
    // rather than to any non-zero value.
    struct Case {
        int flag;
        std::set<std::string> expected;
    } cases[] = {
        {0, {D + "/a.txt", D + "/s", D + "/.hidden"}},
        {2, {D + "/a.txt", D + "/s", D + "/.hidden"}},
        {-1, {D + "/a.txt", D + "/s", D + "/.hidden"}},
        {1, {D + "/a.txt", D + "/s", D + "/s/b.txt", D + "/.hidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        std::vector<std::string> got;
        // The count is checked apart from the set because a set would hide duplicates. The set
        // itself is needed because file-system order is not predictable.
        EXPECT_EQ(list(D, c.flag, got), static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), c.expected);
        if (c.flag == 1) {
            // b.txt is the only entry of s, so it must come directly behind it: with s at position
            // 1, s/b.txt has to be at 2.
            EXPECT_EQ(index_of(got, D + "/s") + 1, index_of(got, D + "/s/b.txt"));
        }
    }
}

TEST(ListPaths, SeparatorIsAddedEvenAfterATrailingSlash) {
    TempDir d;
    write_file(d / "a.txt", "a");
    std::vector<std::string> got;
    // Stops the test on any other count, since got[0] is read next.
    ASSERT_EQ(list(d.path() + "/", 0, got), 1);
    EXPECT_EQ(got[0], d.path() + "//a.txt");
}

TEST(ListPaths, LinkedFoldersAreListedButNotFollowed) {
    TempDir d;
    write_file(d / "s/b.txt", "b");
    // The link sits inside s and points back to the root, so a listing that followed it would go
    // round through s/loop/s/loop and exceed the three entries.
    ASSERT_EQ(symlink(d.path().c_str(), (d / "s/loop").c_str()), 0);
    std::vector<std::string> got;
    EXPECT_EQ(list(d.path(), 1, got), 3);  // s, s/b.txt, s/loop
    EXPECT_GE(index_of(got, d / "s/loop"), 0);
}

// On Linux /proc/self/exe links to the running program, which gives an answer independent of the
// kit.
std::string expected_exe_dir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

TEST(ExecutableDir, FollowsTheBufferSizeProtocol) {
    using Fn = mtk_status (*)(char*, uint32_t*);
    // Both functions must pass the same checks, as they promise the same folder.
    for (Fn fn : {&mtk_fs_get_executable_dir, &mtk_fs_get_app_bundle_dir}) {
        const std::string want = expected_exe_dir();
        EXPECT_EQ(fn(nullptr, nullptr), MTK_E_INVALIDARG);

        uint32_t size = 0;
        ASSERT_EQ(fn(nullptr, &size), MTK_OK);
        EXPECT_EQ(size, want.size() + 1);

        std::vector<char> buf(size + 8, '#');
        // One byte less than needed equals want.size(): the text would fit but its NUL would not,
        // which is the tightest capacity to refuse.
        uint32_t small = size - 1;
        EXPECT_EQ(fn(buf.data(), &small), MTK_E_BUFSIZE);
        EXPECT_EQ(buf[0], '#') << "buffer must stay untouched";

        uint32_t exact = size;
        ASSERT_EQ(fn(buf.data(), &exact), MTK_OK);
        EXPECT_EQ(std::string(buf.data()), want);
    }
}

class DesktopDir : public ::testing::Test {
protected:
    TempDir home;
    // home must be declared before this member, because members are initialised in declaration
    // order and its path is read here.
    ScopedEnv home_env{"HOME", home.path().c_str()};
    // Without a config folder of its own, the lookup is expected to use .config under HOME, where
    // the tests put their file.
    ScopedEnv config_env{"XDG_CONFIG_HOME", nullptr};

    std::string get() {
        char buf[1024];
        uint32_t size = sizeof buf;
        EXPECT_EQ(mtk_fs_get_desktop_dir(buf, &size), MTK_OK);
        return buf;
    }
};

// Each row pairs a file text with the folder it must give. In the escaped row the file holds
// $HOME/my \"desk\", and the result is the home path followed by /my "desk". Relative or
// unterminated values count as absent and lead to the Desktop fallback.
TEST_F(DesktopDir, ComesFromUserDirsOrFallsBackToHomeDesktop) {
    const std::string H = home.path();
    struct Case {
        const char* name;
        const char* file;  // null: no user-dirs.dirs
        std::string expected;
    } cases[] = {
        {"no file", nullptr, H + "/Desktop"},
        {"home relative", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", H + "/Schreibtisch"},
        {"absolute, trailing slash", "# c\nXDG_DESKTOP_DIR=\"/srv/desk/\"\n", "/srv/desk"},
        {"escaped quote", "XDG_DESKTOP_DIR=\"$HOME/my \\\"desk\\\"\"\n", H + "/my \"desk\""},
        {"last line wins", "XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"$HOME/two\"\n", H + "/two"},
        {"relative value ignored", "XDG_DESKTOP_DIR=\"Desk\"\n", H + "/Desktop"},
        {"other keys only", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", H + "/Desktop"},
        {"unterminated", "XDG_DESKTOP_DIR=\"$HOME/x\n", H + "/Desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the row before, so that a row without a file really runs without one.
        std::filesystem::remove_all(home / ".config");
        if (c.file) write_file(home / ".config/user-dirs.dirs", c.file);
        EXPECT_EQ(get(), c.expected);
    }
}

TEST_F(DesktopDir, HonoursXdgConfigHome) {
    TempDir config;
    // Overrides the fixture's setting for this test only. The file moves to the config folder, yet
    // $HOME inside it must still expand to the home folder.
    ScopedEnv env("XDG_CONFIG_HOME", config.path().c_str());
    write_file(config / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Elsewhere\"\n");
    EXPECT_EQ(get(), home.path() + "/Elsewhere");
}

TEST_F(DesktopDir, SizeProtocol) {
    EXPECT_EQ(mtk_fs_get_desktop_dir(nullptr, nullptr), MTK_E_INVALIDARG);
    uint32_t size = 0;
    ASSERT_EQ(mtk_fs_get_desktop_dir(nullptr, &size), MTK_OK);
    EXPECT_EQ(size, 260u);
    char buf[260];
    // The minimum applies even to a short folder name: 259 is refused although the text itself
    // would need far less.
    uint32_t small = 259;
    EXPECT_EQ(mtk_fs_get_desktop_dir(buf, &small), MTK_E_BUFSIZE);
}

TEST_F(DesktopDir, LongFolderIsReportedNotOverrun) {
    // The path has 301 characters, so 302 bytes are needed, which is beyond the usual 260.
    const std::string deep = "/" + std::string(300, 'd');
    write_file(home / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + deep + "\"\n");
    uint32_t size = 0;
    ASSERT_EQ(mtk_fs_get_desktop_dir(nullptr, &size), MTK_OK);
    EXPECT_EQ(size, deep.size() + 1);
    std::vector<char> buf(size, '#');
    // Enough for the minimum but not for this folder, so the call must compare against the real
    // length as well.
    uint32_t cap = 260;
    EXPECT_EQ(mtk_fs_get_desktop_dir(buf.data(), &cap), MTK_E_BUFSIZE);
    EXPECT_EQ(buf[0], '#');
    ASSERT_EQ(mtk_fs_get_desktop_dir(buf.data(), &size), MTK_OK);
    EXPECT_EQ(std::string(buf.data()), deep);
}

TEST(Memory, FreeAcceptsNullAndVersionIsFixed) {
    mtk_free(nullptr);
    // Written as a number rather than MTK_VERSION, so a change of the macro shows up here.
    EXPECT_EQ(mtk_get_version(), 0x00050002u);
}

}  // namespace
