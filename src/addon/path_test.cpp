/*
 * Checks the text rules of Path and the replacing write against a real temporary folder, in both
 * its successful and its failing course.
 */
#include "path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace plg {
namespace {

TEST(PathTest, NormalFormAndJoining) {
    EXPECT_EQ(Path("/a/b/").string(), "/a/b");
    EXPECT_EQ(Path("/a/b//").string(), "/a/b/");  // only one separator is dropped
    EXPECT_EQ(Path("/").string(), "/");
    EXPECT_EQ(join(Path("/a"), "b").string(), "/a/b");
    EXPECT_EQ(join(Path("/a"), "/b"), join(Path("/a"), "b"));
    EXPECT_EQ(join(Path("/a"), "").string(), "/a");
    // An empty base still contributes the separator, so the result is an absolute path.
    EXPECT_EQ(join(Path(""), "b").string(), "/b");
    EXPECT_EQ(join(Path("/a"), "b/c/").string(), "/a/b/c");
    EXPECT_EQ(parentOf(Path("/a/b/c")).string(), "/a/b");
    EXPECT_EQ(parentOf(Path("/a")).string(), "/a");
    EXPECT_EQ(parentOf(Path("a")).string(), "a");
}

TEST(PathTest, ReplacingWriteSwapsWholeFileAndLeavesNoTemporary) {
    plgtest::TempDir dir;
    Path file(dir / "registry.json");
    // Longer than the new text, so bytes left over from an overwrite in place would show.
    plgtest::writeFile(file.string(), "old content that is longer");
    ASSERT_TRUE(writeFileReplacing(file, "new"));
    EXPECT_EQ(plgtest::readFile(file.string()), "new");
    // listEntries also returns names with a leading dot, so a forgotten temporary file would break
    // this equality.
    EXPECT_EQ(listEntries(Path(dir.path())), std::vector<std::string>{"registry.json"});
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(PathTest, ReplacingWriteFailsCleanlyWithoutFolder) {
    plgtest::TempDir dir;
    EXPECT_FALSE(writeFileReplacing(Path(dir / "missing/registry.json"), "x"));
    // The missing parent folder must not have been created by the attempt.
    EXPECT_TRUE(listEntries(Path(dir.path())).empty());
}

}  // namespace
}  // namespace plg
