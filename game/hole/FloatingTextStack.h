#pragma once
// The texts that float up over the hole (the "+2.0" power gains, the "SIZE UP!" label), kept
// apart. A FloatingText rises from its rest line at its own speed for its lifetime and fades out
// toward its end (unless something else fades it). A FloatingTextStack lays out the floating
// texts among its children after every frame, in one column, newest lowest: each keeps its own
// rise unless that would bring it closer than `gap` to the newer text below it, and is then
// pushed up just clear of it; none reaches below `floor`. So no two ever overlap, however fast
// they come; and the column stays short: past the `maxShown` newest, older texts are put away
// (deactivated) before their time, unless they are kept (the size-up label). With `bounds`, the
// column also stays inside that rectangle (the screen below the HUD's band): each text is moved
// sideways as far as it must to stay on screen, a text that would rise past the top is put away
// early, and a kept one stops at the top (the newer texts it would then cover are put away).
// Positions are anchored positions of the texts' rectangles (reference pixels).
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace pitmaw {

class FloatingText final : public engine::Component {
 public:
  float riseSpeed = 190;  // reference pixels per second
  float lifetime = 1;     // seconds on show
  float fadeFrom = 0.6f;  // seconds: its canvas group fades to 0 from here to the end; < 0: never
  bool keep = false;      // never put away early by a full stack

  // Shown again from its rest line (a pooled text reused, a label shown once more).
  void Restart() { _age = 0; }
  [[nodiscard]] float age() const { return _age; }
  [[nodiscard]] bool alive() const { return _age < lifetime; }
  // Reference pixels above the rest line it has risen by itself.
  [[nodiscard]] float rise() const { return riseSpeed * (_age < lifetime ? _age : lifetime); }

  void OnEnable() override { Restart(); }
  void Update() override;

 private:
  float _age = 0;
};

class FloatingTextStack final : public engine::Component {
 public:
  float gap = 6;          // reference pixels between two texts
  float floor = -1.0e9f;  // the lowest bottom edge, above the point the texts are anchored to
  int maxShown = 4;       // texts on show at once
  // The rectangle the texts stay inside, on the stack's canvas; none: anywhere.
  const engine::RectTransform* bounds = nullptr;
  float margin = 8;  // reference pixels kept clear inside `bounds`

  void Awake() override { _members.reserve(16); }
  void LateUpdate() override { Layout(); }
  // Places the live floating texts among the children (LateUpdate does this every frame).
  void Layout();
  // Puts every text away, kept labels too.
  void PutAwayAll();

 private:
  struct Member {
    FloatingText* text;
    engine::RectTransform* rect;
    float bottom = 0, top = 0;  // where Layout placed it
  };
  std::vector<Member> _members;  // scratch of Layout
};

}  // namespace pitmaw
