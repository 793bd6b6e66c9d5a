#pragma once
// The state of the pointer and keys for the current frame. A platform backend (the window, or a
// script in headless runs) feeds events in; game code reads them. Touch and mouse are one
// primary pointer: the first finger, or the left mouse button. The state belongs to the running
// engine::Engine.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/Installed.h"
#include "engine/core/Math.h"

namespace engine {

enum class Key : uint8_t { Unknown, R, Space, X, Z, S, Escape, Return, Left, Right, Up, Down, Count };

namespace detail {
struct InputState {
  static constexpr size_t kButtons = 3;
  Vector2 pointer{0, 0};
  Vector2 screen{540, 960};
  std::array<bool, kButtons> down{}, held{}, up{};
  std::array<bool, static_cast<size_t>(Key::Count)> keyDown{}, keyHeld{}, keyUp{};
};
}  // namespace detail

class Input {
 public:
  // Pointer position in window pixels, origin at the lower-left corner, y up.
  [[nodiscard]] static Vector2 mousePosition() { return state().pointer; }
  [[nodiscard]] static bool GetMouseButtonDown(int button) {
    return Valid(button) && state().down[Index(button)];
  }
  [[nodiscard]] static bool GetMouseButton(int button) {
    return Valid(button) && state().held[Index(button)];
  }
  [[nodiscard]] static bool GetMouseButtonUp(int button) {
    return Valid(button) && state().up[Index(button)];
  }
  [[nodiscard]] static int touchCount() { return state().held[0] ? 1 : 0; }
  [[nodiscard]] static bool GetKeyDown(Key key) { return state().keyDown[Index(key)]; }
  [[nodiscard]] static bool GetKey(Key key) { return state().keyHeld[Index(key)]; }
  [[nodiscard]] static bool GetKeyUp(Key key) { return state().keyUp[Index(key)]; }
  [[nodiscard]] static Vector2 screenSize() { return state().screen; }

  // Backend side. BeginFrame clears the this-frame edges; events then set them.
  static void BeginFrame();
  static void SetScreenSize(Vector2 size) { state().screen = size; }
  static void PointerMoved(Vector2 position) { state().pointer = position; }
  static void PointerPressed(int button, Vector2 position);
  static void PointerReleased(int button, Vector2 position);
  static void KeyPressed(Key key);
  static void KeyReleased(Key key);
  // Nothing pressed, the default screen: as a new engine starts.
  static void Reset() { state() = detail::InputState{}; }

  static constexpr int kButtons = 3;  // 0 primary (left / first finger), 1 secondary, 2 middle

 private:
  static bool Valid(int button) { return button >= 0 && button < kButtons; }
  static size_t Index(int button) { return static_cast<size_t>(button); }
  static size_t Index(Key key) { return static_cast<size_t>(key); }
  [[nodiscard]] static detail::InputState& state() { return Installed<detail::InputState>::Get(); }
};

}  // namespace engine
