// Whole-database operations through the loaded library: dumps and restores,
// exports, plain copies, automatic and manual zip backups with their digests,
// the automatic restore of a broken store, and the refusals that keep page
// input from reaching outside the store.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <twtest/fifo.h>

#include "bridge/event_recorder.h"
#include "bridge/test_library.h"
#include "db/test_support.h"

namespace {

using treacle_test::Answer;
using treacle_test::EventRecorder;
using treacle_test::Library;
namespace stdfs = std::filesystem;

// The default params of the helpers below. Archive names drop the extension, so the archives of
// "db.0" begin with "db-".
constexpr char kDb0[] = R"({"file":"db.0"})";
constexpr char kOk[] = R"({"error":null,"value":null})";

// Gives the 32 bytes of the digest as 64 lower-case hex digits. Each snprintf writes two digits
// and a NUL that the next one overwrites; the last NUL lands in text[64], hence the 65 characters.
std::string sha256Of(std::string const& bytes) {
  unsigned char sum[32];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), sum, &length, EVP_sha256(), nullptr);
  char text[65];
  for (int i = 0; i < 32; ++i) std::snprintf(text + 2 * i, 3, "%02x", sum[i]);
  return text;
}

// Sorted, because a directory iterator promises no order and the tests pick archives by index.
std::vector<std::string> filesIn(std::string const& folder) {
  std::vector<std::string> names;
  for (auto const& entry : stdfs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Drives the loaded library with request texts against a fresh store folder and a fresh backup
// folder. The library is one shared instance, so its settings outlive a test and have to be set
// before it and put back after it.
class DatabaseFileOps : public testing::Test {
 protected:
  void SetUp() override {
    // Torn down before the settings are changed, so that nothing from an earlier test is still
    // open under the new folder.
    lib_.tearDown();
    settings(R"({"path":")" + dir_.path() + R"(","autoBackup":{"enable":false,"disableBackupAtOpen":false,"outputDirectory":")" +
             backups_.path() + R"(","maxOutputCount":3}})");
  }
  void TearDown() override {
    lib_.tearDown();
    // Turns automatic backup off and takes the temporary folder out of the settings, since it goes
    // away with the fixture. The store folder needs no such step: the next SetUp sets it.
    settings(R"({"autoBackup":{"enable":false,"disableBackupAtOpen":false,"outputDirectory":"","maxOutputCount":1}})");
  }

  void settings(std::string const& data) { ASSERT_EQ(lib_.call("Database", "PUT", "{}", "", data).status, 200); }
  Answer file(char const* method, std::string const& data = "", std::string const& params = kDb0,
              std::string const& query = "") {
    return lib_.call("DatabaseFile", method, params, query, data);
  }
  // Builds the data by joining strings, unescaped. `more` is put in after the path and must begin
  // with a comma: type "export", path "/d/x" and more `,"models":[]` give
  // `{"type":"export","path":"/d/x","models":[]}`.
  Answer post(std::string const& type, std::string const& path, std::string const& more = "") {
    return file("POST", R"({"type":")" + type + R"(","path":")" + path + "\"" + more + "}");
  }
  Answer model(char const* method, std::string const& data = "", std::string const& query = "") {
    return lib_.call("DatabaseModel", method, R"({"file":"db.0","model":"m"})", query, data);
  }
  // The serialized text of all entities of model "m", in list order, so one string comparison
  // covers content and order.
  std::string entities() { return model("GET").valueText(); }
  // The first PUT carries no data and makes the model, the second stores the entities. A later PUT
  // adds to the model; it does not replace what is there.
  void fill(std::string const& entitiesJson) {
    ASSERT_EQ(model("PUT").status, 200);
    ASSERT_EQ(model("PUT", entitiesJson).status, 200);
  }
  // db.0 created with entities, closed again.
  void makeStore(std::string const& content) {
    ASSERT_EQ(file("PUT").status, 200);
    fill(content);
    ASSERT_EQ(file("DELETE").status, 200);
  }
  // Sorted by name, which starts with the time stamp, so the oldest comes first. The size test
  // keeps the subtraction from wrapping for names shorter than the extension.
  std::vector<std::string> archives() {
    std::vector<std::string> names;
    for (auto const& name : filesIn(backups_.path()))
      if (name.size() > 4 && name.substr(name.size() - 4) == ".zip") names.push_back(name);
    return names;
  }

  // Gives the archive made last a time stamp of its own (the digest covers
  // the bytes only), so archives made within one second still sort by age.
  void stampNewArchive(int index) {
    for (auto const& name : archives()) {
      // Archives stamped by an earlier call begin with "db-2020" and keep their names; one just
      // made carries the current date.
      if (name.rfind("db-2020", 0) == 0) continue;
      // The first 17 characters are "db-" and 14 digits. The literal has 13 digits and the index
      // adds the last, so the index must be a single digit; substr(17) keeps "-", the digest and
      // ".zip".
      std::string const stamped = "db-2020010100000" + std::to_string(index) + name.substr(17);
      stdfs::rename(backups_ / name, backups_ / stamped);
    }
  }

  Library& lib_ = Library::instance();
  treacle_test::TempDir dir_;
  // Apart from the store folder, so a listing shows what the backups left and nothing else.
  treacle_test::TempDir backups_;
  EventRecorder events_;
};

// Between dump and restore the model is emptied and a second one is added, so the restore has to
// bring records back and also remove what the dump does not hold.
TEST_F(DatabaseFileOps, DumpAndRestoreRoundTrip) {
  ASSERT_EQ(file("PUT").status, 200);
  fill(R"([{"id":"a","text":"0123456789abcdef"},{"id":"b","n":[1,2]}])");
  std::string const before = entities();
  std::string const dump = dir_ / "dump.bin";
  ASSERT_EQ(post("dump", dump).text, kOk);
  ASSERT_EQ(model("DELETE").status, 200);
  ASSERT_EQ(model("PUT", "", "").status, 200);
  ASSERT_EQ(lib_.call("DatabaseModel", "PUT", R"({"file":"db.0","model":"extra"})").status, 200);
  ASSERT_EQ(post("restore", dump).text, kOk);
  EXPECT_EQ(entities(), before);
  EXPECT_EQ(file("GET").valueText(), R"(["m"])");  // the model added after the dump is gone
}

TEST_F(DatabaseFileOps, RestoreRefusesWhatIsNotADumpAndKeepsTheStore) {
  ASSERT_EQ(file("PUT").status, 200);
  fill(R"([{"id":"a"}])");
  std::string const dump = dir_ / "dump.bin";
  ASSERT_EQ(post("dump", dump).status, 200);
  // The foreign files are made from a good dump, so each differs from it in one way: a missing
  // tail, an extra byte, or one changed byte at offset 10.
  std::string const bytes = twtest::read_file(dump);
  struct Case {
    char const* what;
    std::string content;
  } const cases[] = {
      {"empty", ""},
      {"text", "not a dump at all, just some words"},
      {"cut short", bytes.substr(0, bytes.size() - 5)},
      {"one byte more", bytes + "x"},
      {"damaged", bytes.substr(0, 10) + std::string(1, static_cast<char>(bytes[10] ^ 0x55)) + bytes.substr(11)},
  };
  for (auto const& c : cases) {
    std::string const path = dir_ / "foreign.bin";
    twtest::write_file(path, c.content);
    EXPECT_EQ(post("restore", path).errorText(), R"({"message":"Failed to restore DB.","name":"InternalError"})")
        << c.what;
    // Compared after every refusal: a restore that emptied the store before checking the dump
    // would show here.
    EXPECT_EQ(entities(), R"([{"id":"a"}])") << c.what;
  }
  {
    // Another key: the dump deciphers to nothing usable.
    twtest::ScopedEnv key("TINTWISE_DUMP_KEY", std::string(64, 'a').c_str());
    // While the variable is set, the earlier dump is refused and a dump written under the same key
    // can be restored.
    EXPECT_EQ(post("restore", dump).status, 500);
    ASSERT_EQ(post("dump", dir_ / "other-key.bin").status, 200);
    EXPECT_EQ(post("restore", dir_ / "other-key.bin").status, 200);
  }
  // The old value is back, and the roles are swapped: the dump of the other key fails and the
  // first one works. The key is thus taken from the environment at the time of the call, not once
  // for the process.
  EXPECT_EQ(post("restore", dir_ / "other-key.bin").status, 500);
  EXPECT_EQ(post("restore", dump).status, 200);
  EXPECT_EQ(entities(), R"([{"id":"a"}])");
  // A missing file fails at opening, with another message than a file whose content is refused.
  EXPECT_EQ(post("restore", dir_ / "missing.bin").errorText(), R"({"message":"Open file.","name":"InternalError"})");
}

// Every record read whole, yet the dump ends at a pair boundary before its
// end: a listed model then lacks its identifier list or a listed identifier
// its entity. Refused before the store is emptied.
TEST_F(DatabaseFileOps, RestoreRefusesADumpCutBetweenTwoRecordsAndKeepsTheStore) {
  // A second model with one entity, so that a cut can fall after a complete first model.
  std::string const k = R"({"file":"db.0","model":"k"})";
  ASSERT_EQ(file("PUT").status, 200);
  fill(R"([{"id":"e1"},{"id":"e2","v":""},{"id":"e3","n":[1]}])");
  ASSERT_EQ(lib_.call("DatabaseModel", "PUT", k).status, 200);
  ASSERT_EQ(lib_.call("DatabaseModel", "PUT", k, "", R"([{"id":"x"}])").status, 200);
  // Model list and both models' entities in one string; a difference in any of them shows in a
  // single comparison.
  auto const everything = [&] {
    return file("GET").valueText() + entities() + lib_.call("DatabaseModel", "GET", k).valueText();
  };
  std::string const dumped = everything();
  std::string const dump = dir_ / "dump.bin";
  ASSERT_EQ(post("dump", dump).status, 200);
  // Changes the store after the dump, so that "kept as it was" and "restored" give different
  // texts.
  ASSERT_EQ(model("PUT", R"([{"id":"later"}])").status, 200);
  std::string const later = everything();

  // Where each pair ends: the model list, m's list, its three entities, k's list, k's entity.
  std::string const bytes = twtest::read_file(dump);
  std::vector<size_t> ends;
  for (size_t at = 0, record = 0; at + 4 <= bytes.size(); ++record) {
    auto const byte = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(bytes[at + i])); };
    // A record is a length of four bytes, lowest byte first, and then that many bytes. The length
    // bytes 05 00 00 00 move `at` on by 4 + 5 = 9.
    at += 4 + (byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    // Keys and values alternate, so records 0 and 1 form the first pair and a pair ends after each
    // odd record.
    if (record % 2 == 1) ends.push_back(at);
  }
  // One model list, two identifier lists, three entities of m and one of k make 7 pairs. That the
  // last one ends at the file size shows that the walk read the lengths correctly.
  ASSERT_EQ(ends.size(), 7u);
  ASSERT_EQ(ends.back(), bytes.size());

  constexpr char kFailed[] = R"({"message":"Failed to restore DB.","name":"InternalError"})";
  struct Case {
    char const* what;
    size_t end;
    char const* error;
    // Refers to `later` or `dumped`, which outlive the table.
    std::string const& held;
  } const cases[] = {
      {"after the model list", ends[0], kFailed, later},
      {"after m's identifier list", ends[1], kFailed, later},
      {"after m's first entity", ends[2], kFailed, later},
      {"after m's last entity", ends[4], kFailed, later},
      // Every listed model has its list here: only k's entity is missing.
      {"after k's identifier list", ends[5], kFailed, later},
      {"whole", ends[6], "null", dumped},
  };
  // The whole dump has to stay the last case: it succeeds and replaces the content that the cases
  // before it expect to find unchanged.
  for (auto const& c : cases) {
    std::string const path = dir_ / "cut.bin";
    twtest::write_file(path, bytes.substr(0, c.end));
    EXPECT_EQ(post("restore", path).errorText(), c.error) << c.what;
    EXPECT_EQ(everything(), c.held) << c.what;
  }
  // Opened afresh with every key checked, so the restored store is shown to be consistent on disk
  // and not just in the open object.
  ASSERT_EQ(file("DELETE").status, 200);
  EXPECT_EQ(file("GET", R"({"checkAllKeys":true})").valueText(), R"(["m","k"])");
}

// Covers the order of the checks in a POST and the two kinds of export. The entities are listed as
// b, a and one holds quotation marks, so list order and escaping show in the output.
TEST_F(DatabaseFileOps, PostErrorsAndExports) {
  // The type is wrong here as well, but a closed database is reported first.
  EXPECT_EQ(post("Dump", dir_ / "x").errorText(), R"({"message":"Database is not opened yet.","name":"Error"})");
  ASSERT_EQ(file("PUT").status, 200);
  fill(R"([{"id":"b","v":"\"q\""},{"id":"a"}])");
  // Types are compared exactly: "Dump" is not "dump". The same request now gets past the lookup
  // and fails on its type.
  EXPECT_EQ(post("Dump", dir_ / "x").errorText(), R"({"message":"type is invalid.","name":"BadRequestError"})");
  EXPECT_EQ(file("POST", "{}").status, 400);

  ASSERT_EQ(post("export", dir_ / "all.json").text, kOk);
  EXPECT_EQ(twtest::read_file(dir_ / "all.json"), R"({"m":[{"id":"b","v":"\"q\""},{"id":"a"}]})");
  EXPECT_EQ(post("export", dir_ / "bad.json", R"(,"models":["m","nothing"])").errorText(),
            R"({"message":"Model is not found.","name":"InternalError"})");
  EXPECT_EQ(twtest::read_file(dir_ / "bad.json"), R"({"m":[{"id":"b","v":"\"q\""},{"id":"a"}])");  // models before it stay

  // Unlike the text export, a database export accepts a model the source does not have and gives
  // it an empty identifier list, which lets the copy pass the full key check below.
  ASSERT_EQ(post("export", dir_ / "copy.db", R"(,"fileType":"db","models":["m","nothing"])").text, kOk);
  // The copy is opened under a name of its own with an explicit path, since its file name
  // "copy.db" differs from the name "copy".
  Answer const opened = lib_.call("DatabaseFile", "GET", R"({"file":"copy"})", "",
                                  R"({"path":")" + (dir_ / "copy.db") + R"(","checkAllKeys":true})");
  EXPECT_EQ(opened.valueText(), R"(["m","nothing"])");
  EXPECT_EQ(lib_.call("DatabaseModel", "GET", R"({"file":"copy","model":"m"})").valueText(),
            R"([{"id":"b","v":"\"q\""},{"id":"a"}])");
}

// Files may grow to a few bytes only while it lives: what the stream still
// buffers can then not be written when the file is closed, as on a full disk.
class FileSizeLimit {
 public:
  // Lowers the soft limit and leaves the hard one alone, so the destructor may raise it again
  // without privileges. The limit holds for the whole process.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // The default action of SIGXFSZ ends the process; ignored, the write past the limit fails with
    // an error that the library can report.
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  sighandler_t previous_ = SIG_DFL;
};

// A dump or export whose tail is lost when the file is closed is an error,
// and the cut-short file is not left behind to be taken for a whole one; a
// device as the target (a full one here) is answered the same and kept.
TEST_F(DatabaseFileOps, DumpOrExportThatCannotBeClosedIsAnErrorAndLeavesNoFile) {
  ASSERT_EQ(file("PUT").status, 200);
  fill(R"([{"id":"a","text":"0123456789abcdef"},{"id":"b"}])");
  struct Case {
    char const* type;
    char const* error;
  } const cases[] = {
      {"dump", R"({"message":"Failed to dump DB.","name":"InternalError"})"},
      {"export", R"({"message":"Failed to write data.","name":"InternalError"})"},
  };
  for (auto const& c : cases) {
    std::string const target = dir_ / (std::string(c.type) + ".out");
    // A file is there beforehand, so the check below shows that a failed write removes the target
    // even when the name was already in use.
    twtest::write_file(target, "an older file of that name");
    Answer answer;
    {
      // In a block of its own, so that the limit covers this one call and not the test's other
      // file writes. At 8 bytes, neither output fits.
      FileSizeLimit const limit(8);
      answer = post(c.type, target);
    }
    EXPECT_EQ(answer.errorText(), c.error) << c.type;
    EXPECT_FALSE(stdfs::exists(target)) << c.type;

    // Every write to /dev/full fails for lack of space, which gives the same error without a size
    // limit.
    EXPECT_EQ(post(c.type, "/dev/full").errorText(), c.error) << c.type;
    struct stat status {};
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    // Still a character device: the cleanup removes regular files and nothing else.
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << c.type;

    EXPECT_EQ(post(c.type, target).text, kOk) << c.type;  // room again: the same request succeeds
  }
  // The last successful round left a whole dump here, so it must restore to the same entities.
  EXPECT_EQ(post("restore", dir_ / "dump.out").text, kOk);
  EXPECT_EQ(entities(), R"([{"id":"a","text":"0123456789abcdef"},{"id":"b"}])");
}

// The lock is held for the whole call: a FIFO with nobody at its other end
// is refused at once, stays a FIFO, and a restore from it keeps the records.
TEST_F(DatabaseFileOps, FifoWithNobodyAtTheOtherEndIsRefusedAtOnce) {
  ASSERT_EQ(file("PUT").status, 200);
  fill(R"([{"id":"a"}])");
  std::string const fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO normally waits for the other end. Dump and export would wait for a reader,
  // restore for a writer, so both directions are tried.
  for (char const* type : {"dump", "export", "restore"}) {
    Answer answer;
    EXPECT_TRUE(twtest::ends_without_fifo_partner(fifo, [&] { answer = post(type, fifo); })) << type;
    EXPECT_EQ(answer.errorText(), R"({"message":"Open file.","name":"InternalError"})") << type;
    struct stat status {};
    // The cleanup after a failed dump or export must not have replaced or removed the FIFO.
    EXPECT_TRUE(::stat(fifo.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) << type;
    EXPECT_EQ(entities(), R"([{"id":"a"}])") << type;
  }
}

// Checks that the database answers again after a copy, both when the copy succeeded and when it
// failed.
TEST_F(DatabaseFileOps, PlainCopyReopensTheDatabase) {
  ASSERT_EQ(file("PUT").status, 200);
  fill(R"([{"id":"a"}])");
  ASSERT_EQ(post("backup", dir_ / "copy").text, kOk);
  EXPECT_EQ(entities(), R"([{"id":"a"}])");
  // CURRENT is the file by which LevelDB finds its manifest, so its presence shows that the
  // store's own files were copied.
  EXPECT_TRUE(stdfs::is_regular_file(dir_ / "copy/CURRENT"));
  // The copy takes no sub-folders, so an extra one in the store's folder makes it fail.
  stdfs::create_directory(dir_ / "db.0/sub");
  EXPECT_EQ(post("backup", dir_ / "copy2").errorText(), R"({"message":"Copy database.","name":"InternalError"})");
  EXPECT_EQ(entities(), R"([{"id":"a"}])");
}

TEST_F(DatabaseFileOps, AutomaticBackupAtOpenIsNamedByItsDigest) {
  // Created and closed while automatic backup is still off, so the GET below is the first open
  // that can make an archive.
  makeStore(R"([{"id":"a"}])");
  EXPECT_TRUE(archives().empty());  // a new database is not backed up
  settings(R"({"autoBackup":{"enable":true}})");
  events_.clear();
  ASSERT_EQ(file("GET").valueText(), R"(["m"])");
  std::vector<std::string> const made = archives();
  ASSERT_EQ(made.size(), 1u);
  // "db-<14 digits>-<64 lower-case hex>.zip"
  ASSERT_EQ(made[0].size(), 86u);
  // The lengths add up to 3 + 14 + 1 + 64 + 4 = 86. The digits therefore end before position 17,
  // the digest fills 18 to 81 and the extension starts at 82.
  EXPECT_EQ(made[0].substr(0, 3), "db-");
  EXPECT_EQ(made[0].find_first_not_of("0123456789", 3), 17u);
  EXPECT_EQ(made[0].find_first_not_of("0123456789abcdef", 18), 82u);
  EXPECT_EQ(made[0].substr(82), ".zip");
  // The digest in the name is that of the finished archive's bytes, which is why a changed archive
  // can be told by its name.
  EXPECT_EQ(made[0].substr(18, 64), sha256Of(twtest::read_file(backups_ / made[0])));
  std::string const path = dir_ / "db.0";
  auto const backup = events_.of("DBAutoBackup");
  ASSERT_EQ(backup.size(), 2u);
  EXPECT_EQ(backup[0], R"({"path":")" + path + R"(","status":"begin"})");
  EXPECT_EQ(backup[1], R"({"backup":")" + (backups_ / made[0]) + R"(","path":")" + path + R"(","status":"end"})");
  // Opening an intact store must not set off a restore.
  EXPECT_TRUE(events_.of("DBAutoRestore").empty());
  EXPECT_EQ(entities(), R"([{"id":"a"}])");
}

TEST_F(DatabaseFileOps, BrokenStoreComesBackFromTheNewestArchiveThatVerifies) {
  makeStore(R"([{"id":"old"}])");
  settings(R"({"autoBackup":{"enable":true}})");
  char const* const later[] = {R"([{"id":"new"}])", R"([{"id":"newest"}])", nullptr};
  // Each open archives the store as it stands, and the PUT afterwards adds an entity for the next
  // round. The archives hold "old", then "old" and "new", then "old", "new" and "newest".
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(file("GET").status, 200);
    stampNewArchive(i);
    // Nothing is added after the third archive.
    if (later[i]) {
      ASSERT_EQ(model("PUT", later[i]).status, 200);
    }
    ASSERT_EQ(file("DELETE").status, 200);
  }
  std::vector<std::string> const made = archives();
  ASSERT_EQ(made.size(), 3u);

  // The newest archive tampered with, the store itself broken.
  std::string const tamperedPath = backups_ / made[2];
  std::string bytes = twtest::read_file(tamperedPath);
  // One flipped bit is enough: the digest no longer matches the one in the name.
  bytes[bytes.size() / 2] ^= 0x01;
  twtest::write_file(tamperedPath, bytes);
  // CURRENT now names a manifest that does not exist, so LevelDB cannot open the folder.
  twtest::write_file(dir_ / "db.0/CURRENT", "MANIFEST-999999\n");

  events_.clear();
  // Without a backup at open, the archives and events seen below come from the restore alone.
  settings(R"({"autoBackup":{"disableBackupAtOpen":true}})");
  Answer const opened = file("GET");
  ASSERT_EQ(opened.status, 200) << opened.text;
  EXPECT_FALSE(stdfs::exists(tamperedPath));  // refused and removed
  std::string const path = dir_ / "db.0";
  std::string const restoredFrom = backups_ / made[1];
  auto const restore = events_.of("DBAutoRestore");
  // Just one "try": the tampered archive is dropped before an attempt is announced, and the next
  // older one succeeds at once.
  ASSERT_EQ(restore.size(), 3u);
  EXPECT_EQ(restore[0], R"({"path":")" + path + R"(","status":"begin"})");
  EXPECT_EQ(restore[1], R"({"backup":")" + restoredFrom + R"(","path":")" + path + R"(","status":"try"})");
  EXPECT_EQ(restore[2], R"({"backup":")" + restoredFrom + R"(","path":")" + path + R"(","status":"end"})");
  EXPECT_TRUE(events_.of("DBAutoBackup").empty());
  // "newest" was in the tampered archive alone, so falling back to the second archive loses it.
  EXPECT_EQ(lib_.call("DatabaseModel", "GET", R"({"file":"db.0","model":"m"})", R"({"id":true})").valueText(),
            R"(["old","new"])");
  EXPECT_FALSE(stdfs::exists(path + "_tmp"));
  // Cutting the 4 characters of ".zip" off the archive's name gives the name of the folder it was
  // unpacked to.
  EXPECT_FALSE(stdfs::exists(dir_ / made[1].substr(0, made[1].size() - 4)));  // extraction folder gone
}

// The same recovery for a database that is one file: it must come back as a file under its own
// name, with no temporary copy beside it.
TEST_F(DatabaseFileOps, SingleFileStoreIsRestoredInPlace) {
  // Given at creation only. The later GETs name no type and recognise the database by its being a
  // regular file.
  std::string const data = R"({"type":"sqlite"})";
  ASSERT_EQ(file("PUT", data).status, 200);
  fill(R"([{"id":"a"}])");
  ASSERT_EQ(file("DELETE").status, 200);
  settings(R"({"autoBackup":{"enable":true}})");
  ASSERT_EQ(file("GET").status, 200);
  ASSERT_EQ(file("DELETE").status, 200);
  ASSERT_EQ(archives().size(), 1u);
  // Overwrites the whole file with bytes that are no SQLite header, so opening it fails.
  twtest::write_file(dir_ / "db.0", std::string(4096, 'g'));
  events_.clear();
  Answer const opened = file("GET");
  ASSERT_EQ(opened.status, 200) << opened.text;
  // The three are begin, try and end, as for a folder store.
  EXPECT_EQ(events_.of("DBAutoRestore").size(), 3u);
  EXPECT_EQ(entities(), R"([{"id":"a"}])");
  EXPECT_TRUE(stdfs::is_regular_file(dir_ / "db.0"));
  EXPECT_FALSE(stdfs::exists(dir_ / "db.0_tmp"));
}

// "db.0" and "db.1" both lose their extension in archive names, so their archives look alike by
// name. Restoring db.0 from db.1's archive would put another database's records in its place.
TEST_F(DatabaseFileOps, ArchivesOfAnotherDatabaseWithTheSameBaseNameAreNeverUsed) {
  // Backups are on but not made at open, so the one requested for db.1 is the only archive there.
  settings(R"({"autoBackup":{"enable":true,"disableBackupAtOpen":true}})");
  ASSERT_EQ(lib_.call("DatabaseFile", "PUT", R"({"file":"db.1"})").status, 200);
  ASSERT_EQ(lib_.call("DatabaseFile", "POST", R"({"file":"db.1"})", "", R"({"type":"autoBackup"})").status, 200);
  ASSERT_EQ(archives().size(), 1u);
  makeStore(R"([{"id":"a"}])");
  twtest::write_file(dir_ / "db.0/CURRENT", "MANIFEST-999999\n");
  // An error is the right answer here, even though an archive with a matching digest lies in the
  // folder.
  EXPECT_EQ(file("GET").errorText(),
            R"({"message":"Database is broken but valid backup files are not found.","name":"DBRestoreError"})");
  EXPECT_EQ(archives().size(), 1u);  // db.1's archive stays, untouched
  EXPECT_EQ(lib_.call("DatabaseFile", "GET", R"({"file":"db.1"})").status, 200);
}

// Makes three archives with a limit of two. Retention must remove the oldest by name and the
// leftover of an unfinished backup, but no file that is not its own.
TEST_F(DatabaseFileOps, ManualBackupAndRetention) {
  settings(R"({"autoBackup":{"maxOutputCount":2}})");
  ASSERT_EQ(file("PUT").status, 200);
  fill(R"([{"id":"a"}])");
  std::string const foreign = backups_ / "notes";  // no extension, not ours
  twtest::write_file(foreign, "keep me");
  // A time-stamped name without digest and extension, as a backup that did not finish leaves it;
  // the next backup clears it away.
  twtest::write_file(backups_ / "db-20200101000000", "left by a crash");
  events_.clear();
  std::vector<std::string> made;
  for (int i = 0; i < 3; ++i) {
    // Another entity each time gives each archive other bytes and so another digest; two made
    // within one second still get different names.
    ASSERT_EQ(model("PUT", R"([{"id":"x)" + std::to_string(i) + R"("}])").status, 200);
    // The empty path does no harm, since this type does not read it.
    Answer const backup = post("autoBackup", "");
    ASSERT_EQ(backup.status, 200) << backup.text;
    EXPECT_EQ(backup.value()["path"].toString(), dir_ / "db.0");
    made.push_back(backup.value()["backup"].toString());
    EXPECT_EQ(model("GET", "", R"({"count":true})").status, 200);  // open again
  }
  // Only backups made at open send events; a requested one reports in its answer.
  EXPECT_TRUE(events_.of("DBAutoBackup").empty());
  EXPECT_EQ(archives().size(), 2u);
  EXPECT_TRUE(stdfs::exists(foreign));
  EXPECT_FALSE(stdfs::exists(backups_ / "db-20200101000000"));
  std::vector<std::string> const kept = archives();
  // Archives made within one second are ordered by digest, not by age. Sorted the same way, `made`
  // has the two that were kept at its end.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(backups_ / kept[0], made[1]);
  EXPECT_EQ(backups_ / kept[1], made[2]);

  std::string const blocked = dir_ / "blocked";
  twtest::write_file(blocked, "a file where the backup folder should be");
  // The output folder would have to lie inside a regular file, so it cannot be made and the backup
  // fails.
  EXPECT_EQ(post("autoBackup", "", R"(,"autoBackup":{"outputDirectory":")" + blocked + "/sub\"}").errorText(),
            R"({"message":"Failed to backup database.","name":"InternalError"})");
  EXPECT_EQ(entities().substr(0, 1), "[");  // open again
}

// Two groups of names: those refused outright because they could lead out of the store folder, and
// valid names of things that are no store, which a permanent delete must leave alone.
TEST_F(DatabaseFileOps, NamesThatAreNotNamesAreRefused) {
  stdfs::create_directories(dir_ / "victim");
  twtest::write_file(dir_ / "victim/keep.txt", "x");
  twtest::write_file(dir_ / "plain.txt", "not a store");
  for (char const* name : {"../victim", "..", ".", "a/b", "a\\b", "/tmp"}) {
    pocketjson::Value p(pocketjson::Type::Object);
    p["file"] = name;
    // No database of these names is open, yet POST gives the same error and not 404: the name is
    // checked before the lookup.
    for (char const* method : {"GET", "PUT", "POST", "DELETE"}) {
      Answer const answer = lib_.call("DatabaseFile", method, p.serialize(0), "", R"({"deletePermanently":true})");
      EXPECT_EQ(answer.errorText(), R"({"message":"file is invalid.","name":"BadRequestError"})") << name << method;
    }
  }
  // A permanent delete by name removes only a store.
  for (char const* name : {"victim", "plain.txt"}) {
    pocketjson::Value p(pocketjson::Type::Object);
    p["file"] = name;
    // Answered with 200 although nothing is removed; the files checked below tell the difference.
    EXPECT_EQ(lib_.call("DatabaseFile", "DELETE", p.serialize(0), "", R"({"deletePermanently":1})").status, 200);
  }
  EXPECT_TRUE(stdfs::exists(dir_ / "victim/keep.txt"));
  EXPECT_TRUE(stdfs::exists(dir_ / "plain.txt"));
  makeStore("[]");
  // The string "yes" does not count as true, so this closes the database and keeps its folder; the
  // number 1 below does count and deletes it.
  EXPECT_EQ(file("DELETE", R"({"deletePermanently":"yes"})").status, 200);
  EXPECT_TRUE(stdfs::exists(dir_ / "db.0"));
  EXPECT_EQ(file("DELETE", R"({"deletePermanently":1})").status, 200);
  EXPECT_FALSE(stdfs::exists(dir_ / "db.0"));
}

}  // namespace
