#include "pocketjson/node_pool.h"
#include "pool_chunks.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace pocketjson::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // let the sanitizer see every block
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kPoolMaxBlock / kGrain;
// Chunks are mapped apart from the general heap, so the pool's blocks do not
// pin the heap's top and large buffers keep being reused rather than remapped.
constexpr std::size_t kChunkBytes = 1024 * 1024;
// Free blocks move between a thread and the shared lists a whole batch (one
// null-terminated list) at a time, so the shared lock is taken once per this
// many allocations or frees at most, and never walks a list.
constexpr int kBatch = 256;

struct FreeBlock {
  FreeBlock* next;
  FreeBlock* nextBatch;  // on the shared lists only, in a batch's first block
};

// A thread's free blocks. Nothing of this library runs when a thread ends:
// the owner holds `alive` from its first block on and the C++ runtime unlocks
// it once the thread has ended (std::notify_all_at_thread_exit), so no
// thread-exit destructor of this library keeps it mapped after it is closed
// or is called after it is gone. A later thread that can lock `alive` takes
// the cache over, blocks and all. Caches are never freed: the runtime may
// unlock one after this library has been unloaded.
struct ThreadCache {
  // Per size: the batch being used, its length (a bound for when to hand one
  // over) and at most one full batch beside it.
  FreeBlock* head[kClasses] = {};
  int count[kClasses] = {};
  FreeBlock* spare[kClasses] = {};
  std::mutex alive;
  std::condition_variable ended;  // the notification's partner; nobody waits on it
  ThreadCache* nextCache = nullptr;
};

struct Shared {
  std::mutex lock;  // the batches and the chunk count
  FreeBlock* batches[kClasses] = {};
  std::size_t chunks = 0;
  std::mutex cachesLock;
  ThreadCache* caches = nullptr;
  ThreadCache* resumeAt = nullptr;  // where the next search for an ended owner starts
};

Shared& shared() {
  static Shared* const s = new Shared;  // outlives every thread's cache
  return *s;
}

thread_local ThreadCache* t_cache = nullptr;  // trivial: nothing to run at a thread's end

inline std::size_t classOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

// The cache of an ended thread, or a new one; locked for this thread.
[[gnu::noinline]] ThreadCache* claimCache() {
  Shared& s = shared();
  ThreadCache* cache = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.cachesLock);
    // From where the last search stopped, around once: the oldest caches
    // are the likeliest to have ended owners.
    ThreadCache* const start = s.resumeAt ? s.resumeAt : s.caches;
    for (ThreadCache* c = start; c && !cache;) {
      if (c->alive.try_lock()) cache = c;
      c = c->nextCache ? c->nextCache : s.caches;
      if (c == start) break;
    }
    if (!cache) {
      cache = new ThreadCache;
      cache->alive.lock();
      cache->nextCache = s.caches;
      s.caches = cache;
    }
    s.resumeAt = cache->nextCache;
  }
  // The main thread ends with the process; its cache stays its own, since
  // the exit's destructors still free blocks after its end is notified.
  if (::gettid() != ::getpid())
    std::notify_all_at_thread_exit(cache->ended, std::unique_lock<std::mutex>(cache->alive, std::adopt_lock));
  t_cache = cache;
  return cache;
}

inline ThreadCache& cache() {
  ThreadCache* c = t_cache;
  return c ? *c : *claimCache();
}

// A fresh chunk cut into batches: the first for the caller, the rest shared.
[[gnu::noinline]] FreeBlock* carve(std::size_t c) {
  std::size_t const size = (c + 1) * kGrain;
  void* mapped = ::mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* const chunk = static_cast<char*>(mapped);
  std::size_t const n = kChunkBytes / size;
  auto block = [&](std::size_t i) { return reinterpret_cast<FreeBlock*>(chunk + i * size); };
  FreeBlock* others = nullptr;
  for (std::size_t first = 0; first < n; first += kBatch) {
    std::size_t const end = first + kBatch < n ? first + kBatch : n;
    for (std::size_t i = first; i + 1 < end; ++i) block(i)->next = block(i + 1);
    block(end - 1)->next = nullptr;
    if (first != 0) {
      block(first)->nextBatch = others;
      others = block(first);
    }
  }
  Shared& s = shared();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.chunks;
  while (others) {
    FreeBlock* const batch = others;
    others = others->nextBatch;
    batch->nextBatch = s.batches[c];
    s.batches[c] = batch;
  }
  return block(0);
}

// A batch for an empty `head`: the spare, a shared one or a fresh chunk's.
[[gnu::noinline]] FreeBlock* refill(ThreadCache& tc, std::size_t c) {
  tc.count[c] = kBatch;
  if (FreeBlock* const spare = tc.spare[c]) {
    tc.spare[c] = nullptr;
    return spare;
  }
  Shared& s = shared();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (FreeBlock* batch = s.batches[c]) {
      s.batches[c] = batch->nextBatch;
      return batch;
    }
  }
  return carve(c);
}

// `head` holds a whole batch: it becomes the spare, and a spare already
// there goes to the shared lists.
[[gnu::noinline]] void handOver(ThreadCache& tc, std::size_t c) {
  if (FreeBlock* const full = tc.spare[c]) {
    Shared& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    full->nextBatch = s.batches[c];
    s.batches[c] = full;
  }
  tc.spare[c] = tc.head[c];
  tc.head[c] = nullptr;
  tc.count[c] = 0;
}

}  // namespace

void* poolAllocate(std::size_t bytes) {
  if (!kPooled || bytes == 0 || bytes > kPoolMaxBlock) return ::operator new(bytes);
  std::size_t const c = classOf(bytes);
  ThreadCache& tc = cache();
  FreeBlock* block = tc.head[c];
  if (!block) block = refill(tc, c);
  tc.head[c] = block->next;
  --tc.count[c];
  return block;
}

void poolFree(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (!kPooled || bytes == 0 || bytes > kPoolMaxBlock) {
    ::operator delete(block);
    return;
  }
  std::size_t const c = classOf(bytes);
  ThreadCache& tc = cache();
  auto* b = static_cast<FreeBlock*>(block);
  b->next = tc.head[c];
  tc.head[c] = b;
  if (++tc.count[c] >= kBatch) handOver(tc, c);
}

std::size_t poolChunks() noexcept {
  if (!kPooled) return 0;
  Shared& s = shared();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.chunks;
}

}  // namespace pocketjson::detail
