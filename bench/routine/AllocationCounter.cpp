// Replacements of the global allocation functions that count every heap allocation, so a
// benchmark can tell how many its loop made. The aligned and nothrow forms of libstdc++ forward
// to these. Kept in its own file so the compiler does not pair them up with callers.
#include <cstddef>
#include <cstdlib>
#include <new>

size_t gAllocations = 0;

void* operator new(size_t bytes) {
  ++gAllocations;
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
