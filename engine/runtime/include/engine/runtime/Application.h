#pragma once
// Application-wide settings the game sets at boot and the window loop honours.
namespace engine {

struct Application {
  static inline int targetFrameRate = -1;  // frames per second the loop paces to; -1: as fast as vsync allows
  static inline int vSyncCount = 1;        // 0: no vertical sync, pacing by targetFrameRate alone
  static inline bool multiTouchEnabled = true;
  static inline bool screenNeverSleeps = false;  // true: the display stays on (no screen saver) while it runs
};

}  // namespace engine
