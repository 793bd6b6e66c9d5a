/*
 * Keeps the cover over a video button in step with the ad service. The availability event,
 * enabling and a press all end in CheckIfRVIsAvailable, which asks the service for the current
 * state. `_token` holds the one subscription, and 0 means there is none.
 */
#include "game/services/RVLoadingOverlay.h"

#include "engine/scene/GameObject.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/tween/TransformTweens.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"

namespace pitmaw {

void RVLoadingOverlay::Awake() {
  if (advert::instance != nullptr) Subscribe();
}

void RVLoadingOverlay::OnEnable() {
  canCheck = true;
  // Awake skips the subscription when the ad facade does not exist yet, so it is tried again here.
  if (advert::instance != nullptr) Subscribe();
  CheckIfRVIsAvailable();
}

void RVLoadingOverlay::OnDestroy() {
  // The event outlives every scene; a listener of a destroyed overlay must not stay behind.
  if (_token != 0) GameManager::OnRVAvailabiltyChanged.RemoveListener(_token);
  _token = 0;
}

void RVLoadingOverlay::Subscribe() {
  // Awake and OnEnable can both subscribe; removing the old listener first keeps it at one.
  if (_token != 0) GameManager::OnRVAvailabiltyChanged.RemoveListener(_token);
  _token = GameManager::OnRVAvailabiltyChanged.AddListener([this] { CheckIfRVIsAvailable(); });
}

void RVLoadingOverlay::CheckIfRVIsAvailable() {
  const bool available =
      advert::instance != nullptr && engine::RewardedVideoService::Instance().IsRewardedVideoAvailable();
  if (_loadingOverlay) _loadingOverlay->SetActive(!available);
}

void RVLoadingOverlay::ShowShakeFeedback() {
  if (_transformToShake) {
    engine::Transform* t = _transformToShake;
    t->SetLocalEulerAngles({0, 0, -kShakeDegrees});
    // The swing runs between -5 and 5 degrees, so neither end is upright; the completion sets the
    // rotation back to 0.
    engine::DOLocalRotate(*t, {0, 0, kShakeDegrees}, kShakeSeconds)
        .SetLoops(kShakeLoops, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::Linear)
        .OnComplete([t] {
          t->SetLocalEulerAngles({0, 0, 0});
        });
  }
  CheckIfRVIsAvailable();
}

}  // namespace pitmaw
