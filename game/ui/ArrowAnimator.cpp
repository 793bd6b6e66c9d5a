/*
 * Builds two endless tween sequences in Start, one for scale and one for anchored y, and keeps
 * their handles so that OnDisable can stop them. Both cycles add up to 1.8 s (0.3 + 0.2 + 0.7 +
 * 0.3 + 0.3 and 0.2 + 0.1 + 0.2 + 0.3 + 1.0), which keeps stretch and dip in step; a change to one
 * duration has to be balanced within its own sequence. OnDisable then puts scale and height back
 * to their resting values.
 */
#include "game/ui/ArrowAnimator.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace pitmaw {

void ArrowAnimator::Start() {
  _transform = &transform();
  _rect = gameObject().rectTransform();
  engine::Transform& t = *_transform;
  constexpr engine::Ease kLinear = engine::Ease::Linear;

  seq = engine::Tweens::Sequence()
            .Append(engine::DOScale(t, longScale, 0.3f).SetEase(kLinear))
            .Append(engine::DOScale(t, normalScale, 0.2f).SetEase(kLinear))
            // A 1.3 s hold at the normal scale.
            .Append(engine::DOScale(t, normalScale, 0.7f).SetEase(kLinear))
            .Append(engine::DOScale(t, normalScale, 0.3f).SetEase(kLinear))
            .Append(engine::DOScale(t, normalScale, 0.3f).SetEase(kLinear))
            .SetLoops(-1, engine::LoopType::Restart)
            .SetTarget(*this, gameObject());

  // Anchored y exists only on a rect transform, so without one seq1 keeps its default handle.
  if (_rect == nullptr) {
    engine::LogWarning("ArrowAnimator on '{}': not an interface object, so it only scales",
                       gameObject().name());
    return;
  }
  engine::RectTransform& r = *_rect;
  seq1 = engine::Tweens::Sequence()
             .Append(engine::DOAnchorPosY(r, targetY - kDip, 0.2f).SetEase(kLinear))
             .Append(engine::DOAnchorPosY(r, targetY, 0.1f).SetEase(kLinear))
             // A 0.5 s hold at the top.
             .Append(engine::DOAnchorPosY(r, targetY, 0.2f).SetEase(kLinear))
             .Append(engine::DOAnchorPosY(r, targetY, 0.3f).SetEase(kLinear))
             .Append(engine::DOAnchorPosY(r, originalY, 1.0f).SetEase(kLinear))
             .SetLoops(-1, engine::LoopType::Restart)
             .SetTarget(*this, gameObject());
}

void ArrowAnimator::OnDisable() {
  seq.Kill();
  seq1.Kill();
  // Falls back to a fresh lookup when Start has not cached the pointer yet.
  engine::Transform& t = _transform ? *_transform : transform();
  engine::DOKill(t);
  t.SetLocalScale(normalScale);
  if (engine::RectTransform* r = _rect ? _rect : gameObject().rectTransform()) {
    // Only y belongs to the animation, so x is written back as it stands.
    r->SetAnchoredPosition({r->anchoredPosition().x, originalY});
  }
}

}  // namespace pitmaw
