#pragma once
// One upgrade track on the start panel: size (GameManager::sizeUpgrade), time (timerUpgrade) or
// power (powerUpgrade). The track has a level L (saved, starting at 1) and a table (UpgradeSO)
// giving the cost of reaching each level and the value used at it. Buying the next level costs
// coins; when it is out of reach the button turns, after upgrade_rv_delay seconds, into a video
// upgrade. Every track drops back to level 1 after a completed level (not after a replayed one).
//
// Button states: affordable (price, clickable) · waiting (price, grey, the video-state routine
// counting down) · video (video label and loading overlay, clickable) · "MAX" (last level, or the
// one video upgrade of this attempt already used) · onboarding (highlighted; free or not).
//
// Interface fields are set by the scene builder and may be null.
#include <memory>
#include <string>

#include "engine/core/Signal.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/economy/UpgradeSO.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace pitmaw {

class ButtonAnimator;
class RVLoadingOverlay;

class IncrementalUpgrade final : public engine::Component {
 public:
  bool isRvUpgrade = false;                      // in, or waiting for, the video state
  RVLoadingOverlay* rvLoadingOverlay = nullptr;  // covers the button while no video is ready
  bool isSizeUpgrade = false;                    // scene-set; both false: the time track
  bool isPowerUpgrade = false;
  std::string headerTextPrefix;           // scene-set: header before the level number
  std::string alternateHeaderTextPrefix;  // the time track's header in fuel mode
  engine::Text* headerText = nullptr;
  engine::Text* upgradeCostText = nullptr;
  engine::Text* upgradeValueText = nullptr;
  engine::Text* upgradeLevelText = nullptr;
  engine::GameObject* adText = nullptr;        // the video label, shown instead of the price
  engine::GameObject* upgradeVFX = nullptr;    // optional; shown on every level gain
  ButtonAnimator* buttonAnimator = nullptr;    // its canBeClicked enables the button
  std::string KEY_UPGRADE_LEVEL;               // scene-set, one distinct key per track
  std::shared_ptr<const UpgradeSO> data;       // the track's table
  int upgradeLevel = 1;                        // L
  engine::Signal<> upgradeCallback;            // raised after every level gain
  engine::GameObject* _greyOverlay = nullptr;  // shown while the button cannot be clicked
  bool isOnboarding = false;                   // set by the onboarding: highlighted and clickable
  bool isFree = false;                         // with isOnboarding: the next level costs nothing
  engine::RoutineHandle rvRoutine;             // the running video-state routine
  bool rvShown = false;                        // the video state is showing
  std::string upgradeName;                     // scene-set: analytics and the video placement

  void Start() override;

  // Bound to the button: buys, or asks a video for, the next level.
  void UpgradeClicked();
  // Reward of that video.
  void UpgradeRVCallback();
  // Labels and clickable state from the level, the price and the coin balance.
  void UpdateVisuals();
  void InitForOnboarding(bool free);
  void StopOnboarding();
  // Back to level 1 after a completed level; a replayed (custom) level keeps the levels.
  void ResetUpgrade();
  void SetTestValue(int testLevel);

  [[nodiscard]] float GetCost() const;
  [[nodiscard]] bool IsMaxLevel() const;
  [[nodiscard]] int GetLevel() const;
  [[nodiscard]] float GetValue() const;
  // A table index: the value of level `level` + 1, clamped into the table.
  [[nodiscard]] float GetLevelValue(int level) const;
  [[nodiscard]] float GetMaxValue() const;

  // "Upgrade_" + upgradeName, the placement of the video upgrade.
  [[nodiscard]] std::string Placement() const { return "Upgrade_" + upgradeName; }

 private:
  [[nodiscard]] int TableSize() const;
  [[nodiscard]] const UpgradeInfo& Entry(int index) const;  // index clamped into the table
  [[nodiscard]] bool IsTimeTrack() const { return !isSizeUpgrade && !isPowerUpgrade; }
  void StartRvRoutine();
  void StopRvRoutine();
  void GainLevel();
  engine::Routine RvState();
  void SetClickable(bool clickable);
  void ShowPrice(bool shown);
  void ShowAdText(bool shown);
  void HideOverlay();
  void SetGreyChildAlpha(float alpha);
};

}  // namespace pitmaw
