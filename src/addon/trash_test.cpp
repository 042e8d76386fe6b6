/*
 * Checks the path and move helpers on their own, then whole trash transactions against a small
 * registry on disk. Results are read back from the real files, both at the original places and
 * under "__tmp", so the tests fix the folder layout as well as the return values. The transaction
 * tests cover both endings, empty() and restore(), along with leftovers, occupied places and items
 * that must be refused.
 */
#include "trash.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "addon/plg.h"
#include "test_support.h"

namespace plg {
namespace {

namespace stdfs = std::filesystem;

// The cases "root/" and "root/a/../c" show that both sides are normalised as text; none of these
// paths needs to exist on disk.
TEST(PathOperationsTest, RelativePathComparesWholeComponents) {
    plgtest::TempDir dir;
    const std::string root = dir / "root";
    struct Case {
        std::string path;
        std::string relative;
    } cases[] = {
        {root + "/a/b", "a/b"},
        {root, ""},
        {root + "/", ""},
        {root + "/a/../c", "c"},
        {root + "x/y", root + "x/y"},  // shares the prefix text only: not under the root
        {"/elsewhere/f", "/elsewhere/f"},
    };
    for (const auto& c : cases) EXPECT_EQ(relativePath(Path(c.path), Path(root)), c.relative) << c.path;
}

TEST(PathOperationsTest, RemoveLastComponent) {
    // "/a" and "a" come back unchanged, which moveItem relies on to notice that a source has no
    // parent folder to clean up.
    struct Case {
        std::string in, out;
    } cases[] = {{"/a/b/c", "/a/b"}, {"/a", "/a"}, {"a", "a"}, {"a/b", "a"}};
    for (const auto& c : cases) {
        Path p(c.in);
        removeLastComponent(p);
        EXPECT_EQ(p.string(), c.out) << c.in;
    }
}

TEST(PathOperationsTest, MoveNeverReplacesAndCleansEmptySourceFolder) {
    plgtest::TempDir dir;
    plgtest::writeFile(dir / "src/only", "1");
    plgtest::writeFile(dir / "dst/taken", "keep");
    // Both files must be as before: a refused move changes neither the source nor the destination.
    EXPECT_FALSE(moveItem(Path(dir / "src/only"), Path(dir / "dst/taken")));
    EXPECT_EQ(plgtest::readFile(dir / "dst/taken"), "keep");
    EXPECT_EQ(plgtest::readFile(dir / "src/only"), "1");

    // Neither "new" nor "deep" exists yet, so the move has to make two levels of parents.
    EXPECT_TRUE(moveItem(Path(dir / "src/only"), Path(dir / "new/deep/only")));
    EXPECT_EQ(plgtest::readFile(dir / "new/deep/only"), "1");
    EXPECT_FALSE(stdfs::exists(dir / "src"));  // left empty, so removed
    EXPECT_FALSE(moveItem(Path(dir / "missing"), Path(dir / "x")));
}

TEST(PathOperationsTest, RemoveTreeRemovesLinksWithoutFollowingThem) {
    plgtest::TempDir dir;
    plgtest::writeFile(dir / "outside/precious", "data");
    plgtest::writeFile(dir / "tree/sub/file", "x");
    // The link lies one level down, so the recursive call is what meets it, not the first one.
    stdfs::create_directory_symlink(dir / "outside", dir / "tree/sub/link");
    EXPECT_TRUE(removeDirectoryTree(Path(dir / "tree")));
    EXPECT_FALSE(stdfs::exists(dir / "tree"));
    EXPECT_EQ(plgtest::readFile(dir / "outside/precious"), "data");
    EXPECT_FALSE(removeDirectoryTree(Path(dir / "tree")));  // nothing there any more
}

// A registry with one plug-in folder and two exported files.
class TrashTest : public ::testing::Test {
protected:
    // Trash finds its folder through the registry's path, which is shared by the process, so it is
    // set before each test and cleared in TearDown for the next one.
    void SetUp() override {
        Plg_SetRegistryPath(root.c_str());
        plgtest::writeFile(root + "/alpha/manifest.json", "{}");
        plgtest::writeFile(root + "/alpha/linux.x86_64/libalpha_x64.so", "lib");
        plgtest::writeFile(root + "/exports/linux.x86_64/x.so", "x");
        plgtest::writeFile(root + "/exports/linux.x86_64/y.so", "y");
    }
    void TearDown() override { Plg_SetRegistryPath(""); }
    std::string trash(const std::string& rest) const { return root + "/__tmp/" + rest; }

    plgtest::TempDir dir;
    // Initialised from dir, so dir must stay declared above it.
    std::string root = dir / "reg";
};

// y.so stays in the exports folder, so moving x.so away does not leave that folder empty and it is
// not removed.
TEST_F(TrashTest, SuccessfulTransactionLeavesNoTrash) {
    Trash t;
    ASSERT_TRUE(t.moveFolderToTrash(Path(root + "/alpha")));
    ASSERT_TRUE(t.moveFileToTrash(Path(root + "/exports/linux.x86_64/x.so")));
    EXPECT_EQ(plgtest::readFile(trash("alpha/manifest.json")), "{}");
    EXPECT_EQ(plgtest::readFile(trash("exports/linux.x86_64/x.so")), "x");
    EXPECT_FALSE(stdfs::exists(root + "/alpha"));
    // The record holds the original path, not the trash place, which is worked out again when
    // needed.
    EXPECT_EQ(t.folders, std::vector<Path>{Path(root + "/alpha")});
    EXPECT_TRUE(t.empty());
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/y.so"), "y");
    EXPECT_FALSE(t.empty());  // no trash folder any more
}

TEST_F(TrashTest, FailureMidwayRestoresEverythingMovedAside) {
    // The third item has gone, so its move fails after two have succeeded.
    Trash t;
    ASSERT_TRUE(t.moveFolderToTrash(Path(root + "/alpha")));
    ASSERT_TRUE(t.moveFileToTrash(Path(root + "/exports/linux.x86_64/x.so")));
    // gone.so was never written. Its trash place is free and its parent there exists, so the
    // failure comes from the rename itself.
    ASSERT_FALSE(t.moveFileToTrash(Path(root + "/exports/linux.x86_64/gone.so")));
    EXPECT_EQ(t.files.size(), 1u);  // the failed move is not recorded

    EXPECT_TRUE(t.restore());
    EXPECT_EQ(plgtest::readFile(root + "/alpha/linux.x86_64/libalpha_x64.so"), "lib");
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/x.so"), "x");
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/y.so"), "y");
    // Moving x.so back removes the emptied "linux.x86_64" in the trash but leaves "__tmp/exports"
    // behind; the call to empty() at the end of restore() clears that.
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));
}

// Both leftovers sit exactly where an item is to go: one is an old copy of the file, the other a
// file where a folder must land.
TEST_F(TrashTest, LeftoversOfAnInterruptedRunNeverBlockAMove) {
    plgtest::writeFile(trash("exports/linux.x86_64/y.so"), "leftover");
    plgtest::writeFile(trash("alpha"), "a file where the folder goes");
    Trash t;
    ASSERT_TRUE(t.moveFolderToTrash(Path(root + "/alpha")));
    ASSERT_TRUE(t.moveFileToTrash(Path(root + "/exports/linux.x86_64/y.so")));
    EXPECT_EQ(plgtest::readFile(trash("exports/linux.x86_64/y.so")), "y");
    // A place that an item of this transaction holds is never cleared.
    plgtest::writeFile(root + "/alpha/linux.x86_64/libalpha_x64.so", "new");
    // The target lies below the recorded place of "alpha", so the move is refused before anything
    // is cleared, and the trash still holds "lib", not "new".
    EXPECT_FALSE(t.moveFileToTrash(Path(root + "/alpha/linux.x86_64/libalpha_x64.so")));
    EXPECT_EQ(plgtest::readFile(trash("alpha/linux.x86_64/libalpha_x64.so")), "lib");
    // The newly written folder would block the way back, since a move never replaces its
    // destination.
    stdfs::remove_all(root + "/alpha");
    EXPECT_TRUE(t.restore());
    EXPECT_EQ(plgtest::readFile(root + "/alpha/linux.x86_64/libalpha_x64.so"), "lib");
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/y.so"), "y");
}

// With y.so deleted first, x.so is the last file, so setting it aside empties "linux.x86_64" and
// removes it. restore() succeeds because moveItem makes missing parents.
TEST_F(TrashTest, RestoreRemakesFoldersThatWentAwayWithTheirLastFile) {
    stdfs::remove(root + "/exports/linux.x86_64/y.so");
    Trash t;
    ASSERT_TRUE(t.moveFileToTrash(Path(root + "/exports/linux.x86_64/x.so")));
    EXPECT_FALSE(stdfs::exists(root + "/exports/linux.x86_64"));
    EXPECT_TRUE(stdfs::exists(root + "/exports"));  // only one level is cleaned
    EXPECT_TRUE(t.restore());
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/x.so"), "x");
}

TEST_F(TrashTest, ItemThatCannotGoBackIsKeptNotDeleted) {
    Trash t;
    ASSERT_TRUE(t.moveFolderToTrash(Path(root + "/alpha")));
    ASSERT_TRUE(t.moveFileToTrash(Path(root + "/exports/linux.x86_64/x.so")));
    plgtest::writeFile(root + "/alpha/new", "someone else's");  // the old place is taken meanwhile
    // One item that cannot return makes the whole result false, and empty() is then not called, so
    // the trashed folder survives.
    EXPECT_FALSE(t.restore());
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/x.so"), "x");  // the others still came back
    EXPECT_EQ(plgtest::readFile(root + "/alpha/new"), "someone else's");
    EXPECT_EQ(plgtest::readFile(trash("alpha/linux.x86_64/libalpha_x64.so")), "lib");
}

// The root gives an empty relative path and the outside file an absolute one. pathInTrash turns
// both into an empty text, and the move stops there with nothing touched or recorded.
TEST_F(TrashTest, RootAndOutsideItemsAreNeverTrashed) {
    plgtest::writeFile(dir / "outside/f", "mine");
    Trash t;
    EXPECT_EQ(Trash::pathInTrash(Path(root)), "");
    EXPECT_EQ(Trash::pathInTrash(Path(dir / "outside/f")), "");
    EXPECT_EQ(Trash::pathInTrash(Path(root + "/alpha")), trash("alpha"));
    EXPECT_FALSE(t.moveFolderToTrash(Path(root)));
    EXPECT_FALSE(t.moveFileToTrash(Path(dir / "outside/f")));
    EXPECT_EQ(plgtest::readFile(dir / "outside/f"), "mine");
    EXPECT_TRUE(t.files.empty() && t.folders.empty());
}

}  // namespace
}  // namespace plg
