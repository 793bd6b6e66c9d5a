#pragma once
// Base of everything a Ref<T> can observe. Each object takes a slot with a generation; the
// generation moves on when the object dies, so a stale Ref reads as empty instead of dangling.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

struct ObjectId {
  uint32_t index = 0;  // slot index starts at one so that zero can represent null
  uint32_t generation = 0;
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
  [[nodiscard]] explicit operator bool() const { return index != 0; }
};

namespace detail {
// Generation of every object slot; read inline because every Ref check and routine resume asks.
struct ObjectSlots {
  std::vector<uint32_t> generation{0};  // slot 0 is the null slot and never used
  std::vector<uint32_t> free;
  size_t live = 0;
};
inline ObjectSlots objectSlots;
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] ObjectId Id() const { return _id; }
  [[nodiscard]] static bool IsAlive(ObjectId id) {
    const auto& g = detail::objectSlots.generation;
    return id.index != 0 && id.index < g.size() && g[id.index] == id.generation;
  }
  [[nodiscard]] static size_t LiveCount();

 private:
  ObjectId _id;
};

// A weak, generation-checked reference. Reads as empty once the target is deleted.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target)
      : _ptr(target), _id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}  // NOLINT
  Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] T* Get() const { return Object::IsAlive(_id) ? _ptr : nullptr; }
  [[nodiscard]] explicit operator bool() const { return Object::IsAlive(_id); }
  T* operator->() const {
    T* p = Get();
    assert(p && "Ref is empty: its target was destroyed; check it before use");
    return p;
  }
  T& operator*() const { return *operator->(); }
  [[nodiscard]] ObjectId Id() const { return _id; }
  void Reset() { *this = Ref(); }

  // Two refs are equal when they name the same object, alive or not.
  friend bool operator==(const Ref& a, const Ref& b) { return a._id == b._id; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

 private:
  T* _ptr = nullptr;
  ObjectId _id;
};

template <class T, class U>
[[nodiscard]] Ref<T> RefCast(const Ref<U>& ref) {
  return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace engine
