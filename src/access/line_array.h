// Arrays that several threads read while one of them may write next to
// them: each array starts on a cache line and ends on one, so that no other
// allocation shares a line with it (a neighbour written by another thread
// would slow every read of the array).
#pragma once
#include <cstddef>
#include <memory>
#include <new>

constexpr size_t kCacheLine = 64;

template <class T>
struct LineArrayFree {
  size_t count = 0;
  void operator()(T* items) const {
    for (size_t i = 0; i < count; i++) items[i].~T();
    ::operator delete[](static_cast<void*>(items), std::align_val_t{kCacheLine});
  }
};

template <class T>
using LineArray = std::unique_ptr<T[], LineArrayFree<T>>;

// count value-initialised items (zeros for numbers and pointers); null when
// there is no memory for them.
template <class T>
LineArray<T> NewLineArray(size_t count) {
  static_assert(alignof(T) <= kCacheLine, "items fit the lines' alignment");
  if (count > (static_cast<size_t>(-1) - kCacheLine) / sizeof(T)) return LineArray<T>(nullptr, {});
  const size_t bytes = (count * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine;
  void* memory = ::operator new[](bytes > 0 ? bytes : kCacheLine, std::align_val_t{kCacheLine}, std::nothrow);
  if (!memory) return LineArray<T>(nullptr, {});
  T* items = static_cast<T*>(memory);
  for (size_t i = 0; i < count; i++) new (items + i) T();
  return LineArray<T>(items, LineArrayFree<T>{count});
}
