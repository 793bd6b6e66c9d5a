/*
 * Shows or hides a slot's key icon and plays two short scale effects, a pulse on the icon and a
 * pop on the star. The icon's active flag is the only record that the slot holds a key.
 */
#include "game/rewards/KeyChestKey.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace pitmaw {

namespace {

constexpr float kPopFrom = 0.2f;  // of its size, as the star appears
constexpr float kPopTo = 1.3f;
constexpr float kPopSeconds = 0.25f;
constexpr float kFadeSeconds = 0.2f;

}  // namespace

void ChestKey::EnableActiveKey(bool value, bool scale) {
  if (!_activeKeyIcon) return;
  engine::Transform& icon = *_activeKeyIcon;
  icon.gameObject().SetActive(value);
  // A pulse still running would go on scaling the icon, so it is killed before the size returns to
  // 1.
  engine::DOKill(icon);
  icon.SetLocalScale(1);
  if (value && scale)
    engine::DOScale(icon, kPulseScale, kPulseSeconds)
        .SetEase(engine::Ease::OutSine)
        .SetLoops(2, engine::LoopType::Yoyo);
}

void ChestKey::PlayCollectedParticle() {
  if (!_collectParticle) return;
  engine::GameObject& star = *_collectParticle;
  engine::Transform& t = star.transform();
  // A second key landing mid-pop restarts the star. Killing the old sequence first keeps its last
  // step from hiding the new pop.
  engine::DOKill(t);
  star.SetActive(true);
  t.SetLocalScale(kPopFrom);
  engine::GameObject* go = &star;
  engine::Tweens::Sequence()
      .Append(engine::DOScale(t, kPopTo, kPopSeconds).SetEase(engine::Ease::OutBack))
      .Append(engine::DOScale(t, 0.0f, kFadeSeconds).SetEase(engine::Ease::InQuad))
      .AppendCallback([go] { go->SetActive(false); })
      .SetTarget(t, star);
}

bool ChestKey::HasKey() const { return _activeKeyIcon && _activeKeyIcon->gameObject().activeSelf(); }

}  // namespace pitmaw
