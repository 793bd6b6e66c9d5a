#pragma once
// The one instance of an engine subsystem that its static calls reach (SceneManager::Get(),
// Time::deltaTime(), Tweens::To, ...). engine::Engine owns each of these subsystems and installs
// it here for exactly its own lifetime, so nothing of one engine outlives it and a new engine
// starts from fresh state. A static call while no engine runs is a programmer error.
#include <cassert>

namespace engine {

class Engine;

template <class T>
class Installed {
 public:
  [[nodiscard]] static T& Get() {
    assert(_instance != nullptr &&
           "no engine is running: create an engine::Engine first (tests: a TestWorld)");
    return *_instance;
  }
  // True while an engine runs; for the few calls that may come after it is gone (teardown).
  [[nodiscard]] static bool IsInstalled() { return _instance != nullptr; }

 private:
  friend class Engine;
  static void Install(T& instance) {
    assert(_instance == nullptr && "only one engine::Engine may exist at a time");
    _instance = &instance;
  }
  static void Uninstall() { _instance = nullptr; }

  static inline T* _instance = nullptr;
};

}  // namespace engine
