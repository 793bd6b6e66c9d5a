#include "engine/routine/RoutineFramePool.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <new>

namespace engine::detail {
namespace {

// Every block starts with a header that records its size class, so a frame can be returned
// without trusting the size the compiler passes to operator delete. 16 bytes keeps the frame
// itself at the default new alignment.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) Header {
  uint32_t sizeClass;
};
constexpr size_t kHeader = sizeof(Header);
constexpr uint32_t kUnpooled = 0xffffffffu;

// Size classes are powers of two from 64 bytes: 64, 128, ... kLargestPooled (block sizes include
// the header).
constexpr size_t kSmallest = 64;
constexpr size_t kClassCount = 6;
static_assert((kSmallest << (kClassCount - 1)) == RoutineFramePool::kLargestPooled);
constexpr size_t kChunkBytes = 16 * 1024;  // blocks are carved from chunks of this size

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBypassPool = true;
#else
constexpr bool kBypassPool = false;
#endif

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::array<FreeBlock*, kClassCount> free{};
  size_t live = 0;
  size_t reserved = 0;
};

// Never destroyed: it holds the routine frames of every engine of the process and, like the heap,
// outlives them all.
Pool& State() {
  static Pool* pool = new Pool;
  return *pool;
}

uint32_t ClassFor(size_t blockBytes) {
  uint32_t c = 0;
  size_t size = kSmallest;
  while (size < blockBytes) {
    size <<= 1;
    ++c;
  }
  return c;
}

void Refill(Pool& pool, uint32_t sizeClass) {
  const size_t blockBytes = kSmallest << sizeClass;
  const size_t count = kChunkBytes / blockBytes;
  auto* chunk = static_cast<std::byte*>(::operator new(kChunkBytes));
  pool.reserved += kChunkBytes;
  for (size_t i = count; i-- > 0;) {
    auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockBytes);
    block->next = pool.free[sizeClass];
    pool.free[sizeClass] = block;
  }
}

}  // namespace

void* RoutineFramePool::Allocate(size_t bytes) {
  Pool& pool = State();
  const size_t blockBytes = bytes + kHeader;
  void* block;
  uint32_t sizeClass;
  // Under AddressSanitizer every frame gets its own heap block, so a use after a routine was
  // stopped is reported instead of landing in a recycled frame.
  if (kBypassPool || blockBytes > kLargestPooled) {
    block = ::operator new(blockBytes);
    sizeClass = kUnpooled;
  } else {
    sizeClass = ClassFor(blockBytes);
    if (pool.free[sizeClass] == nullptr) Refill(pool, sizeClass);
    FreeBlock* head = pool.free[sizeClass];
    pool.free[sizeClass] = head->next;
    block = head;
  }
  ++pool.live;
  auto* header = ::new (block) Header{sizeClass};
  return reinterpret_cast<std::byte*>(header) + kHeader;
}

void RoutineFramePool::Deallocate(void* frame) noexcept {
  if (frame == nullptr) return;
  Pool& pool = State();
  auto* header = reinterpret_cast<Header*>(static_cast<std::byte*>(frame) - kHeader);
  const uint32_t sizeClass = header->sizeClass;
  assert(pool.live > 0 && "routine frame returned twice or not from this pool");
  --pool.live;
  if (sizeClass == kUnpooled) {
    ::operator delete(static_cast<void*>(header));
    return;
  }
  assert(sizeClass < kClassCount && "routine frame header is damaged (a write past a frame?)");
  auto* block = reinterpret_cast<FreeBlock*>(header);
  block->next = pool.free[sizeClass];
  pool.free[sizeClass] = block;
}

size_t RoutineFramePool::LiveFrames() { return State().live; }
size_t RoutineFramePool::ReservedBytes() { return State().reserved; }

}  // namespace engine::detail
