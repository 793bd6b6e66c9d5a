#pragma once
// A control held by the finger: raises OnPressed when a press lands on it and OnReleased when
// that press ends (wherever the finger is then), while its Selectable (if any) is interactable.
// The run's weapon buttons fire while held; the run's start area starts at the press.
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace pitmaw {

class PointerHold final : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
 public:
  engine::Signal<> OnPressed;
  engine::Signal<> OnReleased;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnDisable() override;

  [[nodiscard]] bool held() const { return _held; }

 private:
  bool _held = false;
};

}  // namespace pitmaw
