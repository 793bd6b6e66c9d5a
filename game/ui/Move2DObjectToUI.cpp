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
  if (_transform == nullptr) _transform = &transform();
  engine::Transform& t = *_transform;

  t.SetLocalScale(1.0f);
  if (canRotate) {
    const engine::Vector3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, static_cast<float>(engine::Random::Range(0, 360))});
  }
  const engine::Vector3 p = t.localPosition();
  const engine::Vector3 burst{engine::Random::Range(p.x - kBurstRadius, p.x + kBurstRadius),
                              engine::Random::Range(p.y - kBurstRadius, p.y + kBurstRadius), 0};

  engine::Sequence& seq = engine::Tweens::Sequence();
  if (canBurst) {
    const float burstTime = engine::Random::Range(_burstSpeedMin, _burstSpeedMax);
    seq.Append(engine::DOLocalMove(t, burst, burstTime).SetEase(engine::Ease::OutBack));
  }
  const float moveTime = engine::Random::Range(_moveSpeedMin, _moveSpeedMax);
  seq.Append(engine::DOLocalMove(t, _target, moveTime).SetEase(engine::Ease::Linear));
  // Bound to this mover, so an icon destroyed in flight never calls back.
  seq.SetTarget(*this, gameObject()).OnComplete([this] {
    if (_callback) _callback();
  });
}

}  // namespace pitmaw
