/*
 * Turns press and release events into held state plus edges that last until the next BeginFrame,
 * all in one shared state. BeginFrame must run before a frame's events arrive, or it wipes their
 * edges.
 */
#include "engine/core/Input.h"

namespace engine {

void Input::BeginFrame() {
  detail::InputState& s = state();
  s.down = {};
  s.up = {};
  s.keyDown = {};
  s.keyUp = {};
}

void Input::PointerPressed(int button, Vector2 position) {
  detail::InputState& s = state();
  // The position is taken even when the button is invalid.
  s.pointer = position;
  if (!Valid(button)) return;
  // A repeated press while held raises no second edge.
  if (!s.held[Index(button)]) s.down[Index(button)] = true;
  s.held[Index(button)] = true;
}

void Input::PointerReleased(int button, Vector2 position) {
  detail::InputState& s = state();
  s.pointer = position;
  if (!Valid(button)) return;
  if (s.held[Index(button)]) s.up[Index(button)] = true;
  s.held[Index(button)] = false;
}

void Input::KeyPressed(Key key) {
  detail::InputState& s = state();
  if (!s.keyHeld[Index(key)]) s.keyDown[Index(key)] = true;
  s.keyHeld[Index(key)] = true;
}

void Input::KeyReleased(Key key) {
  detail::InputState& s = state();
  if (s.keyHeld[Index(key)]) s.keyUp[Index(key)] = true;
  s.keyHeld[Index(key)] = false;
}

}  // namespace engine
