// Dump file records: sizes and padding, ECB's identical blocks, the key
// setting, and what a database with no models dumps to.
#include "db/dump_file.h"

#include <gtest/gtest.h>

#include "db/leveldb_db.h"
#include "db/test_support.h"

namespace {

using namespace brioche::db;

TEST(DumpFile, RecordsArePaddedAndEncipheredOnTheirOwn) {
  treacle_test::TempDir dir;
  twtest::ScopedEnv noKey("TINTWISE_DUMP_KEY", nullptr);
  std::string const path = dir / "r.bin";
  {
    DumpFile dump;
    ASSERT_TRUE(dump.keyValid());
    ASSERT_TRUE(dump.open(path, "wb"));
    ASSERT_TRUE(dump.write(std::string(16, 'a')));
    ASSERT_TRUE(dump.write("same"));
    ASSERT_TRUE(dump.write("same"));
  }
  std::string const bytes = twtest::read_file(path);
  ASSERT_EQ(bytes.size(), 4u + 32 + 4 + 16 + 4 + 16);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x20\0\0\0", 4));
  EXPECT_EQ(bytes.substr(36, 20), bytes.substr(56, 20));
  {
    DumpFile dump;
    ASSERT_TRUE(dump.open(path, "rb"));
    std::string text;
    ASSERT_TRUE(dump.read(text));
    EXPECT_EQ(text, std::string(16, 'a'));
    EXPECT_FALSE(dump.write("x"));  // opened for reading
  }
  twtest::ScopedEnv key("TINTWISE_DUMP_KEY", std::string(64, 'b').c_str());
  DumpFile other;
  ASSERT_TRUE(other.open(dir / "o.bin", "wb"));
  ASSERT_TRUE(other.write(std::string(16, 'a')));
  other.close();
  EXPECT_NE(twtest::read_file(dir / "o.bin"), bytes.substr(0, 36));
  twtest::ScopedEnv bad("TINTWISE_DUMP_KEY", "not hex");
  DumpFile refused;
  EXPECT_FALSE(refused.keyValid());
  ASSERT_TRUE(refused.open(dir / "n.bin", "wb"));
  EXPECT_FALSE(refused.write("x"));
}

TEST(DumpFile, DatabaseWithoutModelsIsOnePair) {
  treacle_test::TempDir dir;
  LevelDB db;
  DBOpenOptions options;
  options.createIfMissing = true;
  db.open(fs::Path(dir / "db"), options);
  DumpFile dump;
  ASSERT_TRUE(dump.open(dir / "d.bin", "wb"));
  ASSERT_TRUE(dump.write(&db));
  dump.close();
  ASSERT_TRUE(dump.open(dir / "d.bin", "rb"));
  std::string key, value;
  ASSERT_TRUE(dump.read(key, value));
  EXPECT_EQ(key, "__models__");
  EXPECT_EQ(value, "[]");
  EXPECT_FALSE(dump.read(key));
}

}  // namespace
