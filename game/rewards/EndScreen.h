#pragma once
// The result screen that closes every level, opened by the game manager through ShowBanner.
//
// A win-configured screen (isWinScreen) shows the banner ("LEVEL 12\nCOMPLETE!", or "WELL DONE!"
// after a bonus level), the level bonus, counts the run's multiplier up (or the boss damage after
// a boss level), shows the coins and gems earned, advances the progress of the next
// plays-unlockable hole skin and, when that skin's threshold is reached, offers it in a claim
// panel (a video claims it; "no thanks" declines). Then the reward multiplier opens and pays.
// A lose-configured screen slides in "TRY AGAIN!", shows the coins and pays them itself.
//
// The screen is used once per game scene: every path ends in a payout that reloads the scene.
// A second ShowBanner after the banner started does nothing, and the claim panel takes one
// answer: the first of the video's reward and the decline wins, both buttons go, and the
// delayed "no thanks" is cancelled.
//
// The gems earned are shown only: the run and the boss fight have paid them already.
//
// Saved: "UnlockPlays" (+1 when a win-configured screen reaches its second phase) and the
// offered skin's record in the hole skin shop's document.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class RewardMultiplier;
class ShopItem;

class EndScreen final : public engine::Component {
 public:
  static constexpr float kCountStepSeconds = 0.025f;     // one tenth of the multiplier counted
  static constexpr float kBossCountStepSeconds = 0.01f;  // two percent of the boss damage counted
  static constexpr float kSkinFillDelay = 0.5f;          // seconds before the skin progress moves
  static constexpr float kSkinFillSeconds = 0.5f;
  static constexpr float kEarningsHeightWithGems = 180;           // the earnings box with a gems line
  inline static const engine::Vector2 kMoneyLineWithGems{0, 40};  // the coins line above the gems line

  // What ShowBanner was given.
  struct Banner {
    int levelNumber = 0;
    double coinsEarned = 0;  // whole coins
    float multiplier = 1;    // the run's multiplier
    bool isWin = false;
    double gemsEarned = 0;  // shown, already paid
  };

  // Parts of the scene the screen reads that may be missing from it; set by the builder.
  struct Links {
    // The boss fight's damage dealt, in whole percent. Without it a boss level counts the
    // multiplier instead of the damage.
    std::function<int()> fetchPercentDamage;
    // A picture of a hole skin (the shop's cards only have theirs while the shop is open).
    std::function<engine::Sprite(const ShopItem&)> skinPicture;
  };
  Links links;

  // ---- scene-set ---------------------------------------------------------------------------
  bool isWinScreen = true;
  engine::Vector2 bonusLevelLinePosition{0, 105};  // where the level bonus line moves on a bonus level
  // Skin progress.
  engine::GameObject* skinUnlockPanel = nullptr;
  engine::GameObject* skinUnlockGlow = nullptr;
  engine::Image* currentSkinImage = nullptr;  // the picture, dimmed, under the fill
  engine::Image* currentSkinFill = nullptr;   // the same picture, filled by the progress
  engine::Text* currentSkinFillLabel = nullptr;
  engine::Text* skinUnlockText = nullptr;
  // The claim panel of a skin that reached its threshold.
  engine::GameObject* skinClaimButton = nullptr;
  engine::GameObject* skinNoThanksButton = nullptr;
  engine::GameObject* claimPanel = nullptr;
  engine::CanvasGroup* claimPanelCanvasGroup = nullptr;
  engine::GameObject* shopButton = nullptr;  // the claimed skin flies into it
  engine::Image* claimSkinIcon = nullptr;
  engine::Transform* skinContainer = nullptr;
  engine::Transform* skinContainerTarget = nullptr;
  // The screen.
  RewardMultiplier* rewardMultiplier = nullptr;  // hidden until the end of the win sequence
  engine::Transform* panel = nullptr;
  engine::CanvasGroup* rootCanvasGroup = nullptr;
  engine::RectTransform* banner = nullptr;  // slides in on the lose sequence
  engine::Text* bannerText = nullptr;
  engine::CanvasGroup* bannerCanvasGroup = nullptr;
  engine::Transform* scaleContainer = nullptr;
  engine::Transform* interactionButton = nullptr;
  engine::Transform* levelBonusTransform = nullptr;
  engine::Text* levelBonusText = nullptr;
  engine::GameObject* levelBonusCaption = nullptr;  // names the level bonus; hidden on a bonus level
  engine::Text* moneyEarnedText = nullptr;
  engine::Text* gemsEarnedText = nullptr;
  engine::RectTransform* earningsBg = nullptr;
  engine::Transform* multiplierParent = nullptr;
  engine::Text* multiplierText = nullptr;
  engine::Transform* bossDamageParent = nullptr;
  engine::Text* bossDamageText = nullptr;
  engine::Transform* moneyEarnedTransform = nullptr;

  // ---- state -------------------------------------------------------------------------------
  bool canShowReward = false;  // the banner routine waits while it is false (an open skin claim)
  ShopItem* skin = nullptr;    // the plays-unlockable skin this screen offers, or none
  int multiplierCrossed = 0;   // the run's gates, as counted up

  // Shows the screen and starts its sequence once.
  void ShowBanner(int levelNumber, double coinsEarned, float multiplier, bool isWin, double gemsEarned);
  [[nodiscard]] bool hasStarted() const { return _started; }

  // The claim panel's buttons.
  void Skin_ClaimClicked();
  void Skin_NoThanksClicked();
  void SkinClaimRVCallback();
  void EnableNoThanksButton();

  // The number the multiplier counts up: (multiplier x 10 - 10) in single precision, to the
  // nearest integer with ties to even (1.25 gives 2, 1.35 gives 4).
  [[nodiscard]] static int CrossedGates(float multiplier);
  // The base reward of the level: level0_reward on level 0, else the game manager's reward table
  // at the level index (clamped into the table).
  [[nodiscard]] static int LevelBonus();

 private:
  engine::Routine AnimateBanner(Banner b);
  engine::Routine LoseSequence(Banner b);
  void StartSkinProgress();
  engine::Routine ShowUnlockedItem();
  engine::Routine HideUnlockedItem(bool claim);
  void AnswerSkinOffer(bool claim);

  bool _started = false;
  bool _canShowMultiplier = false;
  bool _skinAnswered = false;
  float _value = 0;  // the multiplier or boss percent being counted
};

}  // namespace pitmaw
