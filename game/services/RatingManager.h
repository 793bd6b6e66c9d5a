#pragma once
// Asks the player to rate the game in the store after a number of won levels. Won levels are
// counted in memory (not saved), and at each level start the count is compared with a
// remote-tuned target: one for the app's first run, one for later runs, and a re-ask target
// once the player has declined in this run. Choosing to rate hands over to the store's review
// dialog and ends every later prompt for good.
//
// One instance survives every scene load (`instance`); a duplicate destroys its own object when
// it wakes. The prompt itself (a full-screen panel and its popup) is built with each game scene
// and handed over with SetPrompt.
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

class RatingManager final : public engine::Component {
 public:
  static inline RatingManager* instance = nullptr;
  static inline const std::string KEY_RATING = "StoreRating";  // 1 once the player chose to rate
  static inline const std::string KEY_RATING_LAUNCH = "StoreRatingFirstLaunch";  // 1 until the first run ends
  static constexpr float kShowSeconds = 0.2f;
  static constexpr float kHideSeconds = 0.15f;

  // Won levels before the prompt in the app's first run, in a later run, and again after a
  // decline; copied from the remote values before every comparison.
  int Rating_Launch_First_Level_Delay = 0;
  int Rating_Session_First_Level_Delay = 0;
  int Rating_Next_Level_Delay = 0;
  int currentLevelDelay = 0;  // won levels since the run started or since the last prompt

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // The scene's prompt; the manager shows and hides it.
  void SetPrompt(engine::GameObject& panel, engine::Transform& popup);

  // At every level start: shows the prompt once enough levels were won.
  void CheckForRating();
  // A won level, counted when the scene restarts after it.
  void IncrementLevel() { ++currentLevelDelay; }
  // The prompt is up now (never once the player has rated), so nothing else should open under it.
  [[nodiscard]] bool ShouldShowPopup();
  void ShowRatingPopup();
  void HideRatingPopup();
  void RateUsClicked();
  void NoThanksClicked();

  [[nodiscard]] bool isFirstLaunch() const { return _isFirstLaunch; }
  [[nodiscard]] bool hasRated() const { return _hasRated; }
  [[nodiscard]] bool noThanksClicked() const { return _noThanksClicked; }
  [[nodiscard]] bool IsPromptShown() const;

 private:
  void CopyRemoteValues();
  [[nodiscard]] int TargetDelay() const;
  void LoadSaved();

  engine::Ref<engine::GameObject> _ratingPanel;
  engine::Ref<engine::Transform> _ratingPopup;
  bool _isFirstLaunch = true;
  bool _hasRated = false;
  bool _noThanksClicked = false;
  bool _loaded = false;
};

}  // namespace pitmaw
