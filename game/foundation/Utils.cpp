/*
 * Number, angle and text helpers, with a few that reach into shared engine state. HasPercentChance
 * and AddNoiseOnAngle advance the engine's shared random generator, so calling them affects later
 * draws. ChangeTimeScale only starts a tween; the global time scale and physics step then change
 * together as it runs.
 */
#include "game/foundation/Utils.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace pitmaw {

float Utils::ReMap(float value, float inputFrom, float inputTo, float outputFrom, float outputTo) {
  // The input ends must differ, since their difference is the divisor. ReMap(5, 0, 10, 100, 200)
  // gives 5 / 10 * 100 + 100 = 150.
  return (value - inputFrom) / (inputTo - inputFrom) * (outputTo - outputFrom) + outputFrom;
}

bool Utils::HasPercentChance(float percentChance) {
  return engine::Random::Range(1.0f, 101.0f) <= percentChance;
}

float Utils::ClampAngle(float value, float minAngle, float maxAngle) {
  // With limits 330 and 30, a value of 300 becomes -60 and the limits -30 and 30; the result -30
  // is returned as 330.
  if (value < 90 || value > 270) {
    if (value > 180) value -= 360;
    if (maxAngle > 180) maxAngle -= 360;
    if (minAngle > 180) minAngle -= 360;
  }
  float result = value;
  if (value < minAngle) {
    result = minAngle;
  } else if (value > maxAngle) {
    result = maxAngle;
  }
  if (result < 0) result += 360;
  return result;
}

bool Utils::IsInRange(float a, float b, float range) { return std::abs(a - b) <= range; }

engine::Vector3 Utils::AddNoiseOnAngle(float min, float max) {
  constexpr float kTurn = 6.2831855f;  // 2 pi as a float: degrees * kTurn / 360 is radians
  const float r1 = engine::Random::Range(min, max);
  const float r2 = engine::Random::Range(min, max);
  return {std::sin(r1 * kTurn / 360.0f), 0.0f, std::sin(r2 * kTurn / 360.0f)};
}

std::string Utils::ReplaceFirstOccurance(std::string text, std::string_view search,
                                         std::string_view replace) {
  // An empty search matches at 0, so the replacement goes in front.
  const auto at = text.find(search);
  if (at == std::string::npos) return text;
  text.replace(at, search.size(), replace);
  return text;
}

void Utils::ChangeTimeScale(float targetTimeScale, float duration, float delay) {
  constexpr float kFixedStepAtScaleOne = 0.02f;  // seconds of one physics step at time scale 1
  // Running on real time keeps a target of 0 from stalling the tween. Scaling the physics step
  // too, to 0.01 s at scale 0.5, keeps 50 steps per real second.
  timeScaleTween =
      engine::Tweens::To([] { return engine::Time::timeScale(); },
                         [](float scale) { engine::Time::SetTimeScale(scale); }, targetTimeScale, duration)
          .SetEase(engine::Ease::Linear)
          .SetDelay(delay)
          .SetUpdate(true)
          .OnUpdate(
              [] { engine::Time::SetFixedDeltaTime(engine::Time::timeScale() * kFixedStepAtScaleOne); });
}

void Utils::ChangeLayerRecursively(engine::GameObject* obj, int targetLayer) {
  if (obj == nullptr) return;
  obj->SetLayer(targetLayer);
  for (engine::Transform* child : obj->transform().children())
    ChangeLayerRecursively(&child->gameObject(), targetLayer);
}

}  // namespace pitmaw
