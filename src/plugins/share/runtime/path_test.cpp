/*
 * Pins down the path rules, the folder layout and the lenient reading of the two settings files.
 * Pure text rules run on literal paths, while the folder test needs a PluginEnvironment to supply
 * the expected locations. Settings and file operations work in temporary folders, one for each
 * settings case, so no case sees another's file. The settings tests use readStandaloneFlag and
 * Config::read, because isStandalone and Config::shared keep their first answer for the whole
 * process and could show only one case.
 */
#include "runtime/path.h"

#include <gtest/gtest.h>
#include <twtest/plugin_harness.h>

#include <algorithm>
#include <filesystem>

namespace {

using tw7::Path;
using twtest::write_file;

TEST(PluginPath, AssignAppendAndRemoveComponents) {
    EXPECT_EQ(Path("/data/").string(), "/data");
    EXPECT_EQ(Path("a/b/c/").string(), "a/b/c");
    EXPECT_EQ(Path("/").string(), "/");
    EXPECT_EQ(Path("/a").appendingPathComponent("x").string(), "/a/x");
    // A leading separator in the component is not doubled, and an empty component below adds none,
    // so joined paths never end in one.
    EXPECT_EQ(Path("/a").appendingPathComponent("/x").string(), "/a/x");
    EXPECT_EQ(Path("/a").appendingPathComponent("").string(), "/a");

    Path file("/a/profile");
    // append adds no separator, which is why the extension brings its own dot.
    file.append(".icc");
    EXPECT_EQ(file.string(), "/a/profile.icc");

    Path const base("/a/b");
    Path const copy = base.appendingPathComponent("c");
    EXPECT_EQ(base.string(), "/a/b");  // the original stays
    EXPECT_EQ(copy.string(), "/a/b/c");

    struct Case {
        char const* path;
        char const* removed;
    } const cases[] = {{"/a/b/c", "/a/b"}, {"/a", "/a"}, {"name", "name"}, {"a/b", "a"}, {"", ""}};
    // "/a" and "name" have nothing to drop and must come back unchanged; only "/a/b/c" and "a/b"
    // lose a component.
    for (auto const& c : cases) {
        Path p(c.path);
        EXPECT_EQ(p.removeLastPathComponent().string(), c.removed) << c.path;
    }
}

TEST(PluginPath, LastComponentWithAndWithoutExtension) {
    struct Case {
        char const* path;
        char const* last;
        char const* stem;
    };
    // "README.md" and "/README.md" give empty texts because a separator past the first character
    // is required. "/a/b/" gives "b", since construction has already dropped the trailing
    // separator.
    for (Case const& c : {Case{"D:/data/archive.old.json", "archive.old.json", "archive.old"},
                          Case{"/data/.hidden", ".hidden", ".hidden"}, Case{"/data/README", "README", "README"},
                          Case{"README.md", "", ""}, Case{"/README.md", "", ""}, Case{"/a/b/", "b", "b"}}) {
        EXPECT_EQ(Path(c.path).lastPathComponent(), c.last) << c.path;
        EXPECT_EQ(Path(c.path).lastPathComponentWithoutExtension(), c.stem) << c.path;
    }
}

TEST(PluginPath, FoldersOfBothInstallationKinds) {
    twtest::PluginEnvironment env;
    std::string const program = Path::executableDirectory().string();
    // Stops here on an empty program folder, as the standalone expectations below are built from
    // it.
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(Path::dataDirectory(false).string(), env.dataFolder());
    EXPECT_EQ(Path::pluginsDirectory(false).string(), env.registryFolder());
    EXPECT_EQ(Path::dataDirectory(true).string(), program + "/data");
    EXPECT_EQ(Path::pluginsDirectory(true).string(), program + "/plugins");

    // The test program's folder holds no "execonf.json": not standalone.
    EXPECT_FALSE(tw7::isStandalone());
    EXPECT_EQ(Path::dataDirectory().string(), env.dataFolder());
    EXPECT_EQ(Path::exportsDirectory().string(), env.exportsFolder());
    EXPECT_EQ(Path::logDirectory().string(), env.dataFolder() + "/log");
    EXPECT_EQ(Path::temporaryDirectory().string(), env.path("tmp"));
    EXPECT_EQ(Path::colorDirectory().string(), env.path("home/.local/share/icc"));
}

TEST(PluginPath, StandaloneFlagOfExeconf) {
    struct Case {
        char const* text;
        bool standalone;
    } const cases[] = {
        {R"({"isStandalone": true})", true},   {R"({"isStandalone": 1})", true},
        {R"({"isStandalone": "true"})", true}, {R"({"isStandalone": "yes"})", false},
        {R"({"isStandalone": false})", false}, {R"([true])", false},
        {"not json", false},                   {R"({})", false},
    };
    // The flag converts leniently: true, 1 and the text "true" count as set, while "yes", an array
    // root and text that is not JSON all fall back to false.
    for (auto const& c : cases) {
        twtest::TempDir dir;
        write_file(dir / "execonf.json", c.text);
        EXPECT_EQ(tw7::readStandaloneFlag(Path(dir.path())), c.standalone) << c.text;
    }
    twtest::TempDir empty;
    EXPECT_FALSE(tw7::readStandaloneFlag(Path(empty.path())));
}

TEST(PluginPath, SettingsOfConfigJson) {
    struct Case {
        char const* text;  // null: no file
        int32_t rotation;
        char const* level;
    } const cases[] = {
        {nullptr, 50, ""},
        {R"({"iccprofileRotationCount": "12"})", 12, ""},
        {R"({"iccprofileRotationCount": 3.6})", 4, ""},
        {R"({"iccprofileRotationCount": true})", 1, ""},
        {R"({"logLevel": 5})", 50, "5"},
        {R"({"logLevel": "debug", "iccprofileRotationCount": 7})", 7, "debug"},
        {R"(["logLevel"])", 50, ""},
    };
    // Numbers convert as well: "12" gives 12, 3.6 rounds to 4, true gives 1, and a numeric
    // logLevel of 5 becomes the text "5". An array root leaves both defaults, 50 and empty, as a
    // missing file does.
    for (auto const& c : cases) {
        twtest::TempDir dir;
        if (c.text) write_file(dir / "config.json", c.text);
        tw7::Config const config = tw7::Config::read(Path(dir / "config.json"));
        EXPECT_EQ(config.iccprofileRotationCount, c.rotation) << (c.text ? c.text : "no file");
        EXPECT_EQ(config.logLevel, c.level) << (c.text ? c.text : "no file");
    }
}

TEST(PluginPath, FileOperations) {
    twtest::TempDir dir;
    write_file(dir / "a.txt", "a");
    write_file(dir / "b.icc", "b");
    std::filesystem::create_directories(dir / "c");
    std::vector<std::string> files;
    for (Path const& p : tw7::files_in_directory(Path(dir.path()))) files.push_back(p.string());
    // The listing order is up to the file system, so both sides are compared sorted; the subfolder
    // "c" must not appear.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{dir / "a.txt", dir / "b.icc"}));
    EXPECT_TRUE(tw7::files_in_directory(Path(dir / "missing")).empty());

    EXPECT_TRUE(tw7::make_directory(Path(dir / "x/y/z")));
    EXPECT_TRUE(tw7::make_directory(Path(dir / "x/y/z")));  // exists already
    EXPECT_TRUE(std::filesystem::is_directory(dir / "x/y/z"));
    // "a.txt" is a file, so no folder can be made below it.
    EXPECT_FALSE(tw7::make_directory(Path(dir / "a.txt/sub")));

    EXPECT_TRUE(tw7::remove_file(Path(dir / "a.txt")));
    // The second removal reports false because the file is already gone.
    EXPECT_FALSE(tw7::remove_file(Path(dir / "a.txt")));
}

TEST(PluginPath, TextConversions) {
    EXPECT_EQ(tw7::Utf8ToAnsi("Mirelo/Tintwise 7/d\xC3\xA9j\xC3\xA0"), "Mirelo/Tintwise 7/d\xC3\xA9j\xC3\xA0");
    // The explicit length 5 carries the NUL into the string; a plain literal would already end at
    // "ab" and prove nothing about the conversion.
    EXPECT_EQ(tw7::Utf8ToAnsi(std::string("ab\0cd", 5)), "ab");
    // U+1F600 lies outside the 16-bit range: it arrives as a surrogate pair and must leave as one
    // four-byte sequence, not two three-byte ones.
    EXPECT_EQ(tw7::Utf16ToUtf8(u"d\u00E9j\u00E0 \U0001F600"), "d\xC3\xA9j\xC3\xA0 \xF0\x9F\x98\x80");
    EXPECT_EQ(tw7::Utf16ToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
}

}  // namespace
