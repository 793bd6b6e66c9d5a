#pragma once
// A control that raises onClick when pressed and released on it while interactable.
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
 public:
  Signal<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  // Clicks it from code (if interactable), as a tap would.
  void Press();
};

}  // namespace engine
