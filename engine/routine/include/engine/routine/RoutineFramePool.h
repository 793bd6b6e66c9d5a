#pragma once
// Storage for routine coroutine frames. Frames are recycled through per-size free lists, so
// starting a routine allocates nothing once the pool has seen as many frames of that size as
// are alive at once. Main thread only, like the routines themselves.
#include <cstddef>

namespace engine::detail {

class RoutineFramePool {
 public:
  // Frames above this many bytes come from the general heap (a routine with very large locals).
  static constexpr size_t kLargestPooled = 2048;

  [[nodiscard]] static void* Allocate(size_t bytes);
  static void Deallocate(void* frame) noexcept;

  // Frames handed out and not yet returned, pooled or not.
  [[nodiscard]] static size_t LiveFrames();
  // Bytes the pool has taken from the heap for its blocks; it never gives them back.
  [[nodiscard]] static size_t ReservedBytes();
};

}  // namespace engine::detail
