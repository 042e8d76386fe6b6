// Dump file records: sizes and padding, ECB's identical blocks, the key
// setting, and what a database with no models dumps to.
#include "db/dump_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "db/leveldb_db.h"
#include "db/test_support.h"

// The largest single allocation made while a test watches, so a test can see
// that a length read from a file did not size a buffer on its own.
namespace {
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

void* watchedAllocate(size_t size) noexcept {
  if (watching.load(std::memory_order_relaxed)) {
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
  }
  return std::malloc(size ? size : 1);
}
}  // namespace

// Every plain form, so each block is freed by the form that made it.
void* operator new(size_t size) {
  if (void* block = watchedAllocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return ::operator new(size); }
void* operator new(size_t size, std::nothrow_t const&) noexcept { return watchedAllocate(size); }
void* operator new[](size_t size, std::nothrow_t const&) noexcept { return watchedAllocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, std::nothrow_t const&) noexcept { std::free(block); }
void operator delete[](void* block, std::nothrow_t const&) noexcept { std::free(block); }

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

// Stores that are whole however odd they look restore record for record,
// over a store whose earlier records are then gone, and open with every key
// checked. A missing entity is dumped as an empty record and comes back so.
TEST(DumpFile, WholeDumpsOfOddStoresRestoreRecordForRecord) {
  using Records = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    char const* what;
    Records records;
  } const cases[] = {
      {"no models", {{"__models__", "[]"}}},
      {"a model without identifiers", {{"__models__", R"(["m"])"}, {"m_id_", "[]"}}},
      {"a model without a list", {{"__models__", R"(["m"])"}}},
      {"duplicate and missing entities", {{"__models__", R"(["m"])"}, {"m_id_", R"(["a","a","b"])"}, {"m:a", "{}"}}},
      {"names holding ':' and '_id_', a number",
       {{"__models__", R"(["a:b","x_id_",1])"},
        {"a:b_id_", R"(["c:d"])"},
        {"a:b:c:d", R"({"v":1})"},
        {"x_id__id_", "[2]"},
        {"x_id_:2", "[]"},
        {"1_id_", "[]"}}},
  };
  treacle_test::TempDir dir;
  DBOpenOptions options;
  options.createIfMissing = true;
  int index = 0;
  for (auto const& c : cases) {
    std::string const name = std::to_string(index++);
    std::string const dumpPath = dir / (name + ".bin");
    LevelDB source;
    source.open(fs::Path(dir / (name + "-source")), options);
    for (auto const& [key, value] : c.records) source.put(key, value);
    DumpFile dump;
    ASSERT_TRUE(dump.open(dumpPath, "wb"));
    ASSERT_TRUE(dump.write(&source));
    ASSERT_TRUE(dump.close());

    LevelDB target;
    fs::Path const targetPath(dir / (name + "-target"));
    target.open(targetPath, options);
    target.put("__models__", R"(["old"])");
    target.put("old_id_", R"(["1"])");
    target.put("old:1", "{}");
    ASSERT_TRUE(dump.openRegular(dumpPath));
    ASSERT_TRUE(dump.read(&target)) << c.what;
    for (auto const& [key, value] : c.records) EXPECT_EQ(target.get(key), value) << c.what << " " << key;
    EXPECT_FALSE(target.has("old:1")) << c.what;
    target.close();
    DBOpenOptions checked;
    EXPECT_EQ(target.open(targetPath, checked).serialize(0), source.getModelList().serialize(0)) << c.what;
  }
}

// A damaged length field claims almost 4 GiB and 16 bytes follow: the record
// is refused, and no buffer of the claimed size is ever made, whether the
// file's size is known (a regular file) or not (a pipe).
TEST(DumpFile, ClaimedLengthBeyondTheFileAllocatesNothingOfThatSize) {
  treacle_test::TempDir dir;
  std::string const record = std::string("\xf0\xff\xff\xff", 4) + std::string(16, 'x');
  struct Case {
    char const* what;
    bool pipe;
  } const cases[] = {{"regular file", false}, {"pipe", true}};
  for (auto const& c : cases) {
    std::string const path = dir / (c.pipe ? "fifo" : "file");
    std::thread writer;
    if (c.pipe) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      writer = std::thread([&] {
        int const fd = ::open(path.c_str(), O_WRONLY);
        if (fd < 0) return;
        ssize_t const written = ::write(fd, record.data(), record.size());
        (void)written;
        ::close(fd);
      });
    } else {
      twtest::write_file(path, record);
    }
    DumpFile dump;
    bool const opened = dump.open(path, "rb");
    largest = 0;
    watching = true;
    std::string text = "kept";
    bool const read = opened && dump.read(text);
    watching = false;
    if (writer.joinable()) writer.join();
    ASSERT_TRUE(opened) << c.what;
    EXPECT_FALSE(read) << c.what;
    EXPECT_EQ(text, "kept") << c.what;
    EXPECT_LT(largest.load(), size_t{16} << 20) << c.what;
  }
}

}  // namespace
