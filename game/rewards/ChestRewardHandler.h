#pragma once
// The key chest (ChestRewardHandler). Levels hold keys; when the hole swallows one, a key icon
// flies from the hole into a strip of key slots that slides in for a moment, and the count of
// keys is saved at once. With all the keys held the home screen offers the chest: its panel
// shows a row of closed boxes, and each tap on a box spends one key and reveals the next reward
// of the shuffled reward list, whichever box was tapped. Coins and gems fly from the box into
// their wallet; a skin is unlocked in the skin shop (or, owned already, pays its alternate). The
// panel closes only once every key is spent.
//
// Saved: "RewardChestCollectedKey" (int, 0 to _totalKeyCount): keys held.
//
// Within one scene, a key collected (or play started) forbids opening the chest until the next
// scene; boxes opened count from 0 per scene.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"
#include "game/rewards/FortuneWheelReward.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace pitmaw {

class ChestKey;
class ChestRewardItem;

class ChestRewardHandler final : public engine::Component {
 public:
  static inline const std::string REWARD_CHEST_COLLECTED_KEY_SAVEKEY = "RewardChestCollectedKey";
  static constexpr const char* kRewardsPath = "rewards/KeyChest";
  static constexpr float kKeyFlightSeconds = 0.8f;
  static constexpr float kStripStaySeconds = 2;  // the strip shows the new key this long
  static constexpr float kStripOutX = 350;       // anchored x the strip slides out to
  static constexpr float kStripOutSeconds = 0.5f;
  static constexpr float kRevealSeconds = 1;     // a revealed reward blocks taps this long
  static constexpr float kShakeDegrees = 5;      // "not enough keys": the strip shakes
  static constexpr float kShakeSeconds = 0.05f;  // one swing; three swings yoyo
  static constexpr const char* kHideStrip = "HideKeyStrip";

  // ---- scene-set ----------------------------------------------------------------------------
  int _totalKeyCount = 3;                         // keys that open the chest, and boxes opened per chest
  std::string _keyTemplate;                       // UI template of the flying key (with a Move2DObjectToUI)
  engine::RectTransform* _spawnParent = nullptr;  // the flying key's parent: the strip's slot row
  engine::RectTransform* _visualKeyHolder = nullptr;  // the strip, shown while a key flies in
  engine::GameObject* _touchBlocker = nullptr;        // blocks the panel while a reward is revealed
  engine::GameObject* _closeButton = nullptr;
  std::vector<ChestRewardItem*> _chestRewardItems;          // the boxes
  std::vector<ChestKey*> _chestKeysWhileCollectingRewards;  // key slots in the panel
  std::vector<ChestKey*> _chestKeysWhileCollectingKeys;     // key slots of the strip
  engine::GameObject* _chestRewardPanel = nullptr;
  engine::GameObject* _chestButton = nullptr;      // the home screen's entry; hidden once the keys are spent
  std::vector<RewardOffer> _rewardList;            // at least _totalKeyCount rewards
  std::vector<engine::Sprite> _rewardIconSprites;  // icon per RewardType value (a skin draws its own)

  // ---- state --------------------------------------------------------------------------------
  int _collectedRewardsCount = 0;  // boxes opened in this scene

  // Raised for each revealed reward, after the keys left are saved.
  engine::Signal<const RewardData&> OnCollectReward;

  // The rewards of data/rewards/KeyChest.json; a bad one is logged and left out.
  [[nodiscard]] static std::vector<RewardOffer> LoadRewards(const std::string& path = kRewardsPath);

  void Start() override;
  void Init();

  // The hole swallowed a key; it flies in from `screenPoint` (window pixels).
  void CollectKey(engine::Vector2 screenPoint);
  // The chest button.
  void ShowChestRewardPanel();
  // Box `index` was tapped.
  void GiveRewardOnClick(int index);
  // Releases the panel a moment after a reward was paid.
  void GrantReward(const RewardData& data);
  void DisableTouchBlocker();
  void EnableRewardItemButtons(bool value);
  // The close button (shown once every key is spent).
  void CloseChestRewardPanel();

  [[nodiscard]] int GetCollectedKeys() const;
  void SaveCollectedKeys(int value);
  // Enough keys are held to open the chest.
  [[nodiscard]] bool HasAllKeys() const { return GetCollectedKeys() >= _totalKeyCount; }
  [[nodiscard]] bool CanOpenPanel() const { return canOpenPanel; }
  // Play has started: the chest stays shut until the next scene.
  void DisablePanelOpening() { canOpenPanel = false; }

 private:
  void HideStrip();
  void ShakeStrip();
  void PayRevealedReward(const RewardData& reward);
  [[nodiscard]] engine::Sprite IconOf(RewardType type) const;

  bool canOpenPanel = false;
  int _lastOpenedBox = -1;           // where the last revealed reward's coins fly from
  engine::Vector2 _stripRest{0, 0};  // the strip's anchored position in sight
};

}  // namespace pitmaw
