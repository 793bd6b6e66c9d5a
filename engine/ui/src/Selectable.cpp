/*
 * Tints a graphic to show whether a control is normal, highlighted, pressed or disabled. Pointer
 * events only set the _down and _inside flags; state() derives the state from them and from
 * interactability. When that differs from _shown, ApplyTint records a fade from the current tint
 * to the new colour, and Update advances it frame by frame.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && GroupStateOf(gameObject()).interactable; }

Selectable::State Selectable::state() const {
  // The order of the checks sets priority: disabled hides everything else, and a press counts only
  // while the pointer is inside, so dragging off a held control shows it as normal.
  if (!IsInteractable()) return State::Disabled;
  if (_down && _inside) return State::Pressed;
  if (_inside) return State::Highlighted;
  return State::Normal;
}

Color Selectable::StateColor(State s) const {
  Color c = colors.normalColor;
  switch (s) {
    case State::Normal:
      c = colors.normalColor;
      break;
    case State::Highlighted:
      c = colors.highlightedColor;
      break;
    case State::Pressed:
      c = colors.pressedColor;
      break;
    case State::Disabled:
      c = colors.disabledColor;
      break;
  }
  const float m = colors.colorMultiplier;
  return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::Awake() {
  // A graphic that is already assigned is kept; the search is only a fallback.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// Enabling shows the right colour at once instead of fading in from the neutral tint.
void Selectable::OnEnable() { ApplyTint(true); }

void Selectable::OnDisable() {
  // Clearing the flags keeps the control from coming back pressed or highlighted when it is
  // enabled again.
  _down = false;
  _inside = false;
  if (Graphic* g = targetGraphic.Get()) g->SetTint({1, 1, 1, 1});
}

void Selectable::ApplyTint(bool instant) {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  if (transition != Transition::ColorTint) {
    g->SetTint({1, 1, 1, 1});
    return;
  }
  const State s = state();
  if (!instant && s == _shown && _fade >= 1) return;
  if (s != _shown || instant) {
    _shown = s;
    // Starting from the tint on screen, not from the previous target, keeps an interrupted fade
    // from jumping.
    _from = g->tint();
    _to = StateColor(s);
    // A zero duration finishes at once, which also avoids dividing by it in Update.
    _fade = instant || colors.fadeDuration <= 0 ? 1.0f : 0.0f;
  }
  g->SetTint(Color::Lerp(_from, _to, _fade));
}

void Selectable::Update() {
  // Interactable may change from outside (a canvas group, a flag), so the state is re-read.
  if (state() != _shown) ApplyTint(false);
  if (_fade < 1) {
    // Unscaled time lets fades run while game time is paused. A duration of 0.1 at 0.02 per frame
    // takes about five frames.
    _fade = colors.fadeDuration > 0 ? std::min(1.0f, _fade + Time::unscaledDeltaTime() / colors.fadeDuration)
                                    : 1.0f;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::Lerp(_from, _to, _fade));
  }
}

void Selectable::OnPointerEnter(PointerEventData&) {
  _inside = true;
  ApplyTint(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
  _inside = false;
  ApplyTint(false);
}
void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != 0) return;
  _down = true;
  _inside = true;  // a touch has no hover before it lands
  ApplyTint(false);
}
void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != 0) return;
  _down = false;
  ApplyTint(false);
}

}  // namespace engine
