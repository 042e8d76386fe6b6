#include "bridge/path.h"

#include <gtest/gtest.h>

namespace {

TEST(Path, AssignDropsOneTrailingSeparator) {
  struct Case {
    std::string text, expected;
  } const cases[] = {
      {"/a/b/", "/a/b"},     {"/a/b", "/a/b"},   {"/a/b//", "/a/b/"}, {"a\\", "a"},
      {"/", "/"},            {"", ""},           {"rel", "rel"},      {"D:\\", "D:"},
      {"a/b\\c", "a/b\\c"},  // backslash is a name character here, kept inside
  };
  for (auto const& c : cases) {
    EXPECT_EQ(fs::Path(c.text).string(), c.expected) << c.text;
    fs::Path p("other");
    EXPECT_EQ(p.assign(c.text).string(), c.expected) << c.text;
  }
}

TEST(Path, AppendJoinsWithOneSeparator) {
  struct Case {
    std::string base, component, expected;
  } const cases[] = {
      {"/a", "b", "/a/b"},       {"/a", "/b", "/a/b"},  {"/a", "\\b", "/a/b"}, {"/a", "b/", "/a/b"},
      {"/a", "", "/a"},          {"", "b", "/b"},       {"/", "etc", "/etc"},  {"/a", "b/c", "/a/b/c"},
      {"/a", "//b", "/a//b"},
  };
  for (auto const& c : cases) {
    fs::Path p(c.base);
    EXPECT_EQ(p.appendPathComponent(c.component).string(), c.expected) << c.base << " + " << c.component;
  }
}

TEST(Path, TextWithoutRootsIsOnlyNormalised) {
  EXPECT_EQ(fs::resolve_standard_path("/x/y/").string(), "/x/y");
  EXPECT_EQ(fs::resolve_standard_path("executable/:unknown").string(), "executable/:unknown");
}

}  // namespace
