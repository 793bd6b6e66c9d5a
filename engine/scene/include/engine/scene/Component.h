#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the virtual hooks in the
// frame order written in engine/runtime/Engine.cpp.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Invoker.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The per-frame hooks a component type can override; the frame walks, for each of them, only the
// components whose type overrides it.
enum class FrameHook : uint8_t { FixedUpdate = 1, Update = 2, LateUpdate = 4 };

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  [[nodiscard]] GameObject& gameObject() const { return *_gameObject; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  [[nodiscard]] bool isActiveAndEnabled() const;
  [[nodiscard]] bool IsDestroyed() const { return _destroyed; }

  template <class T>
  [[nodiscard]] T* GetComponent() const;

  // Lifecycle. Awake runs once, the first time the object is active; OnEnable / OnDisable each
  // time the component becomes (in)active; Start before the first Update.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Timed routines owned by this component. They stop when its object is deactivated or
  // destroyed; starting one on an inactive object is refused with a log line.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle) { RoutineScheduler::Instance().Stop(handle); }
  void StopAllRoutines() { RoutineScheduler::Instance().StopOwner(Id()); }

  // Delayed and repeated calls owned by this component; cancelled when it is destroyed.
  InvokeHandle Invoke(Invoker::Fn fn, float delay) {
    return Invoker::Instance().Invoke(Id(), std::move(fn), delay);
  }
  InvokeHandle Invoke(std::string_view name, Invoker::Fn fn, float delay) {
    return Invoker::Instance().Invoke(Id(), name, std::move(fn), delay);
  }
  InvokeHandle InvokeRepeating(Invoker::Fn fn, float delay, float rate) {
    return Invoker::Instance().InvokeRepeating(Id(), std::move(fn), delay, rate);
  }
  InvokeHandle InvokeRepeating(std::string_view name, Invoker::Fn fn, float delay, float rate) {
    return Invoker::Instance().InvokeRepeating(Id(), name, std::move(fn), delay, rate);
  }
  void CancelInvoke() { Invoker::Instance().CancelInvoke(Id()); }
  void CancelInvoke(std::string_view name) { Invoker::Instance().CancelInvoke(Id(), name); }
  [[nodiscard]] bool IsInvoking() const { return Invoker::Instance().IsInvoking(Id()); }
  [[nodiscard]] bool IsInvoking(std::string_view name) const {
    return Invoker::Instance().IsInvoking(Id(), name);
  }

  // Physics events, delivered after the step that produced them.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Lifecycle;
  friend class Engine;
  friend void Destroy(Component&, float);

  // The lists of SceneManager that hold a component (all, not started, one per FrameHook).
  enum List : uint8_t { kAll, kUnstarted, kFixedUpdaters, kUpdaters, kLateUpdaters, kListCount };
  static constexpr uint32_t kNotListed = UINT32_MAX;

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _isEnabledNow = false;  // OnEnable ran and OnDisable has not yet
  bool _destroyed = false;
  uint8_t _hooks = 0;  // FrameHook bits its type overrides
  // Its index in each creation-order list the frame walks, kNotListed when not in it.
  uint32_t _slots[kListCount] = {kNotListed, kNotListed, kNotListed, kNotListed, kNotListed};
};

namespace detail {
// A type inherits Component's empty hook when &T::Hook still names Component's member. An
// override the caller cannot name (declared private) counts as an override.
template <class T>
concept InheritsFixedUpdate = requires {
  { &T::FixedUpdate } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept InheritsUpdate = requires {
  { &T::Update } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
  { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
};

template <class T>
constexpr uint8_t FrameHooksOf() {
  return static_cast<uint8_t>((InheritsFixedUpdate<T> ? 0 : static_cast<int>(FrameHook::FixedUpdate)) |
                              (InheritsUpdate<T> ? 0 : static_cast<int>(FrameHook::Update)) |
                              (InheritsLateUpdate<T> ? 0 : static_cast<int>(FrameHook::LateUpdate)));
}
}  // namespace detail

}  // namespace engine
