#pragma once
// An on/off control: a click flips isOn and raises onValueChanged(isOn). The check graphic is
// enabled exactly while it is on.
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;  // the check mark
  Signal<bool> onValueChanged;

  [[nodiscard]] bool isOn() const { return _isOn; }
  void SetIsOn(bool on);  // raises onValueChanged when it changes
  void SetIsOnWithoutNotify(bool on);

  void OnEnable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void UpdateGraphic();
  bool _isOn = true;
};

}  // namespace engine
