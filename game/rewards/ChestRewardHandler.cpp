/*
 * Runs the key chest from the picked-up key to the paid reward. CollectKey saves each key and
 * flies a copy of it to the strip; with a full set, ShowChestRewardPanel opens the boxes' panel,
 * and a tap on a box goes through GiveRewardOnClick, which raises OnCollectReward and so reaches
 * PayRevealedReward. _collectedRewardsCount ties the steps together: it picks the next reward, the
 * key slot to darken and the number of keys left to save. Start must run first, since it binds the
 * buttons and the payment.
 */
#include "game/rewards/ChestRewardHandler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/CollectionsExtensions.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SceneObjects.h"
#include "game/rewards/ChestRewardItem.h"
#include "game/rewards/KeyChestKey.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/Move2DObjectToUI.h"

namespace pitmaw {

// A file that fails to load gives an empty list, and entries that ReadRewardOffer turns down are
// skipped. The result can therefore be shorter than the array in the file, which is why Start
// compares its size with the number of keys.
std::vector<RewardOffer> ChestRewardHandler::LoadRewards(const std::string& path) {
  std::vector<RewardOffer> rewards;
  const auto doc = engine::Resources::LoadJson(path);
  if (!doc) return rewards;  // reported by the load
  const engine::JsonReader root(doc.get(), "data/" + path + ".json");
  for (const engine::JsonReader& r : root.Array("rewards"))
    if (std::optional<RewardOffer> offer = ReadRewardOffer(r)) rewards.push_back(*offer);
  return rewards;
}

// ---- set-up ----------------------------------------------------------------------------------

void ChestRewardHandler::Start() {
  // These checks only report; set-up goes on, and GiveRewardOnClick guards against the same
  // shortages when a box is tapped.
  if (static_cast<int>(_rewardList.size()) < _totalKeyCount)
    engine::LogError("Key chest: {} rewards for {} boxes to open; the boxes past them reveal nothing",
                     _rewardList.size(), _totalKeyCount);
  if (static_cast<int>(_chestRewardItems.size()) < _totalKeyCount)
    engine::LogError("Key chest: {} boxes for {} keys; the keys past them cannot be spent",
                     _chestRewardItems.size(), _totalKeyCount);
  for (size_t i = 0; i < _rewardList.size(); ++i)
    ReportSkinReward(fmt::format("Key chest reward {}", i), _rewardList[i].reward);
  // Icons by reward kind: each kind the boxes may reveal needs one (a skin draws its own).
  for (const RewardOffer& offer : _rewardList) {
    const RewardData& data = offer.reward.rewardType == RewardType::Skin ? offer.alternate : offer.reward;
    // The kind's numeric value is the index into the sprites, as in IconOf, so the sprites must
    // stand in the order of RewardType. Three sprites cover the values 0 to 2.
    const auto type = static_cast<size_t>(data.rewardType);
    if (type >= _rewardIconSprites.size())
      engine::LogError("Key chest: no icon for {} rewards (icon {} of {}); they are revealed without one",
                       RewardTypeName(data.rewardType), type, _rewardIconSprites.size());
  }
  // Each box opens through its own button, bound once.
  const engine::Ref<ChestRewardHandler> self(this);
  for (size_t i = 0; i < _chestRewardItems.size(); ++i) {
    ChestRewardItem* item = _chestRewardItems[i];
    if (!item || !item->animator) continue;
    // Copied into the listener, so each button keeps its own box number. Boxes skipped above still
    // use up a number, which keeps it equal to the position in _chestRewardItems.
    const int index = static_cast<int>(i);
    item->animator->_onClickEvents.AddListener([self, index] {
      if (ChestRewardHandler* chest = self.Get()) chest->GiveRewardOnClick(index);
    });
  }
  // The payment hangs on this one listener; binding it a second time would pay every reward twice.
  OnCollectReward.AddListener([this](const RewardData& reward) { PayRevealedReward(reward); });
  // Read before any slide has moved the strip; CollectKey and HideStrip both return it to this
  // position.
  if (_visualKeyHolder) _stripRest = _visualKeyHolder->anchoredPosition();
  Init();
}

void ChestRewardHandler::Init() {
  canOpenPanel = true;
  const int held = GetCollectedKeys();
  for (size_t i = 0; i < _chestKeysWhileCollectingKeys.size(); ++i)
    if (ChestKey* slot = _chestKeysWhileCollectingKeys[i])
      slot->EnableActiveKey(static_cast<int>(i) < held, false);
}

// A missing save counts as 0, and a saved number outside the range is pulled into it: 5 with a
// total of 3 reads as 3.
int ChestRewardHandler::GetCollectedKeys() const {
  const int held = SaveManager::LoadInt(REWARD_CHEST_COLLECTED_KEY_SAVEKEY, 0);
  return std::clamp(held, 0, _totalKeyCount);
}

void ChestRewardHandler::SaveCollectedKeys(int value) {
  SaveManager::SaveInt(REWARD_CHEST_COLLECTED_KEY_SAVEKEY, value);
}

// ---- keys ------------------------------------------------------------------------------------

void ChestRewardHandler::CollectKey(engine::Vector2 screenPoint) {
  // Set even for a key past the maximum: ShowChestRewardPanel then returns at once until the flag
  // is raised again, as Init does.
  canOpenPanel = false;
  const int held = GetCollectedKeys();
  if (held >= _totalKeyCount) {
    engine::LogInfo("Collected Max Keys");
    return;
  }
  // Counts from 1, so it is also the new number of keys: with 1 held, 2 is saved and element 1 of
  // the strip lights up. Saving comes before the visuals, so the key counts even if the flight
  // cannot be shown or is cut short.
  const int slot = std::min(held + 1, _totalKeyCount);
  SaveCollectedKeys(slot);
  ChestKey* target = slot - 1 < static_cast<int>(_chestKeysWhileCollectingKeys.size())
                         ? _chestKeysWhileCollectingKeys[static_cast<size_t>(slot - 1)]
                         : nullptr;
  if (!_visualKeyHolder || !_spawnParent || !target) return;

  // A key already on its way out of sight comes back for this one.
  CancelInvoke(kHideStrip);
  // HideStrip's tween would otherwise go on moving the strip and switch it off on completion,
  // under the arriving key.
  engine::Tweens::Kill(*_visualKeyHolder);
  _visualKeyHolder->SetAnchoredPosition(_stripRest);
  _visualKeyHolder->gameObject().SetActive(true);

  engine::GameObject* key = engine::Instantiate(_keyTemplate, &transform());
  if (!key) return;  // the unknown template is logged by Instantiate
  key->transform().SetParent(_spawnParent, true);
  engine::Vector2 start{0, 0};
  // If the point cannot be converted, the key starts from the parent's local origin.
  if (!engine::ScreenPointToLocalPoint(*_spawnParent, screenPoint, start)) start = {0, 0};
  key->transform().SetLocalPosition({start.x, start.y, 0});
  auto* mover = key->GetComponent<Move2DObjectToUI>();
  if (!mover) {
    engine::LogError("Key chest: the key template '{}' cannot fly (no Move2DObjectToUI)", _keyTemplate);
    engine::Destroy(*key);
    // The key is already saved, so its slot lights up without the flight.
    target->EnableActiveKey(true, true);
    return;
  }
  mover->SetSpeed(kKeyFlightSeconds);
  // The flight ends later, when the chest, the slot or the key may be gone. Each reference is
  // checked by itself, so the flying key is still destroyed if only its slot has disappeared.
  const engine::Ref<ChestRewardHandler> self(this);
  const engine::Ref<ChestKey> slotRef(target);
  const engine::Ref<engine::GameObject> keyRef(key);
  mover->SetTarget(
      target->transform().localPosition(), false,
      [self, slotRef, keyRef] {
        if (ChestKey* s = slotRef.Get()) {
          s->EnableActiveKey(true, true);
          s->PlayCollectedParticle();
        }
        if (engine::GameObject* k = keyRef.Get()) engine::Destroy(*k);
        if (ChestRewardHandler* chest = self.Get())
          chest->Invoke(
              kHideStrip, [chest] { chest->HideStrip(); }, kStripStaySeconds);
      },
      false);
}

void ChestRewardHandler::HideStrip() {
  if (!_visualKeyHolder) return;
  engine::RectTransform* strip = _visualKeyHolder;
  const engine::Vector2 rest = _stripRest;
  engine::DOAnchorPosX(*strip, kStripOutX, kStripOutSeconds)
      .SetEase(engine::Ease::InBack)
      .OnComplete([strip, rest] {
        // Switched off first and moved back second, so the strip is not seen jumping; the next key
        // finds it at its resting place.
        strip->gameObject().SetActive(false);
        strip->SetAnchoredPosition(rest);
      });
}

// ---- the panel -------------------------------------------------------------------------------

void ChestRewardHandler::ShowChestRewardPanel() {
  if (!canOpenPanel) return;
  const int held = GetCollectedKeys();
  if (held < _totalKeyCount) {
    engine::LogInfo("Not enough keys");
    ShakeStrip();
    return;
  }
  SetActive(_chestRewardPanel, true);
  SetActive(_closeButton, _collectedRewardsCount >= _totalKeyCount);
  SetActive(_touchBlocker, false);
  if (_collectedRewardsCount == 0)
    for (ChestRewardItem* item : _chestRewardItems)
      if (item) item->ResetItem();
  // The panel's slots show the keys to spend, the last ones going first.
  const int slots = static_cast<int>(_chestKeysWhileCollectingRewards.size());
  for (int i = 0; i < slots; ++i)
    if (ChestKey* slot = _chestKeysWhileCollectingRewards[static_cast<size_t>(i)])
      slot->EnableActiveKey(i < slots - _collectedRewardsCount, false);
  // A new chest is shuffled; one already being opened keeps its order, so no reward comes twice.
  if (_collectedRewardsCount == 0) CollectionsExtensions::Shuffle(_rewardList);
}

void ChestRewardHandler::ShakeStrip() {
  if (!_visualKeyHolder || _visualKeyHolder->childCount() == 0) return;
  engine::Transform& first = *_visualKeyHolder->GetChild(0);
  // Repeated taps restart the swing from the same angle instead of stacking tweens.
  engine::DOKill(first);
  first.SetLocalEulerAngles({0, 0, -kShakeDegrees});
  engine::Transform* p = &first;
  // Three passes run from minus to plus, back, and to plus again, so the swing ends tilted; the
  // completion sets it upright.
  engine::DOLocalRotate(first, {0, 0, kShakeDegrees}, kShakeSeconds)
      .SetLoops(3, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::Linear)
      .OnComplete([p] {
        p->SetLocalEulerAngles({0, 0, 0});
      });
}

void ChestRewardHandler::GiveRewardOnClick(int index) {
  // All the refusals come before any state changes, so a rejected tap costs no key and leaves the
  // box shut.
  if (_collectedRewardsCount >= _totalKeyCount) {
    engine::LogInfo("Not enough keys");
    return;
  }
  if (index < 0 || index >= static_cast<int>(_chestRewardItems.size()) ||
      !_chestRewardItems[static_cast<size_t>(index)]) {
    engine::LogWarning("Key chest: there is no box {}", index);
    return;
  }
  ChestRewardItem& box = *_chestRewardItems[static_cast<size_t>(index)];
  // Two taps before the first one opened it: the box pays once.
  if (box.IsCollected()) return;
  if (_collectedRewardsCount >= static_cast<int>(_rewardList.size())) {
    engine::LogError("Key chest: no reward left for box {} ({} rewards); it stays shut", index,
                     _rewardList.size());
    return;
  }
  SetActive(_closeButton, false);
  // Blocks further taps during the reveal; DisableTouchBlocker lifts it after kRevealSeconds.
  SetActive(_touchBlocker, true);
  // The reward follows the order of opening, not the box: whichever box is tapped first gets
  // element 0 of the list. It is resolved once, and the same value is shown in the box and paid.
  const RewardData reward = ResolveReward(_rewardList[static_cast<size_t>(_collectedRewardsCount)]);
  box.SetRewardData(reward, IconOf(reward.rewardType));
  for (const std::vector<ChestKey*>* slots :
       {&_chestKeysWhileCollectingRewards, &_chestKeysWhileCollectingKeys}) {
    // Uses the count before it goes up: with three slots, the boxes opened first, second and third
    // darken slots 2, 1 and 0. A shorter row gives a negative index and is left alone.
    const int last = static_cast<int>(slots->size()) - 1 - _collectedRewardsCount;
    if (last >= 0)
      if (ChestKey* slot = (*slots)[static_cast<size_t>(last)]) slot->EnableActiveKey(false, false);
  }
  ++_collectedRewardsCount;
  // One key is spent per box: with a total of 3, the first box saves 2 and the third saves 0.
  SaveCollectedKeys(_totalKeyCount - _collectedRewardsCount);
  // Must be set before the event below, because PayRevealedReward looks up the box here to learn
  // where the reward appears.
  _lastOpenedBox = index;
  OnCollectReward.Invoke(reward);
  engine::LogInfo("{} Chest opened with reward type {} of amount {}", index,
                  RewardTypeName(reward.rewardType), reward.rewardAmount);
}

void ChestRewardHandler::PayRevealedReward(const RewardData& reward) {
  const ChestRewardItem* box =
      _lastOpenedBox >= 0 && _lastOpenedBox < static_cast<int>(_chestRewardItems.size())
          ? _chestRewardItems[static_cast<size_t>(_lastOpenedBox)]
          : nullptr;
  // Without a valid box the reward is still paid, from the world origin.
  PayReward(reward, box ? box->transform().position() : engine::Vector3(0));
  GrantReward(reward);
}

// Pays nothing itself, as PayReward has done that; it only starts the timer that ends the reveal.
void ChestRewardHandler::GrantReward(const RewardData&) {
  Invoke([this] { DisableTouchBlocker(); }, kRevealSeconds);
}

void ChestRewardHandler::DisableTouchBlocker() {
  SetActive(_touchBlocker, false);
  // The close button returns only once the last key is spent, so after the first box the player
  // opens the rest before leaving.
  if (_collectedRewardsCount == _totalKeyCount) SetActive(_closeButton, true);
}

void ChestRewardHandler::EnableRewardItemButtons(bool value) {
  // Opened boxes stay untappable even when the others are enabled again.
  for (ChestRewardItem* item : _chestRewardItems)
    if (item && item->button) item->button->interactable = value && !item->IsCollected();
}

void ChestRewardHandler::CloseChestRewardPanel() {
  SetActive(_chestRewardPanel, false);
  if (!HasAllKeys()) SetActive(_chestButton, false);
}

// A kind without a sprite gets an empty one instead of a read past the end; Start has logged such
// gaps.
engine::Sprite ChestRewardHandler::IconOf(RewardType type) const {
  const auto index = static_cast<size_t>(type);
  return index < _rewardIconSprites.size() ? _rewardIconSprites[index] : engine::Sprite{};
}

}  // namespace pitmaw
