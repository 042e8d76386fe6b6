// The blocks behind values as threads come and go: blocks freed on another
// thread than the one that took them, threads that end holding free blocks,
// and a library that read JSON closed while the threads that used it live on.
// The chunk counts hold only where the pool is on (optimised builds); the
// values' contents are checked everywhere.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pocketjson/pocketjson.h"
#include "pool_chunks.h"

namespace pocketjson {
namespace {

using detail::poolChunks;

// Objects, members, strings and arrays: blocks of most sizes the pool serves.
Value document(int records, int tag) {
  Value doc;
  Value& list = doc["records"];
  for (int i = 0; i < records; ++i) {
    Value record;
    record["index"] = i;
    record["tag"] = tag;
    record["name"] = "a record name longer than the short form";
    record["xyz"].push_back(0.25 * i);
    record["xyz"].push_back(Value(Type::Object));
    list.push_back(record);
  }
  return doc;
}

bool intact(Value const& doc, int records, int tag) {
  Value const& list = doc["records"];
  if (!list.isArray() || list.size() != static_cast<std::size_t>(records)) return false;
  for (int i = 0; i < records; ++i) {
    Value const& r = list[static_cast<std::size_t>(i)];
    if (r["index"].toInt(-1) != i || r["tag"].toInt(-1) != tag ||
        r["name"].toString() != "a record name longer than the short form" || r["xyz"].size() != 2)
      return false;
  }
  return true;
}

// Threads that each build, check and free a document and end: a later
// thread reuses what an ended one held, so the pool does not grow with the
// number of threads, whether they run one after another or side by side.
TEST(NodePool, EndedThreadsLeaveTheirBlocksToLaterThreads) {
  struct Case {
    char const* name;
    int waves;
    int threadsPerWave;
  };
  for (Case const c : {Case{"one after another", 800, 1}, Case{"eight side by side", 100, 8}}) {
    std::size_t warm = 0;
    for (int wave = 0; wave < c.waves; ++wave) {
      std::vector<std::thread> threads;
      std::vector<char> good(static_cast<std::size_t>(c.threadsPerWave), 0);
      for (int t = 0; t < c.threadsPerWave; ++t)
        threads.emplace_back([&good, t, wave] {
          Value const doc = document(300, wave);
          good[static_cast<std::size_t>(t)] = intact(doc, 300, wave) &&
                                              parse(doc.serialize(0), 0).serialize(0) == doc.serialize(0);
        });
      for (auto& t : threads) t.join();
      for (char g : good) ASSERT_TRUE(g) << c.name << " wave " << wave;
      if (wave == 1) warm = poolChunks();
    }
    // Every wave's threads hold about as much as the first two waves' did
    // (a chunk or so per size for how frees and takes interleave); an ended
    // thread whose blocks were lost would add several chunks every few waves.
    EXPECT_LE(poolChunks(), warm + 10) << c.name;
  }
}

// One thread builds documents and another reads and frees them: the freed
// blocks come back to the builder, so the pool stays the size of the few
// documents in flight however many pass.
TEST(NodePool, BlocksFreedOnAnotherThreadServeTheThreadThatTookThem) {
  constexpr int kDocuments = 400;
  constexpr int kRecords = 400;
  constexpr std::size_t kInFlight = 4;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::pair<int, Value>> queue;
  bool allGood = true;
  std::size_t warm = 0;

  std::thread reader([&] {
    for (int n = 0; n < kDocuments; ++n) {
      std::pair<int, Value> item;
      {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return !queue.empty(); });
        item = std::move(queue.front());
        queue.pop_front();
      }
      changed.notify_all();
      bool const good = intact(item.second, kRecords, item.first);
      item.second = Value();  // freed here, on the reader's thread
      if (!good) {
        std::lock_guard<std::mutex> guard(lock);
        allGood = false;
      }
    }
  });
  for (int n = 0; n < kDocuments; ++n) {
    Value doc = document(kRecords, n);
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return queue.size() < kInFlight; });
    queue.emplace_back(n, std::move(doc));
    changed.notify_all();
    if (n == 20) warm = poolChunks();
  }
  reader.join();
  EXPECT_TRUE(allGood);
  // Each document is a few hundred kilobytes of blocks: had the reader kept
  // what it freed, the builder would have mapped a chunk every few documents.
  EXPECT_LE(poolChunks(), warm + 8);
}

// Threads that end while others keep taking and freeing blocks, and values
// handed from ended threads to live ones: nothing read back is changed.
TEST(NodePool, ThreadsEndingBesideBusyThreadsChangeNoValue) {
  std::vector<Value> handed(64);
  std::vector<std::thread> busy;
  std::vector<char> busyGood(3, 1);
  std::mutex lock;
  bool stop = false;
  for (std::size_t b = 0; b < busyGood.size(); ++b)
    busy.emplace_back([&, b] {
      for (int round = 0;; ++round) {
        {
          std::lock_guard<std::mutex> guard(lock);
          if (stop) return;
        }
        Value const doc = document(50, round);
        if (!intact(doc, 50, round)) busyGood[b] = 0;
      }
    });
  for (std::size_t i = 0; i < handed.size(); ++i)
    std::thread([&handed, i] { handed[i] = document(20, static_cast<int>(i)); }).join();
  {
    std::lock_guard<std::mutex> guard(lock);
    stop = true;
  }
  for (auto& t : busy) t.join();
  for (char g : busyGood) EXPECT_TRUE(g);
  for (std::size_t i = 0; i < handed.size(); ++i) EXPECT_TRUE(intact(handed[i], 20, static_cast<int>(i))) << i;
}

// A library that read JSON on this thread and on one still running is gone
// once closed: nothing of it waits for a thread's end.
TEST(NodePool, ClosedLibraryIsUnloadedWhileItsThreadsLiveOn) {
  using RoundTrip = int (*)(char const*, char*, int);
  void* library = ::dlopen(POCKETJSON_MODULE_PROBE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto const roundTrip = reinterpret_cast<RoundTrip>(::dlsym(library, "probe_round_trip"));
  ASSERT_NE(roundTrip, nullptr);

  std::mutex lock;
  std::condition_variable changed;
  int step = 0;  // 1: the other thread has called, 2: the library is closed
  std::string otherAnswer;
  std::thread other([&] {
    char out[256];
    int const n = roundTrip(R"({"from":"other"})", out, sizeof out);
    std::unique_lock<std::mutex> guard(lock);
    otherAnswer = n >= 0 ? out : "";
    step = 1;
    changed.notify_all();
    changed.wait(guard, [&] { return step == 2; });
  });
  char out[256];
  ASSERT_GE(roundTrip(R"({"from":"main","list":[1,2,{"a":null}]})", out, sizeof out), 0);
  EXPECT_STREQ(out, R"({"from":"main","list":[1,2,{"a":null}],"seen":true})");
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return step == 1; });
  }
  EXPECT_EQ(otherAnswer, R"({"from":"other","seen":true})");

  EXPECT_EQ(::dlclose(library), 0);
  void* still = ::dlopen(POCKETJSON_MODULE_PROBE, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(still, nullptr) << "the closed library is still loaded";
  if (still) ::dlclose(still);
  {
    std::lock_guard<std::mutex> guard(lock);
    step = 2;
  }
  changed.notify_all();
  other.join();  // its end runs nothing of the unloaded library
}

}  // namespace
}  // namespace pocketjson
