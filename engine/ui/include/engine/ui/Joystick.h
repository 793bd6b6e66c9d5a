#pragma once
// The on-screen joystick. Its own rect is the touch area: a press anywhere in it starts the
// stick (the area needs a ray-cast target; a transparent Image is added if it has no graphic).
// `background` (the base, a direct child, pivot at its centre) and `handle` (the knob, a child
// of the base) show it.
//   Fixed     the base stays where it was placed.
//   Floating  the base jumps to where the touch began and stays there while the finger moves.
//   Dynamic   like floating, and the base follows the finger once it is dragged past
//             moveThreshold radii from the centre, so the stick never runs out of travel.
// The input is the finger's offset from the base centre in base radii, clamped to length 1,
// and 0 inside the dead zone. Release resets it and centres the knob (and hides the base
// unless the mode is Fixed and when hideWhenReleased is set).
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class RectTransform;

class Joystick final : public Component,
                       public IPointerDownHandler,
                       public IDragHandler,
                       public IPointerUpHandler {
 public:
  enum class Mode { Fixed, Floating, Dynamic };
  enum class AxisOptions { Both, Horizontal, Vertical };

  Mode mode = Mode::Floating;
  AxisOptions axisOptions = AxisOptions::Both;
  float handleRange = 1;    // knob travel in base radii at full input
  float deadZone = 0;       // input magnitudes below this read as 0
  float moveThreshold = 1;  // Dynamic: radii from the centre past which the base follows
  bool hideWhenReleased = true;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  [[nodiscard]] float Horizontal() const { return axisOptions == AxisOptions::Vertical ? 0 : _input.x; }
  [[nodiscard]] float Vertical() const { return axisOptions == AxisOptions::Horizontal ? 0 : _input.y; }
  [[nodiscard]] Vector2 Direction() const { return {Horizontal(), Vertical()}; }
  [[nodiscard]] bool isHeld() const { return _held; }
  // The base centre in the joystick's local space.
  [[nodiscard]] Vector2 BaseCentre() const;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  void SetBaseCentre(Vector2 local);
  void ShowBase(bool show);
  void Release();
  Vector2 _input{0, 0};
  bool _held = false;
};

}  // namespace engine
