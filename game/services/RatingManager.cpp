/*
 * Decides when to ask for a rating and remembers the answer. CheckForRating refreshes the remote
 * targets, compares the count of won levels, resets it and opens the prompt; both buttons set
 * their flag and leave through HideRatingPopup. The panel and popup belong to a scene while the
 * manager outlives it, so they are held as Refs and checked at each use.
 */
#include "game/services/RatingManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StoreReviewService.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/session/GameManager.h"

namespace pitmaw {

void RatingManager::Awake() {
  if (instance != nullptr && instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void RatingManager::Start() {
  if (instance == this) LoadSaved();
}

// A missing key reads as not rated and as first launch. `_loaded` lets CheckForRating and
// ShouldShowPopup work even before Start has run.
void RatingManager::LoadSaved() {
  _loaded = true;
  _hasRated = SaveManager::LoadInt(KEY_RATING, 0) == 1;
  _isFirstLaunch = SaveManager::LoadInt(KEY_RATING_LAUNCH, 1) == 1;
}

void RatingManager::OnDestroy() {
  // Only the resident instance marks the run as over: a duplicate dies on its first frame.
  if (instance != this) return;
  SaveManager::SaveInt(KEY_RATING_LAUNCH, 0);
  instance = nullptr;
}

// A paused app may be killed without OnDestroy, so the first run is marked as over here too.
// `_isFirstLaunch` stays as loaded, which keeps the first-run target for the rest of this run.
void RatingManager::OnApplicationPause(bool paused) {
  if (paused && instance == this) SaveManager::SaveInt(KEY_RATING_LAUNCH, 0);
}

void RatingManager::SetPrompt(engine::GameObject& panel, engine::Transform& popup) {
  _ratingPanel = engine::Ref<engine::GameObject>(&panel);
  _ratingPopup = engine::Ref<engine::Transform>(&popup);
}

void RatingManager::CopyRemoteValues() {
  const ABTestValues defaults;
  const ABTestValues& ab = ABTest::instance ? static_cast<const ABTestValues&>(*ABTest::instance) : defaults;
  Rating_Launch_First_Level_Delay = ab.rating_launch_first_level_delay;
  Rating_Session_First_Level_Delay = ab.rating_session_first_level_delay;
  Rating_Next_Level_Delay = ab.rating_next_level_delay;
}

// A decline outranks the choice between first and later run.
int RatingManager::TargetDelay() const {
  if (_noThanksClicked) return Rating_Next_Level_Delay;
  return _isFirstLaunch ? Rating_Launch_First_Level_Delay : Rating_Session_First_Level_Delay;
}

void RatingManager::CheckForRating() {
  if (!_loaded) LoadSaved();
  if (_hasRated) return;
  CopyRemoteValues();
  // With a target of 3, counts 0 to 2 return and 3 goes on; a target of 0 lets every call through.
  if (currentLevelDelay < TargetDelay()) return;
  currentLevelDelay = 0;
  ShowRatingPopup();
}

bool RatingManager::IsPromptShown() const {
  const engine::GameObject* panel = _ratingPanel.Get();
  return panel && panel->activeInHierarchy();
}

bool RatingManager::ShouldShowPopup() {
  if (!_loaded) LoadSaved();
  CopyRemoteValues();
  return !_hasRated && IsPromptShown();
}

void RatingManager::ShowRatingPopup() {
  engine::LogInfo("Show Rating Panel");
  if (_hasRated) return;
  engine::GameObject* panel = _ratingPanel.Get();
  if (!panel) {
    engine::LogWarning("RatingManager: the scene has no rating prompt to show");
    return;
  }
  panel->SetActive(true);
  if (engine::Transform* popup = _ratingPopup.Get()) {
    popup->SetLocalScale(0.0f);
    engine::DOScale(*popup, 1.0f, kShowSeconds).SetEase(engine::Ease::OutBack);
  }
}

void RatingManager::HideRatingPopup() {
  // The completion holds its own Ref and checks it, because the scene may go while the popup
  // shrinks.
  engine::Ref<engine::GameObject> panel = _ratingPanel;
  auto done = [panel] {
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
    // The bonus banner held back while the prompt was up; a powerup popup plays it when it closes.
    GameManager* gm = GameManager::gm;
    if (gm && gm->state().isBonusLevel && !gm->state().isPowerupPopupShown) gm->AnimateBonusLevelBanner();
  };
  engine::Transform* popup = _ratingPopup.Get();
  if (!popup) {
    done();
    return;
  }
  engine::DOScale(*popup, 0.0f, kHideSeconds).SetEase(engine::Ease::InBack).OnComplete(done);
}

void RatingManager::RateUsClicked() {
  // Set and saved before the store is asked, so the outcome of its dialog does not matter.
  _hasRated = true;
  SaveManager::SaveInt(KEY_RATING, 1);
  engine::StoreReviewService::Instance().RequestReview();
  HideRatingPopup();
}

void RatingManager::NoThanksClicked() {
  // Kept in memory only; the next run starts with its session target again.
  _noThanksClicked = true;
  HideRatingPopup();
}

}  // namespace pitmaw
