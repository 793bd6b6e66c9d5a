#pragma once
// Bullet's memory, recycled. Bullet allocates when bodies meet for the first time (collision
// algorithms, manifold arrays) and when a sleeping body starts to move (broadphase tree nodes),
// and frees when they part. Left to the system heap, a level where objects keep falling into the
// hole would allocate every few frames; with this allocator freed blocks go to a free list per
// size and are handed out again, so once a level has warmed up Bullet takes nothing new from the
// heap. It is installed before main() runs (Bullet must not have allocated with another
// allocator before), and is single-threaded like the rest of the physics.
#include <cstdint>

namespace engine::physics {

class RecyclingAllocator {
 public:
  static void Install();  // idempotent; done at start-up by this file
  [[nodiscard]] static bool installed();
  // Blocks taken from the system heap so far (recycled blocks not counted).
  [[nodiscard]] static uint64_t heapAllocations();
};

}  // namespace engine::physics
