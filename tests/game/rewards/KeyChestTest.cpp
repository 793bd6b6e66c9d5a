// The key chest: keys filling the strip one by one and a fourth one ignored, the chest opening
// only with every key and not after a key in the same scene, each box paying its reward once in
// the shuffled order, the blocker released and the close button back after the last box, and
// the data checks.
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "game/foundation/SaveManager.h"
#include "tests/game/rewards/RewardsFixture.h"

namespace pitmaw::testing {
namespace {

using KeyChestTest = RewardsTest;

// The default of -1 tells an absent key apart from a stored count of 0.
int StoredKeys() { return SaveManager::LoadInt(ChestRewardHandler::REWARD_CHEST_COLLECTED_KEY_SAVEKEY, -1); }

// Copies the slots' states into a plain vector, so a whole strip can be compared with one literal
// and a mismatch prints all the slots at once.
std::vector<bool> Held(const std::vector<ChestKey*>& slots) {
  std::vector<bool> out;
  for (const ChestKey* s : slots) out.push_back(s->HasKey());
  return out;
}

// Reward and alternate are the same, so the amounts expected below hold whichever of the two the
// handler pays.
RewardOffer Offer(RewardData r) { return {r, r}; }

TEST_F(KeyChestTest, KeysFillTheStripOneByOneAndAFourthIsIgnored) {
  Chest c = MakeChest({Offer(Coins(100)), Offer(Gems(5)), Offer(Coins(300))});
  EXPECT_EQ(Held(c.strip), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(c.handler->CanOpenPanel());

  // One pass takes a key through its stages: saved, in flight, landed, slid away. The waits are
  // the handler's own durations plus a small margin, so the checks have to stay in this order.
  for (int key = 1; key <= 3; ++key) {
    SCOPED_TRACE(key);
    c.handler->CollectKey({0, 0});
    EXPECT_EQ(StoredKeys(), key) << "saved at once, before the key lands";
    EXPECT_FALSE(c.handler->CanOpenPanel()) << "a key collected keeps the chest shut in this scene";
    EXPECT_TRUE(c.stripRect->gameObject().activeSelf());
    EXPECT_FALSE(c.strip[static_cast<size_t>(key - 1)]->HasKey()) << "still flying";
    world.Step(ChestRewardHandler::kKeyFlightSeconds + 0.05);
    EXPECT_TRUE(c.strip[static_cast<size_t>(key - 1)]->HasKey());
    world.Step(ChestRewardHandler::kStripStaySeconds + ChestRewardHandler::kStripOutSeconds + 0.1);
    EXPECT_FALSE(c.stripRect->gameObject().activeSelf()) << "slid out of sight";
    // The point is the resting place that MakeChest gives the strip.
    EXPECT_EQ(c.stripRect->anchoredPosition(), engine::Vector2(-30, -600)) << "and put back for the next key";
  }
  EXPECT_EQ(Held(c.strip), (std::vector<bool>{true, true, true}));

  // No time passes between this call and the checks, so they see the direct effect of the refused
  // key.
  c.handler->CollectKey({0, 0});
  EXPECT_TRUE(world.log.Contains("Collected Max Keys"));
  EXPECT_EQ(StoredKeys(), 3);
  EXPECT_FALSE(c.stripRect->gameObject().activeSelf()) << "no flight for a key that is not kept";

  // The next scene shows the keys held without a flight.
  Chest next = MakeChest({Offer(Coins(100)), Offer(Gems(5)), Offer(Coins(300))});
  // The second chest has slots of its own, so they were filled from the stored count of 3 and not
  // carried over from the first strip.
  EXPECT_EQ(Held(next.strip), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(next.handler->HasAllKeys());
}

TEST_F(KeyChestTest, EachBoxPaysItsRewardOnceAndTheChestClosesAfterTheLast) {
  // Storing the count before the chest is built gives it all its keys without collecting one,
  // which would keep it shut for this scene.
  SaveManager::SaveInt(ChestRewardHandler::REWARD_CHEST_COLLECTED_KEY_SAVEKEY, 3);
  Chest c = MakeChest({Offer(Coins(100)), Offer(Gems(5)), Offer(Coins(300))});
  c.handler->ShowChestRewardPanel();
  ASSERT_TRUE(c.panel->activeSelf());
  EXPECT_FALSE(c.close->activeSelf()) << "no way out before the keys are spent";
  EXPECT_EQ(Held(c.row), (std::vector<bool>{true, true, true}));
  // Copied after the panel has opened, because the list is shuffled by then and the n-th tap is
  // expected to pay its n-th entry, whichever box is tapped.
  const std::vector<RewardOffer> order = c.handler->_rewardList;  // as shuffled

  // Boxes 2, 0, 1 reveal the shuffled rewards in order; keys go from the last slot back.
  const int taps[] = {2, 0, 1};
  // The sums do not depend on the shuffle: 100 + 300 coins and 5 gems over the three taps.
  int64_t coinsPaid = 0, gemsPaid = 0;
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    // Balance includes currency still in flight, so the payment can be read right after the tap
    // without stepping the world.
    const int64_t coinsBefore = Balance(*coins), gemsBefore = Balance(*gems);
    c.handler->GiveRewardOnClick(taps[n]);
    const RewardData& expected = order[static_cast<size_t>(n)].reward;
    EXPECT_EQ(c.boxes[static_cast<size_t>(taps[n])]->rewardData, expected);
    EXPECT_TRUE(c.boxes[static_cast<size_t>(taps[n])]->IsCollected());
    // The first tap (n = 0) leaves 2 keys and empties slot 2; the last leaves 0 and empties slot
    // 0. The row in the panel and the strip outside it must empty together.
    EXPECT_EQ(StoredKeys(), 2 - n);
    EXPECT_FALSE(c.row[static_cast<size_t>(2 - n)]->HasKey());
    EXPECT_FALSE(c.strip[static_cast<size_t>(2 - n)]->HasKey());
    // Both wallets are checked on each tap, as a reward in one currency must leave the other
    // unchanged.
    EXPECT_EQ(Balance(*coins) - coinsBefore,
              expected.rewardType == RewardType::Coins ? expected.rewardAmount : 0);
    EXPECT_EQ(Balance(*gems) - gemsBefore,
              expected.rewardType == RewardType::Gems ? expected.rewardAmount : 0);
    coinsPaid += Balance(*coins) - coinsBefore;
    gemsPaid += Balance(*gems) - gemsBefore;
    EXPECT_TRUE(c.blocker->activeSelf());

    // A second tap on the same box before the first is through pays nothing more.
    c.handler->GiveRewardOnClick(taps[n]);
    // The count is the same as before the repeat, so the second tap spent no key.
    EXPECT_EQ(StoredKeys(), 2 - n);
    world.Step(ChestRewardHandler::kRevealSeconds + 0.05);
    EXPECT_FALSE(c.blocker->activeSelf()) << "released a second after the reveal";
    EXPECT_EQ(c.close->activeSelf(), n == 2) << "the close button comes back after the last box";
  }
  EXPECT_EQ(coinsPaid, 400);
  EXPECT_EQ(gemsPaid, 5);

  const int64_t coinsAfter = Balance(*coins);
  // Box 3 has not been opened, so the refusal comes from the stored count being 0 and not from the
  // box.
  c.handler->GiveRewardOnClick(3);
  EXPECT_TRUE(world.log.Contains("Not enough keys"));
  EXPECT_FALSE(c.boxes[3]->IsCollected());
  EXPECT_EQ(Balance(*coins), coinsAfter);

  c.handler->CloseChestRewardPanel();
  EXPECT_FALSE(c.panel->activeSelf());
  EXPECT_FALSE(c.button->activeSelf()) << "the spent chest leaves the home screen";
}

TEST_F(KeyChestTest, EveryBoxButtonOpensItsBoxOnceHoweverOftenThePanelOpens) {
  SaveManager::SaveInt(ChestRewardHandler::REWARD_CHEST_COLLECTED_KEY_SAVEKEY, 3);
  // All three offers pay coins, so the last check of this case holds whichever of them the shuffle
  // puts first.
  Chest c = MakeChest({Offer(Coins(100)), Offer(Coins(200)), Offer(Coins(300))});
  c.handler->ShowChestRewardPanel();
  // The second opening is deliberate: if each opening added one more listener to the boxes, the
  // single Invoke below would run several times.
  c.handler->ShowChestRewardPanel();
  c.boxes[4]->animator->_onClickEvents.Invoke();
  EXPECT_EQ(StoredKeys(), 2) << "one key for one tap";
  EXPECT_TRUE(c.boxes[4]->IsCollected());
  // One reward is already paid at this point; a new shuffle on the next opening could move it to a
  // later place and pay it again.
  const std::vector<RewardOffer> order = c.handler->_rewardList;
  c.handler->ShowChestRewardPanel();
  EXPECT_EQ(c.handler->_rewardList, order) << "a chest being opened keeps its order";
  EXPECT_EQ(Balance(*coins), c.boxes[4]->rewardData.rewardAmount);
}

TEST_F(KeyChestTest, TheChestStaysShutWithoutEveryKeyAndAfterAKeyOrPlayInTheSameScene) {
  SaveManager::SaveInt(ChestRewardHandler::REWARD_CHEST_COLLECTED_KEY_SAVEKEY, 2);
  Chest few = MakeChest({Offer(Coins(100)), Offer(Coins(200)), Offer(Coins(300))});
  // MakeChest leaves the strip hidden, so it is shown by hand to give the refusal's shake
  // something to act on.
  few.stripRect->gameObject().SetActive(true);
  few.handler->ShowChestRewardPanel();
  EXPECT_FALSE(few.panel->activeSelf());
  EXPECT_TRUE(world.log.Contains("Not enough keys"));
  world.Frames(1);
  // Child 0 is the Slots object under the strip. One frame is enough to tilt it, and half a second
  // later it must be level again.
  EXPECT_NE(few.stripRect->GetChild(0)->localEulerAngles().z, 0) << "the strip shakes";
  world.Step(0.5);
  EXPECT_FLOAT_EQ(few.stripRect->GetChild(0)->localEulerAngles().z, 0);

  SaveManager::SaveInt(ChestRewardHandler::REWARD_CHEST_COLLECTED_KEY_SAVEKEY, 3);
  Chest played = MakeChest({Offer(Coins(100)), Offer(Coins(200)), Offer(Coins(300))});
  // Three keys are held, so a lack of keys cannot be what keeps this panel shut.
  played.handler->DisablePanelOpening();
  played.handler->ShowChestRewardPanel();
  EXPECT_FALSE(played.panel->activeSelf());
  played.handler->Init();
  played.handler->CollectKey({0, 0});  // a fourth key: kept out, but the chest is shut
  played.handler->ShowChestRewardPanel();
  EXPECT_FALSE(played.panel->activeSelf());
}

TEST_F(KeyChestTest, TooFewRewardsOrBoxesAreReportedAndTheChestOpensWhatItCan) {
  SaveManager::SaveInt(ChestRewardHandler::REWARD_CHEST_COLLECTED_KEY_SAVEKEY, 3);
  // Two rewards and two boxes both fall short of the three key slots, hence two separate reports.
  Chest c = MakeChest({Offer(Coins(100)), Offer(Gems(5))}, 2);
  EXPECT_TRUE(world.log.Contains("Key chest: 2 rewards for 3 boxes to open"));
  EXPECT_TRUE(world.log.Contains("Key chest: 2 boxes for 3 keys"));
  c.handler->ShowChestRewardPanel();
  c.handler->GiveRewardOnClick(0);
  c.handler->GiveRewardOnClick(1);
  // Index 2 is one past the last box. The count of 1 checked below, 3 less the two boxes opened,
  // shows that a tap on a missing box costs no key.
  c.handler->GiveRewardOnClick(2);
  EXPECT_TRUE(world.log.Contains("there is no box 2"));
  EXPECT_EQ(StoredKeys(), 1);
  EXPECT_EQ(Balance(*coins), 100);
  EXPECT_EQ(Balance(*gems), 5);
}

TEST_F(KeyChestTest, TheGamesRewardsLoadAndAMissingIconIsReported) {
  const std::vector<RewardOffer> rewards = ChestRewardHandler::LoadRewards();
  EXPECT_EQ(rewards.size(), 9u);
  EXPECT_FALSE(world.log.Contains("[warning]"));

  Chest c = MakeChest({Offer(Coins(100)), Offer(Gems(5)), Offer(Coins(300))});
  EXPECT_FALSE(world.log.Contains("no icon"));
  // The first handler is removed and a frame run before the second is built, so the report checked
  // below comes from the second.
  engine::Destroy(c.handler->gameObject());
  world.Frames(1);
  engine::GameObject& holder = engine::CreateUIObject("Chest");
  holder.SetActive(false);
  auto& handler = holder.AddComponent<ChestRewardHandler>();
  handler._rewardList = {Offer(Coins(1)), Offer(Gems(1)), Offer(Gems(2))};
  // Icons are numbered from 0: a single sprite serves coins, while gems would need icon 1, which
  // is why the report reads "icon 1 of 1".
  handler._rewardIconSprites = {engine::Sprite{}};  // coins only
  holder.SetActive(true);
  world.Frames(1);
  EXPECT_TRUE(world.log.Contains("Key chest: no icon for Gems rewards (icon 1 of 1)"));
}

}  // namespace
}  // namespace pitmaw::testing
