// Hash through the exports, against FIPS 180-4 example digests.
#include "cream_test_support.h"

namespace {

using creamtest::quoted;
using twtest::write_file;

// The digest of zero bytes, expected from an empty text, an empty base64 string and an empty file.
constexpr char kEmpty[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr char kAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// 1,000,000 times "a": many blocks, ending inside one.
constexpr char kMillionA[] = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

class HashResource : public creamtest::CreamTest {};

// The three kinds of input must agree: the same bytes give the same digest whether they come from
// a file, a text or base64.
TEST_F(HashResource, DigestsFilesTextsAndBase64) {
  write_file(path("abc"), "abc");
  write_file(path("empty"), "");
  // Larger than the 64 KiB read block: 15 full blocks make 983,040 bytes and a last read brings
  // 16,960, so the digest is right only if state carries over between blocks.
  write_file(path("million"), std::string(1000000, 'a'));
  struct Case {
    std::string query;
    std::string hash;
  };
  std::vector<Case> const cases = {
      {R"({"text":"abc"})", kAbc},
      {R"({"base64":"YWJj"})", kAbc},
      {R"({"path":)" + quoted(path("abc")) + "}", kAbc},
      {R"({"text":""})", kEmpty},
      {R"({"base64":""})", kEmpty},
      {R"({"path":)" + quoted(path("empty")) + "}", kEmpty},
      {R"({"path":)" + quoted(path("million")) + R"(,"type":"sha256"})", kMillionA},
      // The first string among path, text and base64 wins.
      {R"({"path":5,"text":"abc","base64":""})", kAbc},
      {R"({"path":)" + quoted(path("empty")) + R"(,"text":"abc"})", kEmpty},
      {R"({"text":"abc","type":null})", kAbc},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.query);
    auto const a = lib.get("Hash", c.query);
    // The whole answer is compared as text, which also fixes the null error and the key order:
    // hash comes before type, although the handler sets type first.
    EXPECT_EQ(a.text, std::string(R"({"error":null,"value":{"hash":")") + c.hash + R"(","type":"sha256"}})");
  }
}

TEST_F(HashResource, RefusesWhatItCannotHash) {
  std::filesystem::create_directory(path("folder"));
  write_file(path("unreadable"), "x");
  // Without permissions the path still counts as a file, so the request passes the is_file check
  // and fails only at the open.
  std::filesystem::permissions(path("unreadable"), std::filesystem::perms::none);
  bool const root = ::geteuid() == 0;  // root reads it anyway
  struct Case {
    std::string query;
    int status;
    std::string message;
  };
  // The base64 rows break one rule each: "YWJ" is a group of three characters, "Y=Jj" has padding
  // where the group has given only 6 bits, less than a byte, and the last has a line break after a
  // complete group.
  std::vector<Case> cases = {
      {"{}", 400, "'path', 'text' or 'base64' is required."},
      {R"({"path":1,"text":null})", 400, "'path', 'text' or 'base64' is required."},
      {R"({"text":"abc","type":"SHA256"})", 400, "Hash type is invalid."},
      {R"({"text":"abc","type":1})", 400, "Hash type is invalid."},
      {R"({"path":)" + quoted(path("folder")) + "}", 400, "Input path is not existed."},
      {R"({"path":)" + quoted(path("none")) + "}", 400, "Input path is not existed."},
      {R"({"base64":"YWJ"})", 400, "Failed to decode base64 string."},
      {R"({"base64":"Y=Jj"})", 400, "Failed to decode base64 string."},
      {R"({"base64":"YWJj\n"})", 400, "Failed to decode base64 string."},
  };
  // Added only when the permissions really bind; for root the open would succeed and the expected
  // refusal would not come.
  if (!root) cases.push_back({R"({"path":)" + quoted(path("unreadable")) + "}", 400, "Failed to open file."});
  for (auto const& c : cases) {
    SCOPED_TRACE(c.query);
    auto const a = lib.get("Hash", c.query);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.errorName(), "BadRequestError");
    EXPECT_EQ(a.errorMessage(), c.message);
  }
}

TEST_F(HashResource, Base64EndsAtTheFirstPaddedGroup) {
  // "YQ==" is "a"; what follows a padded group is not read.
  constexpr char kA[] = "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";
  // In "YQ=x" the first padding sign already ends the data, so the x after it is accepted unread.
  for (char const* text : {"YQ==", "YQ==YWJj", "YQ=x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(lib.get("Hash", std::string(R"({"base64":")") + text + "\"}").value()["hash"].toString(), kA);
  }
  // One padding sign leaves two bytes: "YWI=" is "ab".
  EXPECT_EQ(lib.get("Hash", R"({"base64":"YWI="})").value()["hash"].toString(),
            "fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603");
}

}  // namespace
