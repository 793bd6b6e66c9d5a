/*
 * Sends an icon on a one-shot tween sequence: an optional burst, then a straight travel, then the
 * callback. SetTarget does all the work and picks one of two ways to move: anchored position when
 * both the icon and its parent are interface rectangles, local position otherwise. Start, burst
 * point and target are all in the parent's local space.
 */
#include "game/ui/Move2DObjectToUI.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace pitmaw {

void Move2DObjectToUI::Awake() { _transform = &transform(); }

void Move2DObjectToUI::SetSpeed(float speed) {
  _moveSpeedMin = speed;
  _moveSpeedMax = speed;
}

void Move2DObjectToUI::SetTarget(const engine::Vector3& target, bool canBurst, std::function<void()> callback,
                                 bool canRotate) {
  _target = target;
  _callback = std::move(callback);
  gameObject().SetActive(true);
  // Covers a call that comes before Awake has cached the transform.
  if (_transform == nullptr) _transform = &transform();
  engine::Transform& t = *_transform;

  t.SetLocalScale(1.0f);
  if (canRotate) {
    const engine::Vector3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, static_cast<float>(engine::Random::Range(0, 360))});
  }
  const engine::Vector3 p = t.localPosition();
  // A start at x = 100 bursts to somewhere between -100 and 300; z is set to 0.
  const engine::Vector3 burst{engine::Random::Range(p.x - kBurstRadius, p.x + kBurstRadius),
                              engine::Random::Range(p.y - kBurstRadius, p.y + kBurstRadius), 0};

  engine::Sequence& seq = engine::Tweens::Sequence();
  const float burstTime = canBurst ? engine::Random::Range(_burstSpeedMin, _burstSpeedMax) : 0.0f;
  const float moveTime = engine::Random::Range(_moveSpeedMin, _moveSpeedMax);
  engine::RectTransform* rect = gameObject().rectTransform();
  // The cast gives null for a missing parent as well as for one that is not a rectangle, and both
  // take the local-position branch.
  const auto* parentRect = rect ? dynamic_cast<const engine::RectTransform*>(t.parent()) : nullptr;
  if (parentRect) {
    // The layout puts an interface rectangle back at its anchored position every frame, so the
    // flight moves that: local points of the parent less the anchors' reference point.
    const engine::RectTransform::Rect pr = parentRect->rect();
    const engine::Vector2 reference =
        rect->anchorMin() + (rect->anchorMax() - rect->anchorMin()) * rect->pivot();
    // For a parent with x = -100 and width 200, anchors at 0 put the origin at -100, so local x 30
    // becomes anchored 130; anchors at 0.5 put it at 0 and leave 30.
    const engine::Vector2 origin =
        engine::Vector2(pr.x, pr.y) + reference * engine::Vector2(pr.width, pr.height);
    // Writes the start in anchored terms first, so the tweens set out from the same point p that
    // the burst was picked around.
    rect->SetAnchoredPosition(engine::Vector2(p) - origin);
    if (canBurst)
      seq.Append(engine::DOAnchorPos(*rect, engine::Vector2(burst) - origin, burstTime)
                     .SetEase(engine::Ease::OutBack));
    seq.Append(engine::DOAnchorPos(*rect, engine::Vector2(_target) - origin, moveTime)
                   .SetEase(engine::Ease::Linear));
  } else {
    // The same two legs, with no conversion because burst and _target are already local.
    if (canBurst) seq.Append(engine::DOLocalMove(t, burst, burstTime).SetEase(engine::Ease::OutBack));
    seq.Append(engine::DOLocalMove(t, _target, moveTime).SetEase(engine::Ease::Linear));
  }
  // Bound to this mover, so an icon destroyed in flight never calls back.
  seq.SetTarget(*this, gameObject()).OnComplete([this] {
    if (_callback) _callback();
  });
}

}  // namespace pitmaw
