#pragma once
// The development keys: R restarts the attempt, Space ends the hole phase, X adds 100,000 power
// with the wide zoom, and Z and S undo and save in the level editor. They are for building and
// testing the game; a player's keyboard must never win a level, so every one of them reads as not
// pressed unless the run was started with --dev-keys (which sets Enable once, before the first
// scene). Other keys (the editor's Left and Right, Escape) are not development keys.
#include "engine/core/Input.h"

namespace pitmaw {

class DevKeys {
 public:
  static void Enable(bool enabled) { _enabled = enabled; }
  [[nodiscard]] static bool Enabled() { return _enabled; }
  // The key is held this frame, and development keys are on.
  [[nodiscard]] static bool Held(engine::Key key) { return _enabled && engine::Input::GetKey(key); }
  // The key went down this frame, and development keys are on.
  [[nodiscard]] static bool Pressed(engine::Key key) { return _enabled && engine::Input::GetKeyDown(key); }

 private:
  // A property of the run, like its command line: set once by the app, by tests around a case.
  static inline bool _enabled = false;
};

}  // namespace pitmaw
