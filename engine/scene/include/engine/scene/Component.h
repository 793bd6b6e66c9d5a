#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the virtual hooks in the
// frame order written in engine/runtime/Engine.cpp.
#include <cstddef>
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

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _isEnabledNow = false;  // OnEnable ran and OnDisable has not yet
  bool _destroyed = false;
  size_t _slot = 0;  // index in the creation-order list the frame walks
};

}  // namespace engine
