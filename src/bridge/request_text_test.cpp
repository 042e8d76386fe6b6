// The checks for request texts handed on as C strings, and the walk guard.
#include "bridge/request_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include <twtest/folder_tree.h>
#include <twtest/twtest.h>

#include "bridge/bridge_result.h"
#include "bridge/folder_walk.h"

namespace {

using namespace std::string_literals;

// The message of the 400 the path check throws, or "" when it passes.
std::string refusal(std::string const& text, brioche::PathRoots roots = brioche::PathRoots::Standard) {
  // The return value is dropped because this helper reports only whether the path was refused. A
  // refusal must carry a message that isn't empty, since "" stands for a pass.
  try {
    brioche::request_path(text, "bad path.", roots);
    return "";
  } catch (BridgeResultError const& error) {
    // These checks run for each refusal, so a test that compares only the message still pins the
    // status and the error name. An exception of another type isn't caught here and fails the
    // calling test.
    EXPECT_EQ(error.statusCode, BridgeStatusBadRequest);
    EXPECT_EQ(error.error.name, "BadRequestError");
    return error.error.message;
  }
}

TEST(RequestPath, RefusesWhatCannotNameAFileHere) {
  twtest::TempDir dir;
  twtest::ScopedEnv env;
  // Points the ":home" root at the temporary folder, so the expected text can be built from
  // dir.path() and doesn't depend on who runs the test.
  env.set("HOME", dir.path());
  env.set("TMPDIR", "relative-tmp");
  // The texts with an embedded NUL need the s suffix: a plain literal would end at its first NUL
  // when turned into a std::string, and "\0/a" would become just another empty text.
  struct Case {
    std::string text;
    std::string resolved;  // "" when refused
  } const cases[] = {
      {"/a/b", "/a/b"},
      {":home/x/", dir.path() + "/x"},
      {"/", "/"},
      {"", ""},
      {".", ""},
      {"..", ""},
      {"x", ""},
      {"~/x", ""},
      {"1e+308", ""},
      {":temporary/x", ""},  // a relative folder behind the root
      {":unknown/x", ""},
      {"/a\0/../b"s, ""},
      {"\0/a"s, ""},
      {":home\0"s, ""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.resolved.empty()) {
      // The whole message is compared, so the text handed to request_path has to come back
      // unchanged.
      EXPECT_EQ(refusal(c.text), "bad path.");
    } else {
      EXPECT_EQ(refusal(c.text), "");
      EXPECT_EQ(brioche::request_path(c.text, "bad path.", brioche::PathRoots::Standard).string(), c.resolved);
    }
  }
}

TEST(RequestPath, ARootWithoutFolderIsNeverReadAsTheSystemRoot) {
  // The registry of the framework is not set up in this test binary.
  EXPECT_EQ(refusal(":registry/x", brioche::PathRoots::Framework), "bad path.");
  // Starts false, so the check at the end shows that a plain absolute path doesn't raise the flag.
  bool unresolved = false;
  EXPECT_EQ(fs::resolve_standard_path("/plain", &unresolved).string(), "/plain");
  EXPECT_FALSE(unresolved);
}

TEST(RequestText, NulsAreFoundAnywhere) {
  EXPECT_FALSE(brioche::holds_nul("71203001"));
  // The first literal is split because an octal escape takes up to three digits: "\03001" would be
  // read as the character \030 followed by "01", with no NUL in it. The s suffix covers both
  // joined halves.
  for (auto const& text : {"7120\0" "3001"s, "\0"s, "abc\0"s}) EXPECT_TRUE(brioche::holds_nul(text));
  EXPECT_NO_THROW(brioche::BridgeCheckCText("ok", "m"));
  EXPECT_THROW(brioche::BridgeCheckCText("o\0k"s, "m"), BridgeResultError);
}

TEST(RequestText, IdentifiersAreDigitsOnly) {
  // One variable is reused for all cases, so it is compared only after a successful read. What a
  // refused text leaves in it isn't pinned.
  std::uint64_t u = 99;
  struct Unsigned {
    std::string text;
    bool ok;
    std::uint64_t value;
  } const unsignedCases[] = {
      {"20", true, 20},          {"0", true, 0},       {"007", true, 7},       {"4294967295", true, 4294967295u},
      {"4294967296", false, 0},  {"20abc", false, 0},  {"20\0"s, false, 0},    {" 20", false, 0},
      {"20 ", false, 0},         {"-1", false, 0},     {"+1", false, 0},       {"", false, 0},
      {"0x14", false, 0},        {"99999999999999999999999", false, 0},
  };
  for (auto const& c : unsignedCases) {
    SCOPED_TRACE(c.text);
    // The bound is inclusive and is the largest 32-bit value: 4294967295 passes and 4294967296 is
    // refused, although both fit the 64-bit result. The long row of nines is too large even for 64
    // bits, so it also covers overflow while reading.
    EXPECT_EQ(brioche::read_decimal_identifier(c.text, 4294967295u, u), c.ok);
    if (c.ok) {
      EXPECT_EQ(u, c.value);
    }
  }
  std::int64_t s = 0;
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // The lowest value has no positive counterpart: 9223372036854775808 is one more than kMax. A
  // reader that first stored the digits as a positive int64 and then negated them would fail here,
  // and the same digits without the sign must be refused.
  EXPECT_TRUE(brioche::read_signed_identifier("-9223372036854775808", kMin, kMax, s));
  EXPECT_EQ(s, kMin);
  EXPECT_FALSE(brioche::read_signed_identifier("9223372036854775808", kMin, kMax, s));
  // A leading plus is accepted for signed identifiers, while the unsigned reader above refuses
  // "+1".
  EXPECT_TRUE(brioche::read_signed_identifier("+12", -100, 100, s));
  EXPECT_EQ(s, 12);
  EXPECT_FALSE(brioche::read_signed_identifier("-101", -100, 100, s));
  EXPECT_FALSE(brioche::read_signed_identifier("-", -100, 100, s));
  EXPECT_FALSE(brioche::read_signed_identifier("1-", -100, 100, s));

  // Leading zeros and mixed upper and lower case are fine; the value is what counts.
  EXPECT_TRUE(brioche::read_hexadecimal_identifier("00000000a1C00001", u));
  EXPECT_EQ(u, 0xa1c00001u);
  EXPECT_TRUE(brioche::read_hexadecimal_identifier("ffffffffffffffff", u));
  EXPECT_EQ(u, std::numeric_limits<std::uint64_t>::max());
  // The second text is 2^64, one more than the largest value accepted above. A "0x" prefix,
  // blanks, signs and a trailing NUL are refused as well.
  for (auto const& text : {""s, "10000000000000000"s, "0x1"s, "g"s, " a"s, "a\0"s, "-1"s})
    EXPECT_FALSE(brioche::read_hexadecimal_identifier(text, u)) << text;
}

TEST(FolderWalk, EntersNoFolderFromInsideItselfAndStaysWithinTheBounds) {
  twtest::TempDir dir;
  std::string const chain = dir / "chain";
  std::filesystem::create_directory(chain);
  ASSERT_TRUE(twtest::make_folder_chain(chain, 3));
  fs::FolderWalk walk;
  EXPECT_TRUE(walk.enter(fs::Path(chain)));
  // The first folder entered is level 0, so depth() is one less than the number of folders the
  // walk is inside.
  EXPECT_EQ(walk.depth(), 0);
  EXPECT_FALSE(walk.enter(fs::Path(chain))) << "entered twice";
  // The link makes a cycle, chain/d/up leading back to chain. A guard that compared path texts
  // would take it for a new folder and descend without end.
  std::filesystem::create_directory_symlink(chain, chain + "/d/up");
  EXPECT_FALSE(walk.enter(fs::Path(chain + "/d/up"))) << "the same folder through a link";
  EXPECT_TRUE(walk.enter(fs::Path(chain + "/d")));
  EXPECT_TRUE(walk.seen(fs::Path(chain + "/d/up"))) << "a folder the walk is inside";
  walk.leave();
  EXPECT_FALSE(walk.seen(fs::Path(chain + "/d"))) << "left";
  // The relative target is resolved from the folder holding the link, so chain/alias leads to
  // chain/d. That folder was left above, so entering it by its other name makes no loop and is
  // allowed.
  std::filesystem::create_directory_symlink("d", chain + "/alias");
  EXPECT_TRUE(walk.enter(fs::Path(chain + "/alias"))) << "a folder left, under another name";
  EXPECT_EQ(walk.depth(), 1);
  // One leave() for the alias and one for chain, so the refusals that follow come from the paths
  // themselves and not from folders still open.
  walk.leave();
  walk.leave();
  EXPECT_FALSE(walk.enter(fs::Path(chain + "/d/x"))) << "missing";
  // The part before the NUL names chain/d, which exists. Cut off there as a C string, the path
  // would be entered as that folder.
  EXPECT_FALSE(walk.enter(fs::Path((chain + "/d\0/x"s)))) << "a NUL";
  // This folder's name starts with the full name of the file, which shows that excluding the file
  // doesn't also match longer names.
  std::filesystem::create_directory(dir / "file.txt.d");
  twtest::write_file(dir / "file.txt", "x");
  EXPECT_FALSE(walk.enter(fs::Path(dir / "file.txt"))) << "no folder";
  // Excluding works for a plain file, which enter() has just refused, and seen() then reports it.
  EXPECT_TRUE(walk.exclude(fs::Path(dir / "file.txt")));
  EXPECT_TRUE(walk.seen(fs::Path(dir / "file.txt")));
  EXPECT_FALSE(walk.seen(fs::Path(dir / "file.txt.d")));

  // The bound counts levels below the first folder entered.
  std::string const deep = dir / "deep";
  std::filesystem::create_directory(deep);
  // One level more than the walk may enter, so that the refusal after the loop comes from the
  // bound and not from a missing folder.
  ASSERT_TRUE(twtest::make_folder_chain(deep, fs::kMaxFolderDepth + 1));
  fs::FolderWalk bounded;
  std::string folder = deep;
  // Level 0 enters deep itself, so kMaxFolderDepth + 1 folders are entered in all. After the loop,
  // folder names the next level down.
  for (int level = 0; level <= fs::kMaxFolderDepth; ++level, folder += "/d")
    ASSERT_TRUE(bounded.enter(fs::Path(folder))) << level;
  EXPECT_EQ(bounded.depth(), fs::kMaxFolderDepth);
  EXPECT_FALSE(bounded.enter(fs::Path(folder)));
  EXPECT_TRUE(twtest::remove_folder_chain(deep));

  // Entering folders entered before is bounded too, across the whole walk.
  fs::FolderWalk again;
  ASSERT_TRUE(again.enter(fs::Path(chain)));
  // The first visit to chain/d is no re-entry; it only makes the visits in the loop count as such.
  ASSERT_TRUE(again.enter(fs::Path(chain + "/d")));
  again.leave();
  for (std::size_t time = 0; time < fs::kMaxFolderReentries; ++time) {
    // Even turns go through the alias and odd turns through the real name. Both lead to one
    // folder, so together they use up the whole allowance.
    ASSERT_TRUE(again.enter(fs::Path(chain + (time % 2 ? "/d" : "/alias")))) << time;
    again.leave();
  }
  EXPECT_FALSE(again.enter(fs::Path(chain + "/d"))) << "one re-entry too many";
  EXPECT_TRUE(again.enter(fs::Path(chain + "/d/d"))) << "a folder not entered before";
}

}  // namespace
