#pragma once
// The live set of one kind of render component (renderers, cameras, lights, holes, effects).
// A component joins in OnEnable and leaves in OnDisable or its destructor, so the renderer walks
// exactly what is visible instead of every component of the scene. Removal swaps with the last.
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class RenderRegistry {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  static void Add(T* item, size_t& slot) {
    if (slot != kNone) return;
    slot = Items().size();
    Items().push_back(item);
  }
  static void Remove(T* item, size_t& slot) {
    if (slot == kNone) return;
    auto& items = Items();
    T* last = items.back();
    items[slot] = last;
    last->_registrySlot = slot;
    items.pop_back();
    (void)item;
    slot = kNone;
  }
  [[nodiscard]] static const std::vector<T*>& All() { return Items(); }

 private:
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace engine
