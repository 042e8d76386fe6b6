/*
 * Table-driven checks of lenient version parsing, version ordering, dependency conditions, text
 * splitting and reading a text file. Where a test has a table, a row holds an input with its
 * expected outcome and a loop runs the function under test on it. The ordering and condition tests
 * build their versions through ver, so they rely on the parsing checked first. The last test
 * writes bytes into a temporary folder and reads them back.
 */
#include "version.h"

#include <gtest/gtest.h>

#include "path.h"
#include "test_support.h"
#include "text_file.h"

namespace plg {
namespace {

struct ParseCase {
    std::string input;
    bool parsed;
    std::string text;
    std::array<int32_t, 4> numbers;
};

TEST(VersionTest, ParsesLenientlyIntoFourNumbers) {
    const ParseCase cases[] = {
        {"1.2", true, "1.2.0.0", {1, 2, 0, 0}},
        {"1.2.3.4", true, "1.2.3.4", {1, 2, 3, 4}},
        {"2.10.3.4.5", true, "2.10.3.4", {2, 10, 3, 4}},
        {"1.2b", true, "1.2.0.0", {1, 2, 0, 0}},
        {"abc", true, "0.0.0.0", {0, 0, 0, 0}},
        {"1.-2", true, "1.-2.0.0", {1, -2, 0, 0}},
        {"1..2", true, "1.2.0.0", {1, 2, 0, 0}},
        {" 7. 8", true, "7.8.0.0", {7, 8, 0, 0}},
        {"1. .3", true, "1.0.3.0", {1, 0, 3, 0}},
        {"+5", true, "5.0.0.0", {5, 0, 0, 0}},
        {"99999999999.1", true, "2147483647.1.0.0", {2147483647, 1, 0, 0}},
        {"-99999999999", true, "-2147483648.0.0.0", {INT32_MIN, 0, 0, 0}},
        {"", false, "", {-1, -1, -1, -1}},
        {".", false, "", {-1, -1, -1, -1}},
        {"...", false, "", {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        Version v;
        // The text is filled beforehand so that the failing rows prove parse empties it; without
        // this, a parse that returned early would find it empty anyway.
        v.text = "stale";
        EXPECT_EQ(v.parse(c.input), c.parsed) << c.input;
        EXPECT_EQ(v.text, c.text) << c.input;
        EXPECT_EQ(v.numbers, c.numbers) << c.input;
    }
}

// The result of parse is dropped, so a text with nothing between its dots gives an unset version
// with four -1, not a test failure.
Version ver(const std::string& text) {
    Version v;
    v.parse(text);
    return v;
}

TEST(VersionTest, OrdersByNumbersNotText) {
    // As texts, "1.10" would sort before "1.9"; as numbers the second part decides, 9 < 10.
    EXPECT_LT(ver("1.9"), ver("1.10"));
    EXPECT_GT(ver("2"), ver("1.99.99.99"));
    EXPECT_EQ(ver("1.2"), ver("1.2.0.0"));
    EXPECT_LT(ver("1.-2"), ver("1.0"));
    EXPECT_LT(Version{}, ver("0"));  // unset sorts below everything parsed
    Version sameNumbersOtherText = ver("3.1");
    sameNumbersOtherText.text = "other";
    EXPECT_EQ(sameNumbersOtherText, ver("3.1"));
}

struct ConditionCase {
    std::string dependency;
    std::string installed;  // empty: unset
    std::string condition;
    bool met;
};

// With dependency 1.2 and installed 1.3, "<" asks 1.2 < 1.3 and "gt" asks 1.3 > 1.2, so both are
// met. Rows with equal versions fix the edge between strict and inclusive forms.
TEST(VersionTest, ConditionsReadSymbolsFromDependencyAndLettersFromInstalled) {
    const ConditionCase cases[] = {
        {"1.2", "1.2", "==", true},    {"1.2", "1.2", "eq", true},    {"1.2", "1.3", "==", false},
        {"1.2", "1.3", "!=", true},    {"1.2", "1.3", "ne", true},    {"1.2", "1.2", "ne", false},
        {"1.2", "1.3", "<", true},     {"1.2", "1.3", "gt", true},    {"1.2", "1.2", "<", false},
        {"1.2", "1.2", "<=", true},    {"1.2", "1.3", "ge", true},    {"1.2", "1.1", "ge", false},
        {"1.2", "1.1", ">", true},     {"1.2", "1.1", "lt", true},    {"1.2", "1.2", "lt", false},
        {"1.2", "1.0", ">=", true},    {"1.2", "1.3", ">=", false},   {"1.2", "1.0", "le", true},
        {"1.2", "1.3", "le", false},   {"1.2", "1.2", "le", true},
        // numbers, not texts
        {"1.10", "1.9", ">", true},    {"1.9", "1.10", "ge", true},
        // an unset installed version meets no "installed at least" condition
        {"1.0", "", "ge", false},      {"1.0", "", "<", false},       {"1.0", "", "gt", false},
        // only the twelve exact texts
        {"1.2", "1.2", "=>", false},   {"1.2", "1.2", " >=", false},  {"1.2", "1.2", "GE", false},
        {"1.2", "1.2", "", false},     {"1.2", "1.2", "=", false},
    };
    for (const auto& c : cases) {
        Version installed;
        if (!c.installed.empty()) installed = ver(c.installed);
        EXPECT_EQ(matchesCondition(ver(c.dependency), installed, c.condition), c.met)
            << c.dependency << " " << c.condition << " installed " << c.installed;
    }
}

TEST(VersionTest, SplitDropsEmptyStretches) {
    using V = std::vector<std::string>;
    EXPECT_EQ(splitText("a.b..c.", "."), (V{"a", "b", "c"}));
    EXPECT_EQ(splitText("a--b--", "--"), (V{"a", "b"}));
    EXPECT_EQ(splitText("", "."), V{});
    EXPECT_EQ(splitText("abc", ""), V{"abc"});
    // The search goes from left to right: the first two of the three dashes are the separator, the
    // third stays with "b".
    EXPECT_EQ(splitText("a---b", "--"), (V{"a", "-b"}));
}

// The row with the inner zero states its length of 5, since a plain literal would end at "ab". Two
// of the three mark bytes are no mark and stay in the text.
TEST(TextFileTest, ReadsUtf8WithoutMarkUpToFirstZero) {
    plgtest::TempDir dir;
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
        {std::string("ab\0cd", 5), "ab"},
        {"\xEF\xBB", "\xEF\xBB"},
        {std::string(5000, 'x'), std::string(5000, 'x')},  // more than one read block
        {"", ""},
    };
    for (const auto& c : cases) {
        plgtest::writeFile(dir / "f.json", c.bytes);
        EXPECT_EQ(readTextFile(Path(dir / "f.json")), c.text);
    }
    // A file that cannot be read gives the same empty text as an empty file, so the result alone
    // does not tell them apart.
    EXPECT_EQ(readTextFile(Path(dir / "missing.json")), "");
    EXPECT_EQ(readTextFile(Path(dir.path())), "");  // a folder reads as nothing
}

}  // namespace
}  // namespace plg
