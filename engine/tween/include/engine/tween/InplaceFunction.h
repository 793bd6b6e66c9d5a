#pragma once
// A callable kept inside a fixed buffer, never on the heap. Tween setters and callbacks use it so
// that starting a tween allocates nothing once the pools are warm. A callable larger than the
// buffer is a compile error: capture a pointer or a Ref to your object instead of copies.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, size_t Capacity = 32>
class InplaceFunction;

template <class R, class... Args, size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
 public:
  static constexpr size_t kCapacity = Capacity;

  InplaceFunction() = default;
  InplaceFunction(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, InplaceFunction> && std::is_invocable_r_v<R, F&, Args...>)
      InplaceFunction(F&& f) {  // NOLINT(google-explicit-constructor)
    Assign(std::forward<F>(f));
  }

  InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InplaceFunction(const InplaceFunction&) = delete;
  InplaceFunction& operator=(const InplaceFunction&) = delete;

  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, InplaceFunction> &&
           std::is_invocable_r_v<R, F&, Args...>) InplaceFunction&
  operator=(F&& f) {
    Reset();
    Assign(std::forward<F>(f));
    return *this;
  }
  InplaceFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  ~InplaceFunction() { Reset(); }

  // Destroys the held callable (and whatever it captured).
  void Reset() {
    if (_manage) _manage(Op::Destroy, _buffer, nullptr);
    _invoke = nullptr;
    _manage = nullptr;
  }

  [[nodiscard]] explicit operator bool() const { return _invoke != nullptr; }

  R operator()(Args... args) const {
    return _invoke(const_cast<unsigned char*>(_buffer), std::forward<Args>(args)...);
  }

 private:
  enum class Op { Destroy, Move };
  using Invoker = R (*)(void*, Args...);
  using Manager = void (*)(Op, void* self, void* source);

  template <class F>
  void Assign(F&& f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn>) {
      if (f == nullptr) return;
    }
    static_assert(sizeof(Fn) <= Capacity,
                  "callable too big for a tween slot: capture a pointer or a Ref to your object, not copies");
    static_assert(alignof(Fn) <= alignof(std::max_align_t),
                  "callable needs a stricter alignment than a tween slot has");
    static_assert(std::is_nothrow_move_constructible_v<Fn>, "callable must be nothrow-movable");
    ::new (static_cast<void*>(_buffer)) Fn(std::forward<F>(f));
    _invoke = [](void* self, Args... args) -> R {
      return (*static_cast<Fn*>(self))(std::forward<Args>(args)...);
    };
    if constexpr (std::is_trivially_destructible_v<Fn> && std::is_trivially_copyable_v<Fn>) {
      _manage = nullptr;
    } else {
      _manage = [](Op op, void* self, void* source) {
        if (op == Op::Destroy) {
          static_cast<Fn*>(self)->~Fn();
        } else {
          ::new (self) Fn(std::move(*static_cast<Fn*>(source)));
          static_cast<Fn*>(source)->~Fn();
        }
      };
    }
  }

  void MoveFrom(InplaceFunction& other) {
    if (!other._invoke) return;
    if (other._manage) {
      other._manage(Op::Move, _buffer, other._buffer);
    } else {
      for (size_t i = 0; i < Capacity; ++i) _buffer[i] = other._buffer[i];
    }
    _invoke = other._invoke;
    _manage = other._manage;
    other._invoke = nullptr;
    other._manage = nullptr;
  }

  Invoker _invoke = nullptr;
  Manager _manage = nullptr;
  // Aligned for any plain type: a captured 64-bit number needs 8 where a pointer has only 4 (wasm32).
  alignas(std::max_align_t) unsigned char _buffer[Capacity];
};

}  // namespace engine
