/*
 * Serves Bullet's allocations from free lists by size class, so blocks that were released are
 * handed out again without a call to malloc. A tag in front of each block tells Release which path
 * Allocate took. The lists are changed without a lock, so calls must not run on several threads at
 * once.
 */
#include "bullet/RecyclingAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace engine::physics {
namespace {

constexpr int kClasses = 13;       // 16 bytes to 64 KiB, doubling; larger blocks go to the heap each time
constexpr size_t kHeader = 16;     // keeps blocks 16-byte aligned; holds the size class
constexpr int32_t kUnpooled = -1;  // too large for a class
constexpr int32_t kOverAligned = -2;

struct State {
  void* free[kClasses];
  uint64_t heap;
  bool installed;
};
State g_state{};  // constant-initialised: valid before any constructor runs

// Finds the smallest class that fits: 100 bytes go to class 3, which holds 128.
int ClassOf(size_t size) {
  size_t capacity = 16;
  for (int c = 0; c < kClasses; ++c, capacity <<= 1)
    if (size <= capacity) return c;
  return kUnpooled;
}

void* Allocate(size_t size, int alignment) {
  if (alignment > static_cast<int>(kHeader)) {
    const auto align = static_cast<size_t>(alignment);
    char* raw = static_cast<char*>(std::malloc(size + align + kHeader));
    if (!raw) throw std::bad_alloc();
    ++g_state.heap;
    const auto start = reinterpret_cast<uintptr_t>(raw + kHeader);
    // Rounding up starts after the header, so at least 16 bytes precede the block: the tag at
    // their start, the malloc pointer at their end.
    char* block = reinterpret_cast<char*>((start + align - 1) & ~(uintptr_t(align) - 1));
    const int32_t tag = kOverAligned;
    std::memcpy(block - kHeader, &tag, sizeof tag);
    std::memcpy(block - sizeof(void*), &raw, sizeof raw);
    return block;
  }
  const int c = ClassOf(size);
  if (c >= 0 && g_state.free[c]) {
    void* block = g_state.free[c];
    // A free block stores the pointer to the next one in its own first bytes, which even the
    // 16-byte class has room for.
    std::memcpy(&g_state.free[c], block, sizeof(void*));
    return block;
  }
  const size_t bytes = c >= 0 ? (size_t(16) << c) : size;
  char* raw = static_cast<char*>(std::malloc(bytes + kHeader));
  if (!raw) throw std::bad_alloc();
  ++g_state.heap;
  const int32_t tag = c;
  std::memcpy(raw, &tag, sizeof tag);
  return raw + kHeader;
}

void Release(void* block) {
  if (!block) return;
  char* header = static_cast<char*>(block) - kHeader;
  int32_t tag;
  std::memcpy(&tag, header, sizeof tag);
  if (tag == kOverAligned) {
    void* raw;
    std::memcpy(&raw, static_cast<char*>(block) - sizeof(void*), sizeof raw);
    std::free(raw);
  } else if (tag == kUnpooled) {
    std::free(header);
  } else {
    // Pooled blocks go to the front of their list and are not returned to the heap.
    std::memcpy(block, &g_state.free[tag], sizeof(void*));
    g_state.free[tag] = block;
  }
}

// Before main(): Bullet's first allocation must come from here.
const bool kInstalledAtStart = (RecyclingAllocator::Install(), true);

}  // namespace

void RecyclingAllocator::Install() {
  if (g_state.installed) return;
  btAlignedAllocSetCustomAligned(&Allocate, &Release);
  g_state.installed = true;
}

bool RecyclingAllocator::installed() { return g_state.installed && kInstalledAtStart; }
uint64_t RecyclingAllocator::heapAllocations() { return g_state.heap; }

}  // namespace engine::physics
