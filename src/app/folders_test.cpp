#include "folders.h"

#include <gtest/gtest.h>

#include <twtest/twtest.h>

namespace {

using tw7::Path;
using tw7::detail::Folder;

TEST(Tw7Path, AssignAppendAndRemoveFollowTheirOneSeparatorRules) {
    EXPECT_EQ(Path("/a/b/").string(), "/a/b");
    EXPECT_EQ(Path("/a//").string(), "/a/");  // one separator only
    EXPECT_EQ(Path("/a").appendingPathComponent("b/c").string(), "/a/b/c");
    EXPECT_EQ(Path("").appendingPathComponent("data").string(), "/data");
    EXPECT_EQ(Path("/a").appendingPathComponent("/lid").string(), "/a/lid");
    EXPECT_EQ(Path("/a").appendingPathComponent("").string(), "/a");

    struct Case { char const* text; char const* after; };
    Case const removes[] = {{"/a", "/a"}, {"abc", "abc"}, {"/x/a/b", "/x/a"}, {"a/b", "a"}};
    for (Case const& c : removes) {
        Path p(c.text);
        EXPECT_EQ(p.removeLastPathComponent().string(), c.after) << c.text;
    }
}

TEST(Tw7Path, StandaloneFlagAcceptsOnlyTrueLikeValues) {
    twtest::TempDir dir;
    struct Case { char const* text; bool standalone; };
    Case const cases[] = {
        {R"({"isStandalone": true})", true},
        {R"({"isStandalone": 1})", true},
        {R"({"isStandalone": -2})", true},
        {R"({"isStandalone": 0.5})", true},
        {R"({"isStandalone": "true"})", true},
        {"\xEF\xBB\xBF{\"isStandalone\": true}", true},
        {R"({"isStandalone": true)", true},  // cut off after the member
        {R"({"isStandalone": false})", false},
        {R"({"isStandalone": 0})", false},
        {R"({"isStandalone": 0.0})", false},
        {R"({"isStandalone": "True"})", false},
        {R"({"isStandalone": "yes"})", false},
        {R"({"isStandalone": null})", false},
        {R"({"isStandalone": {}})", false},
        {R"({"isStandalone": []})", false},
        {R"({"other": true})", false},
        {R"([{"isStandalone": true}])", false},
        {"", false},
    };
    for (Case const& c : cases) {
        twtest::write_file(dir / "execonf.json", c.text);
        EXPECT_EQ(tw7::detail::readStandaloneFlag(dir / "execonf.json"), c.standalone) << c.text;
    }
    EXPECT_FALSE(tw7::detail::readStandaloneFlag(dir / "missing.json"));
}

TEST(Tw7Path, FoldersOfBothLayouts) {
    tw7::detail::Roots const roots{"/opt/tw", "/var/opt", "/home/u/.local/share"};
    struct Case { Folder folder; char const* standalone; char const* installed; };
    Case const cases[] = {
        {Folder::Data, "/opt/tw/data", "/var/opt/Mirelo/Tintwise 7"},
        {Folder::UserData, "/opt/tw/data", "/home/u/.local/share/Mirelo/Tintwise 7"},
        {Folder::Plugins, "/opt/tw/plugins", "/var/opt/Mirelo/Tintwise 7/plugins"},
        {Folder::LocalStorage, "/opt/tw/localStorage", "/home/u/.local/share/Mirelo/Tintwise 7/localStorage"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(tw7::detail::folder(c.folder, true, roots).string(), c.standalone);
        EXPECT_EQ(tw7::detail::folder(c.folder, false, roots).string(), c.installed);
    }
    // Roots that could not be found leave the folders at the top.
    EXPECT_EQ(tw7::detail::folder(Folder::Plugins, true, {}).string(), "/plugins");
}

TEST(Tw7Path, MakeDirectoryCreatesParentsAndAcceptsExistingFolders) {
    twtest::TempDir dir;
    Path const deep(dir / "a/b c/d");
    EXPECT_TRUE(tw7::make_directory(deep));
    EXPECT_TRUE(tw7::make_directory(deep));
    twtest::write_file(dir / "file", "x");
    EXPECT_FALSE(tw7::make_directory(Path(dir / "file")));
    EXPECT_FALSE(tw7::make_directory(Path(dir / "file/sub")));
}

}  // namespace
