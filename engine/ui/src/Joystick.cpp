/*
 * Turns a held pointer into a direction no longer than 1 in _input and moves the knob to match.
 * OnPointerDown starts the hold and passes its event on to OnDrag, so the first touch already
 * counts; Release puts everything back, both on pointer up and when the component is disabled. In
 * modes other than Fixed the base is placed under the pointer.
 */
#include "engine/ui/Joystick.h"

#include <cassert>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {

void Joystick::Awake() {
  assert(gameObject().rectTransform() && "a Joystick needs a UI object (CreateUIObject)");
  // The event system hits only Graphics, so the touch area needs one.
  if (!GetComponent<Graphic>()) {
    Image& area = gameObject().AddComponent<Image>();
    area.color = {0, 0, 0, 0};  // invisible, but it takes the touches
  }
}

void Joystick::Start() {
  // A touch that came before Start keeps its base visible.
  if (!_held && mode != Mode::Fixed && hideWhenReleased) ShowBase(false);
}

void Joystick::OnDisable() { Release(); }

// Centre of the base in the joystick's local space. localPosition is the pivot, so the rect's
// centre is added: a base 100 wide with its pivot at the left edge adds 50.
Vector2 Joystick::BaseCentre() const {
  const RectTransform* base = background.Get();
  if (!base) return {0, 0};
  const RectTransform::Rect r = base->rect();
  const Vector3 lp = base->localPosition();
  return Vector2(lp.x, lp.y) + Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

void Joystick::SetBaseCentre(Vector2 local) {
  RectTransform* base = background.Get();
  RectTransform* self = gameObject().rectTransform();
  if (!base || !self) return;
  assert(base->parent() == self && "the joystick's background must be its direct child");
  // anchoredPosition puts the pivot relative to the anchor reference point in the parent rect.
  const RectTransform::Rect pr = self->rect();
  const RectTransform::Rect r = base->rect();
  // With stretched anchors the reference lies between them, at the pivot's fraction.
  const Vector2 reference = base->anchorMin() + (base->anchorMax() - base->anchorMin()) * base->pivot();
  const Vector2 anchorPoint = Vector2(pr.x, pr.y) + reference * Vector2(pr.width, pr.height);
  // The inverse of BaseCentre. In a parent from -200 to 200 with the anchors at its left edge, a
  // centred pivot and a wanted centre of -100 give an anchored x of 100.
  const Vector2 pivotPos = local - Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  base->SetAnchoredPosition(pivotPos - anchorPoint);
}

void Joystick::ShowBase(bool show) {
  if (RectTransform* base = background.Get())
    if (base->gameObject().activeSelf() != show) base->gameObject().SetActive(show);
}

void Joystick::OnPointerDown(PointerEventData& e) {
  if (e.button != 0) return;
  _held = true;
  if (mode != Mode::Fixed) {
    Vector2 local;
    if (RectTransform* self = gameObject().rectTransform();
        self && ScreenPointToLocalPoint(*self, e.position, local))
      SetBaseCentre(local);
    ShowBase(true);
  }
  OnDrag(e);
}

void Joystick::OnDrag(PointerEventData& e) {
  RectTransform* self = gameObject().rectTransform();
  RectTransform* base = background.Get();
  // _held stops a drag that goes on after Release, for example when the joystick was disabled
  // under the finger.
  if (!_held || !self || !base || e.button != 0) return;
  Vector2 local;
  if (!ScreenPointToLocalPoint(*self, e.position, local)) return;
  const RectTransform::Rect br = base->rect();
  const Vector2 radius{br.width * 0.5f, br.height * 0.5f};
  if (radius.x <= 0 || radius.y <= 0) return;
  Vector2 centre = BaseCentre();
  // Measured in radii of the base, per axis, so 1 is the rim whatever the base's size.
  Vector2 input = (local - centre) / radius;
  if (axisOptions == AxisOptions::Horizontal) input.y = 0;
  if (axisOptions == AxisOptions::Vertical) input.x = 0;
  float magnitude = glm::length(input);
  if (mode == Mode::Dynamic && magnitude > moveThreshold) {
    // Drag the base along so the finger sits on its rim (moveThreshold radii out).
    const Vector2 over = input - input / magnitude * moveThreshold;
    // With moveThreshold 1, a radius of 50 and input (1.5, 0), over is (0.5, 0): the base moves 25
    // units and the input becomes (1, 0).
    centre += over * radius;
    SetBaseCentre(centre);
    input -= over;
    magnitude = moveThreshold;
  }
  // Input beyond the dead zone is not rescaled, so it starts at the deadZone value and not at 0.
  if (magnitude < deadZone) {
    input = {0, 0};
  } else if (magnitude > 1) {
    input /= magnitude;
  }
  _input = input;
  // A handleRange of 1 lets the knob's position reach the rim.
  if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(input * radius * handleRange);
}

void Joystick::OnPointerUp(PointerEventData& e) {
  if (e.button != 0) return;
  Release();
}

void Joystick::Release() {
  _held = false;
  _input = {0, 0};
  if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition({0, 0});
  if (mode != Mode::Fixed && hideWhenReleased) ShowBase(false);
}

}  // namespace engine
