// Allocations sized by counts read from a file.
#pragma once
#include <cstdint>
#include <cstdlib>

// Zero entries, or more entries than the file could describe (limit), count
// as a failed allocation: the caller then takes its failure path.
template <class T>
T* AllocEntries(uint64_t count, uint64_t limit) {
  if (count == 0 || count > limit) return nullptr;
  return static_cast<T*>(std::calloc(static_cast<size_t>(count), sizeof(T)));
}

// Copy of a text on the heap, released with free(); null stays null.
char* DupText(const char* s);
