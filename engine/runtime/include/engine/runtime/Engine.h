#pragma once
// Owns the order of one frame. Everything time-driven in the game (components, physics,
// routines, delayed calls, tweens, the interface and rendering) is called from Frame().
#include <cstdint>
#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {

class Engine {
 public:
  // Resets time, input, scenes, routines, delayed calls, tweens and the pool: one engine per
  // process at a time (tests make a fresh one per case).
  Engine();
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
  template <class Fn>
  void ForEachActive(Fn&& fn);

  static inline Engine* _current = nullptr;
  std::vector<FrameSystem*> _systems;
  bool _paused = false;
  bool _quit = false;
};

}  // namespace engine
