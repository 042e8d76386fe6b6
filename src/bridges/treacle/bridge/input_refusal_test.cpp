// Path members that cannot name a file here are refused with their 400
// before anything is opened, written or moved: a NUL inside the text (the
// system would see only the part before it), a text that stays relative once
// its roots are resolved (a number given as a path included), a root without
// folder. Removing a store never follows a link out of it, and folder walks
// end however deep or looped the folder is.
#include <gtest/gtest.h>
#include <twtest/folder_tree.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/test_library.h"
#include "db/test_support.h"

namespace {

using treacle_test::Answer;
using treacle_test::Library;
namespace stdfs = std::filesystem;

// The text as a JSON string with "\u0000" and `after` behind it.
std::string withNul(std::string const& before, std::string const& after) {
  std::string const q = pocketjson::Value(before).serialize(0);
  return q.substr(0, q.size() - 1) + "\\u0000" + after + "\"";
}
std::string quoted(std::string const& text) { return pocketjson::Value(text).serialize(0); }

class TreacleInputRefusal : public testing::Test {
 protected:
  void SetUp() override {
    lib_.tearDown();
    ASSERT_EQ(
        database("PUT", R"({"path":)" + quoted(dir_ / "stores") +
                            R"(,"autoBackup":{"enable":false,"outputDirectory":)" + quoted(dir_ / "backups") + "}}")
            .status,
        200);
  }
  void TearDown() override {
    lib_.tearDown();
    database("PUT", R"({"autoBackup":{"enable":false,"outputDirectory":""}})");
  }

  Answer database(char const* method, std::string const& data = "") {
    return lib_.call("Database", method, "{}", "", data);
  }
  Answer file(char const* method, std::string const& params, std::string const& data, std::string const& query = "") {
    return lib_.call("DatabaseFile", method, params, query, data);
  }
  std::string folder() { return database("GET").value()["path"].toString(); }

  Library& lib_ = Library::instance();
  treacle_test::TempDir dir_;
};

TEST_F(TreacleInputRefusal, PathsThatCannotNameAFileHereAreRefusedAndChangeNothing) {
  std::string const victim = dir_ / "victim.txt";
  twtest::write_file(victim, "keep");
  stdfs::create_directories(dir_ / "work");
  char const db0[] = R"({"file":"db.0"})";
  ASSERT_EQ(file("PUT", db0, "").status, 200);
  ASSERT_EQ(lib_.call("DatabaseModel", "PUT", R"({"file":"db.0","model":"m"})").status, 200);
  twtest::ScopedWorkingFolder const cwd(dir_ / "work");
  std::string const stores = folder();

  struct Case {
    char const* resource;
    char const* method;
    std::string params;
    std::string query;
    std::string data;
    char const* message;
  };
  std::vector<Case> const cases = {
      {"Database", "PUT", "{}", "", R"({"path":"stores"})", "path is invalid."},
      {"Database", "PUT", "{}", "", R"({"path":)" + withNul(dir_ / "stores", "/x") + "}", "path is invalid."},
      {"Database", "PUT", "{}", "", R"({"path":1e308})", "path is invalid."},
      {"Database", "PUT", "{}", "", R"({"path":true})", "path is invalid."},
      {"Database", "PUT", "{}", "", R"({"path":""})", "path is invalid."},
      {"Database", "PUT", "{}", "", R"({"path":"~/db"})", "path is invalid."},
      {"Database", "PUT", "{}", "", R"({"autoBackup":{"outputDirectory":"backups"}})", "outputDirectory is invalid."},
      {"Database", "PUT", "{}", "",
       R"({"path":)" + quoted(dir_ / "elsewhere") + R"(,"autoBackup":{"outputDirectory":)" + withNul(victim, "") + "}}",
       "outputDirectory is invalid."},
      {"DatabaseFile", "PUT", R"({"file":"db\u0000x"})", "", "", "file is invalid."},
      {"DatabaseFile", "PUT", R"({"file":"db.1"})", "", R"({"path":"db.1"})", "path is invalid."},
      {"DatabaseFile", "PUT", R"({"file":"db.1"})", "", R"({"type":"sqlite","path":)" + withNul(victim, ".db") + "}",
       "path is invalid."},
      {"DatabaseFile", "GET", R"({"file":"db.1"})", R"({"exists":1})", R"({"path":"."})", "path is invalid."},
      {"DatabaseFile", "POST", db0, "", R"({"type":"dump","path":)" + withNul(victim, ".bak") + "}",
       "path is invalid."},
      {"DatabaseFile", "POST", db0, "", R"({"type":"dump","path":"dump.bin"})", "path is invalid."},
      {"DatabaseFile", "POST", db0, "", R"({"type":"restore","path":)" + withNul(victim, "") + "}", "path is invalid."},
      {"DatabaseFile", "POST", db0, "", R"({"type":"export","fileType":"db","path":".."})", "path is invalid."},
      {"DatabaseFile", "POST", db0, "", R"({"type":"export","path":"export.json"})", "path is invalid."},
      {"DatabaseFile", "POST", db0, "", R"({"type":"backup","path":1e308})", "path is invalid."},
      {"DatabaseFile", "POST", db0, "", R"({"type":"backup"})", "path is invalid."},
      {"DatabaseFile", "POST", db0, "", R"({"type":"autoBackup","autoBackup":{"outputDirectory":"b"}})",
       "outputDirectory is invalid."},
  };
  auto const before = twtest::folder_snapshot(dir_.path());
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.method + " " + c.params + c.query + c.data);
    Answer const answer = lib_.call(c.resource, c.method, c.params, c.query, c.data);
    EXPECT_EQ(answer.status, 400) << answer.text;
    EXPECT_EQ(answer.errorText(), R"({"message":")" + std::string(c.message) + R"(","name":"BadRequestError"})");
  }
  EXPECT_EQ(twtest::folder_snapshot(dir_.path()), before);
  EXPECT_EQ(folder(), stores);
  EXPECT_EQ(database("GET").value()["autoBackup"]["outputDirectory"].toString(), dir_ / "backups");
  // Roots still resolve: the same request with an absolute folder behind a root works.
  ASSERT_EQ(database("PUT", R"({"path":":home/stores"})").status, 200);
  EXPECT_EQ(folder(), std::string(::getenv("HOME")) + "/stores");
}

TEST_F(TreacleInputRefusal, RemovingAStoreNeverFollowsALinkAndEndsHoweverDeep) {
  std::string const outside = dir_ / "outside";
  stdfs::create_directories(outside);
  twtest::write_file(outside + "/keep.txt", "keep");
  char const db0[] = R"({"file":"db.0"})";
  ASSERT_EQ(file("PUT", db0, "").status, 200);
  ASSERT_EQ(file("DELETE", db0, "").status, 200);
  std::string const store = dir_ / "stores/db.0";
  stdfs::create_directory_symlink(outside, store + "/link");
  EXPECT_EQ(file("DELETE", db0, R"({"deletePermanently":true})").status, 200);
  EXPECT_FALSE(stdfs::exists(store));
  EXPECT_TRUE(stdfs::exists(outside + "/keep.txt"));

  // A chain deeper than any walk goes: removal stops there, and answers.
  ASSERT_EQ(file("PUT", db0, "").status, 200);
  ASSERT_EQ(file("DELETE", db0, "").status, 200);
  stdfs::create_directory(store + "/deep");
  ASSERT_TRUE(twtest::make_folder_chain(store + "/deep", 10000));
  EXPECT_EQ(file("DELETE", db0, R"({"deletePermanently":true})").status, 200);
  EXPECT_EQ(twtest::folder_chain_depth(store + "/deep"), 10000);
  ASSERT_TRUE(twtest::remove_folder_chain(store + "/deep"));
}

TEST_F(TreacleInputRefusal, ArchivingAStoreThatLinksBackUpEndsWithAnAnswer) {
  char const db0[] = R"({"file":"db.0"})";
  ASSERT_EQ(file("PUT", db0, "").status, 200);
  ASSERT_EQ(lib_.call("DatabaseModel", "PUT", R"({"file":"db.0","model":"m"})").status, 200);
  std::string const store = dir_ / "stores/db.0";
  stdfs::create_directory_symlink("..", store + "/up");
  Answer const backup = file("POST", db0, R"({"type":"autoBackup"})");
  EXPECT_EQ(backup.status, 500) << backup.text;
  Answer const copy = file("POST", db0, R"({"type":"backup","path":)" + quoted(dir_ / "copy") + "}");
  EXPECT_EQ(copy.status, 500) << copy.text;
  stdfs::remove(store + "/up");
  EXPECT_EQ(lib_.call("DatabaseModel", "GET", R"({"file":"db.0","model":"m"})").status, 200) << "still open";
}

}  // namespace
