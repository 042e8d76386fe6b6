// Small-block pool behind the value's containers and object members. A parsed
// document is many blocks of a few sizes allocated and freed together; the
// general allocator spends most of a parse merging and splitting them, a free
// list per size does not. Blocks are kept for reuse, never given back.
#pragma once

#include <cstddef>
#include <new>

namespace pocketjson::detail {

// Blocks above this size come from the general allocator.
constexpr std::size_t kPoolMaxBlock = 128;

void* poolAllocate(std::size_t bytes);
void poolFree(void* block, std::size_t bytes) noexcept;

template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(PoolAllocator<U> const&) noexcept {}

  T* allocate(std::size_t n) {
    if (n == 1) return static_cast<T*>(poolAllocate(sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n == 1)
      poolFree(p, sizeof(T));
    else
      ::operator delete(p);
  }
  template <class U>
  bool operator==(PoolAllocator<U> const&) const noexcept {
    return true;
  }
};

}  // namespace pocketjson::detail
