#pragma once
// Owns the order of one frame and the engine's state. Everything time-driven in the game
// (components, physics, routines, delayed calls, tweens, the interface and rendering) is called
// from Frame(). The engine owns the clock, input, scenes, routines, delayed calls, tweens, the
// object pool, the save folder, the remote values and the publisher's services (rewarded videos,
// privacy, store review); their static calls (Time::deltaTime(), SceneManager::Get(),
// Tweens::To, Storage::Typed() ...) reach the engine that runs, and a new engine starts them all
// fresh.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {

enum class FrameHook : uint8_t;  // engine/scene/Component.h

class Engine {
 public:
  // One engine per process at a time (tests make a fresh one per case). Build it before
  // anything that reads time or input, opens the save folder or loads a scene.
  Engine();
  // Destroys the scenes first, while the routines, tweens, pool and stores their objects touch
  // on the way out still run; then everything else the engine owns.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] static Engine* Current() { return _current; }

  void AddSystem(FrameSystem& system);
  void RemoveSystem(FrameSystem& system);

  // One frame, given the real seconds since the previous one.
  void Frame(double realDelta);
  // Runs frames of a fixed length until `seconds` of real time have passed.
  void Step(double seconds, double frameDelta = 1.0 / 60.0);

  // The application lost or regained focus: OnApplicationPause of every component.
  void SetApplicationPaused(bool paused);
  [[nodiscard]] bool applicationPaused() const { return _paused; }
  // OnApplicationQuit of every component, then quitRequested() turns true.
  void Quit();
  [[nodiscard]] bool quitRequested() const { return _quit; }

 private:
  struct Subsystems;

  template <class Fn>
  void ForEachActive(FrameHook hook, Fn&& fn);

  static inline Engine* _current = nullptr;
  std::unique_ptr<Subsystems> _own;
  std::vector<FrameSystem*> _systems;
  bool _paused = false;
  bool _quit = false;
};

}  // namespace engine
