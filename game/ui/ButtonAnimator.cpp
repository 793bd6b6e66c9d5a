/*
 * Sits between a button's click signal and the actions in _onClickEvents: Awake subscribes
 * OnClick, which either squeezes and then invokes the actions or only shakes. OnDestroy takes the
 * subscription back.
 */
#include "game/ui/ButtonAnimator.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

namespace pitmaw {

void ButtonAnimator::Awake() {
  if (_buttonTransform == nullptr) _buttonTransform = &transform();
  _button = GetComponent<engine::Button>();
  if (_button) _clickToken = _button->onClick.AddListener([this] { OnClick(); });
  // Only x is remembered, and both legs of the squeeze aim at this one number.
  _originalScale = _buttonTransform->localScale().x;
}

void ButtonAnimator::OnDestroy() {
  // The listener captures this, so it must not outlive the component; a zero token means nothing
  // was subscribed.
  if (engine::Button* b = _button.Get(); b && _clickToken != 0) b->onClick.RemoveListener(_clickToken);
  _clickToken = 0;
}

void ButtonAnimator::OnClick() {
  engine::Transform& t = *_buttonTransform;
  engine::DOKill(t);
  if (canBeClicked) {
    // The sequence is bound to this animator, not to the transform: a second press drops the
    // first squeeze but both presses still run their actions.
    engine::Tweens::Sequence()
        .Append(engine::DOScale(t, _originalScale * kPressScale, kPressSeconds).SetEase(engine::Ease::Linear))
        .Append(engine::DOScale(t, _originalScale, kPressSeconds).SetEase(engine::Ease::Linear))
        .SetTarget(*this, gameObject())
        .OnComplete([this] { _onClickEvents.Invoke(); });
    return;
  }
  const engine::Vector3 e = t.localEulerAngles();
  // Starts at -5 degrees and swings to +5, back to -5 and to +5 again, so the callback has to
  // level z.
  t.SetLocalEulerAngles({e.x, e.y, -kShakeDegrees});
  engine::Transform* p = &t;
  engine::DOLocalRotate(t, {e.x, e.y, kShakeDegrees}, kShakeSeconds)
      .SetLoops(kShakeLoops, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::Linear)
      .OnComplete([p, e] {
        p->SetLocalEulerAngles({e.x, e.y, 0});
      });
}

}  // namespace pitmaw
