// Backup archives: zip round trips, extraction that never leaves its folder,
// and the listing that keeps valid archives and removes only what the store
// itself left behind.
#include "db/backup_archive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>

#include "db/db_manager.h"
#include "db/test_support.h"

namespace {

using namespace brioche::db;
namespace stdfs = std::filesystem;

// Uses minizip directly, because the tests need entry names that ZipCompressTo wouldn't produce.
// Each entry holds one byte, and the zip gets no comment.
void rawZip(std::string const& path, std::vector<std::string> const& names) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (auto const& name : names) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    zipWriteInFileInZip(zip, "x", 1);
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

TEST(BackupArchive, FolderRoundTripKeepsRelativeNames) {
  treacle_test::TempDir dir;
  stdfs::create_directories(dir / "db/sub");
  twtest::write_file(dir / "db/CURRENT", "MANIFEST-1\n");
  // 5000 bytes take several of the 1024-byte blocks, four full ones and a last one of 904, so both
  // copy loops run more than once.
  twtest::write_file(dir / "db/sub/deep", std::string(5000, 'z'));
  ASSERT_TRUE(ZipCompressTo(dir / "db", dir / "a.zip", "db.0"));
  EXPECT_EQ(ArchiveSourceName(dir / "a.zip"), "db.0");
  ASSERT_TRUE(ZipDecompressTo(dir / "a.zip", dir / "out"));
  EXPECT_EQ(twtest::read_file(dir / "out/CURRENT"), "MANIFEST-1\n");
  EXPECT_EQ(twtest::read_file(dir / "out/sub/deep"), std::string(5000, 'z'));
  // A missing source fails only after the zip has been created, so the next check shows that the
  // partial file was deleted.
  EXPECT_FALSE(ZipCompressTo(dir / "missing", dir / "b.zip", "x"));
  EXPECT_FALSE(stdfs::exists(dir / "b.zip"));
}

TEST(BackupArchive, ExtractionNeverLeavesItsFolder) {
  treacle_test::TempDir dir;
  // The first case puts a harmless entry before the bad one: if names were checked while writing,
  // "CURRENT" would already be on disk. The last case has a file without an entry for its folder,
  // and a folder entry.
  struct Case {
    std::vector<std::string> names;
    bool ok;
  } const cases[] = {
      {{"CURRENT", "../escaped"}, false},
      {{"a/../../escaped"}, false},
      {{"..\\escaped"}, false},
      {{"/tmp/escaped"}, false},
      {{}, false},
      {{"a/b", "c/"}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string const archive = dir / ("case" + std::to_string(i) + ".zip");
    rawZip(archive, cases[i].names);
    std::string const out = dir / ("out/case" + std::to_string(i));
    EXPECT_EQ(ZipDecompressTo(archive, out), cases[i].ok) << i;
    if (!cases[i].ok) {
      EXPECT_FALSE(stdfs::exists(out)) << i;  // refused before anything is written
    }
  }
  // Looks in the places a climbing name could reach: one level above a case's folder is "out", two
  // levels above is the temporary folder.
  EXPECT_FALSE(stdfs::exists(dir / "escaped"));
  EXPECT_FALSE(stdfs::exists(dir / "out/escaped"));
}

TEST(BackupArchive, ListingRemovesOnlyWhatTheStoreLeft) {
  treacle_test::TempDir dir;
  AutoBackupSettings settings;
  // The temporary folder doubles as the backup folder, so every file made directly in it is seen
  // by the listing.
  settings.outputDirectory = dir.path();
  std::string const db = dir / "data/db.0";
  stdfs::create_directories(db);
  twtest::write_file(db + "/CURRENT", "x");
  std::string digest;
  // Zipped under a neutral name first, because the final name needs the digest of the finished
  // file.
  ASSERT_TRUE(ZipCompressTo(db, dir / "tmp", "db.0"));
  ASSERT_TRUE(CalcSHA256Hash(dir / "tmp", digest));
  std::string const valid = "db-20240101000000-" + digest + ".zip";
  stdfs::copy_file(dir / "tmp", dir / valid);
  std::string upper = digest;
  for (auto& c : upper) c = static_cast<char>(std::toupper(c));
  // Same bytes as the valid archive, but the digest in the name differs in case, so it counts as a
  // mismatch and is removed.
  stdfs::copy_file(dir / "tmp", dir / ("db-20240101000001-" + upper + ".zip"));
  // "db.1" shares the base name "db" and its digest is right; only the recorded source name keeps
  // it off the list, and it must not be deleted.
  ASSERT_TRUE(ZipCompressTo(db, dir / "tmp1", "db.1"));
  ASSERT_TRUE(CalcSHA256Hash(dir / "tmp1", digest));
  std::string const otherDatabase = "db-20240101000002-" + digest + ".zip";
  stdfs::rename(dir / "tmp1", dir / otherDatabase);
  // Removed so that this working file doesn't turn up among the files left over.
  stdfs::remove(dir / "tmp");
  twtest::write_file(dir / ("db-20240101000003-" + std::string(64, '0') + ".zip"), "");  // empty: no digest
  // Only the first name has the form of a temporary archive of "db". The others differ in prefix,
  // length or extension and must survive.
  for (char const* name : {"db-20240101000004", "notes", "db-x.zip", "db-2024.txt", "other-20240101000005"})
    twtest::write_file(dir / name, "x");

  std::vector<fs::Path> const found = FindBackupFiles(settings, fs::Path(db));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].string(), dir / valid);
  std::vector<std::string> left;
  // Only regular files count, which leaves out the "data" folder holding the database.
  for (auto const& entry : stdfs::directory_iterator(dir.path()))
    if (entry.is_regular_file()) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> const expected = {"db-2024.txt", valid, otherDatabase,
                                             "db-20240101000003-" + std::string(64, '0') + ".zip", "db-x.zip",
                                             "notes", "other-20240101000005"};
  // The digests change the order of names, so both lists are sorted before they are compared.
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(left, sorted);  // upper-case digest and the temporary archive are gone
}

}  // namespace
