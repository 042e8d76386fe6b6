#include "pocketjson/node_pool.h"

#include <cstdlib>
#include <mutex>

#include <sys/mman.h>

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

struct FreeBlock {
  FreeBlock* next;
};

// Lists handed back by threads that ended, and the carving of fresh chunks.
struct Shared {
  std::mutex lock;
  FreeBlock* head[kClasses] = {};
};

Shared& shared() {
  static Shared* const s = new Shared;  // outlives every thread's cache
  return *s;
}

struct ThreadCache {
  FreeBlock* head[kClasses] = {};
  ~ThreadCache() {
    Shared& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    for (std::size_t c = 0; c < kClasses; ++c) {
      FreeBlock* list = head[c];
      if (!list) continue;
      FreeBlock* tail = list;
      while (tail->next) tail = tail->next;
      tail->next = s.head[c];
      s.head[c] = list;
      head[c] = nullptr;
    }
  }
};

thread_local ThreadCache t_cache;

inline std::size_t classOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

FreeBlock* refill(std::size_t c) {
  Shared& s = shared();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (FreeBlock* list = s.head[c]) {
      s.head[c] = nullptr;
      return list;
    }
  }
  std::size_t const size = (c + 1) * kGrain;
  void* mapped = ::mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* chunk = static_cast<char*>(mapped);
  std::size_t const n = kChunkBytes / size;
  for (std::size_t i = 0; i + 1 < n; ++i)
    reinterpret_cast<FreeBlock*>(chunk + i * size)->next =
        reinterpret_cast<FreeBlock*>(chunk + (i + 1) * size);
  reinterpret_cast<FreeBlock*>(chunk + (n - 1) * size)->next = nullptr;
  return reinterpret_cast<FreeBlock*>(chunk);
}

}  // namespace

void* poolAllocate(std::size_t bytes) {
  if (!kPooled || bytes == 0 || bytes > kPoolMaxBlock) return ::operator new(bytes);
  std::size_t const c = classOf(bytes);
  FreeBlock*& head = t_cache.head[c];
  FreeBlock* block = head;
  if (!block) block = refill(c);
  head = block->next;
  return block;
}

void poolFree(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (!kPooled || bytes == 0 || bytes > kPoolMaxBlock) {
    ::operator delete(block);
    return;
  }
  FreeBlock*& head = t_cache.head[classOf(bytes)];
  auto* b = static_cast<FreeBlock*>(block);
  b->next = head;
  head = b;
}

}  // namespace pocketjson::detail
