#pragma once
// Base of the controls (Button, Toggle, Slider): interactable, the press and hover state from
// pointer events, and the colour-tint transition of a target graphic (normal, highlighted,
// pressed, disabled; fading over fadeDuration of unscaled time).
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // seconds, unscaled
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // null at Awake: the graphic on the same object

  // Interactable, and every canvas group above allows interaction.
  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] State state() const;
  [[nodiscard]] bool isPointerDown() const { return _down; }
  [[nodiscard]] bool isPointerInside() const { return _inside; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void ApplyTint(bool instant);

 private:
  [[nodiscard]] Color StateColor(State s) const;
  bool _down = false;
  bool _inside = false;
  Color _from{1, 1, 1, 1}, _to{1, 1, 1, 1};
  float _fade = 1;  // 0..1 through the current fade
  State _shown = State::Normal;
};

}  // namespace engine
