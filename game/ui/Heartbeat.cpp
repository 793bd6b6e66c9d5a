/*
 * Starts a fresh 1.5 s scale loop on each enable and kills it on disable. The first leg aims at
 * 1.0, so from the resting scale it shows as 0.3 s of stillness.
 */
#include "game/ui/Heartbeat.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace pitmaw {

void Heartbeat::OnEnable() {
  engine::Transform& t = transform();
  seq = engine::Tweens::Sequence()
            .Append(engine::DOScale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutSine))
            .Append(engine::DOScale(t, 1.1f, 0.2f).SetEase(engine::Ease::Linear))
            .Append(engine::DOScale(t, 1.05f, 0.1f).SetEase(engine::Ease::Linear))
            .Append(engine::DOScale(t, 1.1f, 0.1f).SetEase(engine::Ease::Linear))
            .Append(engine::DOScale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutSine))
            .AppendInterval(0.5f)
            .SetLoops(-1, engine::LoopType::Restart)
            .SetTarget(*this, gameObject());
}

void Heartbeat::OnDisable() {
  seq.Kill();
  // A beat can be cut off anywhere, so the next one is given a known starting scale.
  transform().SetLocalScale(1.0f);
}

}  // namespace pitmaw
