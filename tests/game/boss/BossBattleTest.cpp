// The boss fight in the real game scene, headless: the hole phase is ended with chosen weapon
// counts, damage and power, the finish sequence hands over to the fight, and the fight is
// played by pressing the weapon buttons (through the finger) or by the fight's own operations.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/boss/BossBattle.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/run/StickmanRagdoll.h"
#include "game/run/WeaponTrail.h"
#include "tests/game/scene/GameSceneFixture.h"

namespace pitmaw::testing {
namespace {

using Counts = std::array<int, kWeaponTypeCount>;
using Damages = std::array<float, kWeaponTypeCount>;

constexpr int kBullet = 0, kShotgun = 1, kShuriken = 2, kGrenade = 3, kNuke = 10;
// From GameOver to the weapon buttons taking presses: the finish sequence's second, the fight's
// three seconds of set-up and a few frames.
constexpr double kUntilArmed = 4.1;

struct Fight {
  std::string name;
  Counts counts{};
  Damages damage{};
  float power = 0;
  int required = 0;
};

class BossFightTest : public GameSceneTest {
 protected:
  // Level `level` (a boss level with the default remote values) played until its hole phase
  // ends with the fight's counts, damage and power; then the hand-over runs until the fight is
  // set up. `hold` is the remote boss_hold_to_fire; `change` may alter the fight's scene parts
  // before the hand-over.
  BossBattle& Begin(const Fight& f, bool hold, int level = 1,
                    const std::function<void(BossBattle&)>& change = {}) {
    PastTheTeaching();
    SaveManager::SaveInt("level", level);
    GameManager& gm = FreshAttempt();
    EXPECT_TRUE(gm.state().isBossLevel);
    RemoteValues().boss_hold_to_fire = hold;
    Tap({270, 450});
    EXPECT_TRUE(gm.state().started);
    BossBattle& battle = *gm.managers().bossBattleManager;
    if (change) change(battle);
    GameManager::State& state = GameManagerAccess::State(gm);
    state.weaponsCount = f.counts;
    state.weaponWiseDamage.assign(f.damage.begin(), f.damage.end());
    state.powerRequiredForThisLevel = f.required;
    gm.managers().pc->SetTotalPower(f.power);
    gm.GameOver(false);
    world.Step(kUntilArmed);
    return battle;
  }

  // A new load of the game scene (the cases of a table each play their own attempt).
  GameManager& FreshAttempt() {
    if (!GameManager::gm) return StartAttempt();
    const engine::Ref<GameManager> old(GameManager::gm);
    engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
    for (int i = 0; i < 240; ++i) {
      world.Frames(1);
      if (GameManager::gm && !old && GameManager::gm->state().canStartGameplay) break;
    }
    EXPECT_TRUE(GameManager::gm && !old);
    return *GameManager::gm;
  }

  // The resident holder of the remote values (the boot scene's, which these tests skip); the
  // game scene copies the defaults into it at each start.
  static ABTest& RemoteValues() {
    if (!ABTest::instance) engine::CreateGameObject("ABTest").AddComponent<ABTest>();
    return *ABTest::instance;
  }

  static GameManager& Gm() { return *GameManager::gm; }
  static int Count(int k) { return Gm().state().weaponsCount[static_cast<size_t>(k)]; }
  engine::GameObject* ButtonOf(int k) {
    return Find("Weapon_" + std::string(WeaponTypeName(static_cast<WeaponType>(k))));
  }
  static float Bar(const BossBattle& battle) { return battle._bossHp->value(); }
  // Projectiles out of the pool that have struck the boss.
  static int Struck() {
    int n = 0;
    for (const engine::GameObject* go : engine::SceneManager::Get().activeScene().rootObjects())
      if (const auto* trail = go->GetComponent<WeaponTrail>(); trail && !trail->despawned() && trail->hit())
        ++n;
    return n;
  }

  // Presses weapon button k with the finger and keeps it down; Release lifts it.
  void Press(int k) {
    engine::GameObject* button = ButtonOf(k);
    ASSERT_TRUE(Shown(button));
    const engine::Vector2 at = CentreOf(*button);
    finger.onFrame = [this, at] {
      engine::Input::PointerMoved(at);
      engine::Input::PointerPressed(0, at);
      finger.onFrame = nullptr;
    };
    world.Frames(1);
  }
  void Release() {
    finger.onFrame = [this] {
      engine::Input::PointerReleased(0, engine::Input::mousePosition());
      finger.onFrame = nullptr;
    };
    world.Frames(1);
  }
};

// ---- The outcome ---------------------------------------------------------------------------

TEST_F(BossFightTest, TheHolePhaseDecidesTheOutcomeWhateverTheBarShows) {
  struct Case {
    Fight fight;
    float startHp;
    bool win;
    std::vector<int> spend;  // the kinds tapped, one after the other
    bool killedWithAKindLeft = false;
  };
  const std::vector<Case> cases = {
      {{"a winner's health is its damage less 20", {30, 20}, {300, 200}, 500, 300},
       480,
       true,
       {kBullet, kShotgun}},
      {{"a winner's health is never below the requirement", {30, 20}, {300, 200}, 500, 490},
       490,
       true,
       {kBullet, kShotgun}},
      {{"a winner kills the boss as soon as the bar is empty", {30, 20, 2}, {300, 200, 10}, 510, 300},
       490,
       true,
       {kBullet, kShotgun},
       true},
      {{"a player short of power is kicked", {30, 20}, {60, 40}, 100, 300}, 300, false, {kBullet, kShotgun}},
      {{"... even when the bar is emptied", {30, 20}, {300, 200}, 290.9f, 291},
       291,
       false,
       {kBullet, kShotgun}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fight.name);
    BossBattle& battle = Begin(c.fight, /*hold*/ false);
    ASSERT_TRUE(battle.canInteract());
    EXPECT_FLOAT_EQ(battle.currentHp(), c.startHp);
    EXPECT_FLOAT_EQ(battle._bossHp->maxValue, c.startHp);
    EXPECT_TRUE(Shown(battle._bossFightHeader));
    EXPECT_TRUE(Shown(battle._bossTutorial)) << "the hint until the first press";
    ASSERT_TRUE(Shown(&battle._bossTutorialHand->gameObject()));
    const engine::Vector3 hand = battle._bossTutorialHand->position();
    const engine::Vector3 button = ButtonOf(kBullet)->transform().position();
    EXPECT_NEAR(hand.x, button.x, 1) << "the hand points at the first weapon";
    EXPECT_NEAR(hand.y, button.y, 1);

    for (int k : c.spend) {
      battle.FireWeapon(k);
      world.Step(0.9);  // the damage lands 0.8 s after the tap
    }
    EXPECT_FALSE(Shown(battle._bossTutorial));
    EXPECT_TRUE(battle.hasFightEnded());
    EXPECT_EQ(battle.hasBossDied(), c.win);
    if (c.killedWithAKindLeft) {
      EXPECT_TRUE(battle.canUse(kShuriken)) << "the last kind was never needed";
    }

    if (c.win) {
      EXPECT_TRUE(battle._bossRagdoll->limp());
      EXPECT_EQ(engine::Physics::gravity().y, -4.0f) << "a giant topples slowly";
      EXPECT_EQ(battle.FetchPercentDamage(), 100);
      world.Step(3.2);  // the hole moves under the body, grows and takes it
      EXPECT_TRUE(battle.bossSwallowed());
      EXPECT_LT(battle._bossRbs[0]->transform().position().y, -2.0f) << "the hips went down the hole";
      // Level 1 brings the shuriken to the next: the unlock panel, then the end screen.
      ASSERT_TRUE(Shown(battle._weaponUnlockedPanel));
      EXPECT_EQ(battle._weaponNameText->text(), "SHURIKEN UNLOCKED!");
      EXPECT_FALSE(Gm().state().isRoundDone);
      TapObject(Find("BossClaimButton"));
      world.Step(0.4);
      EXPECT_FALSE(Shown(battle._weaponUnlockedPanel));
    } else {
      EXPECT_FALSE(battle._bossRagdoll->limp());
      world.Step(1.1);  // the last steps to the hole, and the kick
      EXPECT_TRUE(battle.bossKicked());
      EXPECT_FALSE(battle.bossSwallowed());
      const engine::Vector3 at = battle._boss->transform().localPosition();
      EXPECT_NEAR(at.z, battle._bossTarget->localPosition().z, 0.01f) << "the boss stands at its target";
      world.Step(1.6);
      EXPECT_NEAR(battle._camPosition->localPosition().y, 0.4f, 0.01f)
          << "the view was knocked to the ground";
      const int percent =
          battle.currentHp() <= 0 ? 100 : static_cast<int>(100 - battle.currentHp() / c.startHp * 100);
      EXPECT_EQ(battle.FetchPercentDamage(), percent);
    }
    EXPECT_TRUE(Gm().state().isRoundDone);
    EXPECT_EQ(Gm().state().isWin, c.win);
  }
}

TEST_F(BossFightTest, TheNextGameSceneStartsWithTheDefaultGravity) {
  BossBattle& battle = Begin({"win", {5}, {60}, 60, 50}, false);
  battle.FireWeapon(kBullet);
  world.Step(1);
  ASSERT_TRUE(battle.hasBossDied());
  ASSERT_EQ(engine::Physics::gravity().y, -4.0f);
  engine::SceneManager::Get().LoadScene(std::string(kGameSceneName));
  world.Frames(3);
  EXPECT_NEAR(engine::Physics::gravity().y, -9.81f, 1e-4f);
}

TEST_F(BossFightTest, AFightThatEndsAtSetUpTakesNoPress) {
  struct Case {
    Fight fight;
    bool win;
  };
  const std::vector<Case> cases = {
      // Damage of 20 or less leaves a winner's boss without health: it dies at once.
      {{"a winner with nothing left to take", {5}, {15}, 15, 0}, true},
      {{"a winner without weapons", {}, {}, 60, 50}, true},
      {{"a loser without weapons", {}, {}, 10, 50}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fight.name);
    BossBattle& battle = Begin(c.fight, true);
    EXPECT_TRUE(battle.hasFightEnded());
    EXPECT_EQ(battle.hasBossDied(), c.win);
    EXPECT_FALSE(battle.canInteract());
    EXPECT_FALSE(Shown(battle._bossTutorial));
    EXPECT_FALSE(battle._bossTutorialHand->gameObject().activeSelf());
    battle.FireWeapon(kBullet);
    world.Step(0.5);
    EXPECT_FALSE(battle.hasFightStarted()) << "no walk starts on an ended fight";
    EXPECT_EQ(Count(kBullet), c.fight.counts[kBullet]);
    if (c.win) {
      world.Step(3);
      EXPECT_TRUE(Shown(battle._weaponUnlockedPanel)) << "the boss was eaten";
    } else {
      // The boss walks to its target in 0.5 s and kicks.
      EXPECT_TRUE(battle.bossKicked());
      EXPECT_NEAR(battle._boss->transform().localPosition().z, battle._bossTarget->localPosition().z, 0.01f);
      EXPECT_TRUE(Gm().state().isRoundDone);
      EXPECT_FALSE(Gm().state().isWin);
    }
  }
}

TEST_F(BossFightTest, AfterADeclinedReviveTheWeaponButtonsTakeTheFinger) {
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  Tap({270, 450});
  ASSERT_TRUE(gm.state().started);
  Counts counts{};
  counts[kBullet] = 12;
  GameManagerAccess::State(gm).weaponsCount = counts;
  GameManagerAccess::State(gm).weaponWiseDamage.assign(kWeaponTypeCount, 0);
  GameManagerAccess::State(gm).weaponWiseDamage[kBullet] = 24;
  GameManagerAccess::State(gm).time = 1;  // short of power when the time is up: the revive
  for (int i = 0; i < 600 && !gm.state().isReviveActive; ++i) world.Frames(1);
  ASSERT_TRUE(gm.state().isReviveActive);
  world.Step(0.5);  // the popup's buttons come
  TapObject(Find("ReviveNoThanksButton"));
  BossBattle& battle = *gm.managers().bossBattleManager;
  for (int i = 0; i < 600 && !battle.canInteract(); ++i) world.Frames(1);
  ASSERT_TRUE(battle.canInteract());
  Press(kBullet);
  EXPECT_TRUE(battle.hasFightStarted()) << "the finger reached the button";
  EXPECT_TRUE(battle.isFiring());
  Release();
}

// ---- Tap: a whole kind at once ---------------------------------------------------------------

TEST_F(BossFightTest, ATapSpendsAKindAndALargeVolleyIsSpreadOverFrames) {
  struct Case {
    int n;
    std::vector<int> perFrame;  // projectiles thrown in the press's frame and each one after
  };
  std::vector<int> of35 = {1};  // after 0, 3, 6, ..., 33 a frame's wait
  for (int i = 0; i < 11; ++i) of35.push_back(3);
  of35.push_back(1);
  const std::vector<Case> cases = {{10, {10}}, {11, std::vector<int>(11, 1)}, {35, of35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Counts counts{};
    counts[kBullet] = c.n;
    counts[kGrenade] = 2;
    Damages damage{};
    damage[kBullet] = 70;
    damage[kGrenade] = 30;
    BossBattle& battle = Begin({"tap", counts, damage, 100, 400}, false);
    ASSERT_TRUE(battle.canInteract());
    const int before = battle.projectilesThrown();
    battle.FireWeapon(kBullet);
    std::vector<int> thrown = {battle.projectilesThrown() - before};
    EXPECT_EQ(Count(kBullet), 0) << "the count is cleared at once";
    EXPECT_TRUE(battle.isWeaponUsed(kBullet));
    EXPECT_FALSE(ButtonOf(kBullet)->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(ButtonOf(kBullet)->transform().GetChild(4)->gameObject().activeSelf()) << "the used-up cover";
    for (int frame = 0; frame < 20; ++frame) {
      const int was = battle.projectilesThrown();
      world.Frames(1);
      if (battle.projectilesThrown() > was) thrown.push_back(battle.projectilesThrown() - was);
    }
    EXPECT_EQ(thrown, c.perFrame);

    // The kind's whole damage lands 0.8 s after the tap; the count label has run down to 0.
    world.Step(0.8 - 21 * TestWorld::kFrame - 0.05);
    EXPECT_FLOAT_EQ(battle.currentHp(), 400);
    EXPECT_TRUE(battle.canUse(kBullet));
    world.Step(0.1);
    EXPECT_FLOAT_EQ(battle.currentHp(), 330);
    EXPECT_FALSE(battle.canUse(kBullet));
    world.Step(0.2);
    EXPECT_EQ(Struck(), c.n) << "every projectile strikes the giant";
    EXPECT_FLOAT_EQ(Bar(battle), 330);
    EXPECT_EQ(Views(Gm()).hud.weaponCount[kBullet]->text(), "0");
    EXPECT_FALSE(battle.hasFightEnded()) << "grenades are left";
  }
}

TEST_F(BossFightTest, PressesThatCannotFireAreIgnored) {
  Counts counts{};
  counts[kBullet] = 4;
  counts[kShotgun] = 4;
  Damages damage{};
  damage[kBullet] = 20;
  damage[kShotgun] = 20;
  PastTheTeaching();
  GameManager& gm = StartAttempt();
  RemoteValues().boss_hold_to_fire = false;
  Tap({270, 450});
  BossBattle& battle = *gm.managers().bossBattleManager;
  GameManagerAccess::State(gm).weaponsCount = counts;
  GameManagerAccess::State(gm).weaponWiseDamage.assign(damage.begin(), damage.end());
  GameManagerAccess::State(gm).powerRequiredForThisLevel = 100;
  gm.GameOver(false);

  // During the set-up.
  world.Step(2.5);
  battle.FireWeapon(kBullet);
  EXPECT_FALSE(battle.hasFightStarted());
  EXPECT_EQ(Count(kBullet), 4);

  // A spent kind.
  world.Step(1.6);
  ASSERT_TRUE(battle.canInteract());
  battle.FireWeapon(kBullet);
  const int thrown = battle.projectilesThrown();
  world.Frames(2);
  battle.FireWeapon(kBullet);
  world.Step(1);
  EXPECT_EQ(battle.projectilesThrown(), thrown);
  EXPECT_FLOAT_EQ(battle.currentHp(), 80) << "the kind's damage counts once";

  // A kind outside the table is named in the log.
  battle.FireWeapon(11);
  EXPECT_TRUE(world.log.Contains("BossBattle::FireWeapon: kind 11 is outside 0 ... 10"));

  // A level that is no boss level (the fight's scene stays, its presses do nothing).
  GameManagerAccess::State(gm).isBossLevel = false;
  battle.FireWeapon(kShotgun);
  world.Step(1);
  EXPECT_EQ(Count(kShotgun), 4);
  EXPECT_FLOAT_EQ(battle.currentHp(), 80);
}

// ---- Hold: bursts while pressed --------------------------------------------------------------

TEST_F(BossFightTest, HoldingFiresBurstsByWhatIsLeftUntilTheKindIsSpent) {
  Counts counts{};
  counts[kBullet] = 250;
  counts[kNuke] = 1;
  Damages damage{};
  damage[kBullet] = 500;  // 2 a bullet
  damage[kNuke] = 50;
  BossBattle& battle = Begin({"hold", counts, damage, 550, 600}, true);  // short of power: 600 health
  ASSERT_TRUE(battle.canInteract());
  EXPECT_FLOAT_EQ(battle.damagePerWeapon(kBullet), 2);
  EXPECT_EQ(battle._bossTutorialText->text(), "HOLD TO FIRE!");

  Press(kBullet);
  EXPECT_TRUE(battle.isFiring());
  EXPECT_TRUE(battle.hasFightStarted());
  std::vector<int> bursts;
  int was = 250 - Count(kBullet);
  if (was > 0) bursts.push_back(was);
  was = Count(kBullet);
  for (int frame = 0; frame < 60 * 8 && battle.isFiring(); ++frame) {
    world.Frames(1);
    if (Count(kBullet) < was) bursts.push_back(was - Count(kBullet));
    was = Count(kBullet);
  }
  std::vector<int> expected(15, 10);       // from 250 down to 100
  expected.insert(expected.end(), 12, 8);  // down to 4
  expected.push_back(4);
  EXPECT_EQ(bursts, expected);
  EXPECT_FALSE(battle.isFiring());
  EXPECT_TRUE(battle.isWeaponUsed(kBullet));
  EXPECT_FALSE(battle.canUse(kBullet));
  EXPECT_FALSE(ButtonOf(kBullet)->GetComponent<engine::Button>()->interactable);
  Release();

  // Each burst's damage lands 0.7 s after it: all 250 bullets, 500 in all.
  world.Step(0.8);
  EXPECT_FLOAT_EQ(battle.currentHp(), 600 - 500);
  EXPECT_FALSE(battle.hasFightEnded()) << "the nuke is left";
}

TEST_F(BossFightTest, LettingGoKeepsTheKindAndAutomaticFireDealsOnlyWhatIsLeft) {
  Counts counts{};
  counts[kBullet] = 40;
  counts[kShotgun] = 10;
  Damages damage{};
  damage[kBullet] = 80;   // 2 a bullet
  damage[kShotgun] = 30;  // 3 a shell
  BossBattle& battle = Begin({"hold", counts, damage, 110, 100}, true);
  ASSERT_TRUE(battle.canInteract());
  const float start = battle.currentHp();
  EXPECT_FLOAT_EQ(start, 100);

  Press(kBullet);
  world.Step(0.2);  // two bursts of 8
  Release();
  EXPECT_FALSE(battle.isFiring());
  const int left = Count(kBullet);
  EXPECT_EQ(left, 40 - 16);
  world.Step(1);
  EXPECT_EQ(Count(kBullet), left) << "nothing fires after the release";
  EXPECT_TRUE(battle.canUse(kBullet));
  EXPECT_TRUE(ButtonOf(kBullet)->GetComponent<engine::Button>()->interactable);
  EXPECT_FLOAT_EQ(battle.currentHp(), start - 16 * 2);

  // Pressed again, it goes on from what is left.
  Press(kBullet);
  EXPECT_EQ(Count(kBullet), left - 8);
  Release();
  world.Step(1);
  EXPECT_FLOAT_EQ(battle.currentHp(), start - 24 * 2);

  // 7 s after the first press automatic fire spends the rest: the bullets still left, then the
  // shells 0.2 s later, each for the weapons it still has.
  world.Step(7 - 0.2 - 2 - 3 * TestWorld::kFrame - 0.1);
  EXPECT_EQ(Count(kBullet), left - 8);
  world.Step(0.15);
  EXPECT_EQ(Count(kBullet), 0);
  EXPECT_EQ(Count(kShotgun), 10);
  world.Step(0.2);
  EXPECT_EQ(Count(kShotgun), 0);
  world.Step(1);
  EXPECT_FLOAT_EQ(battle.currentHp(), start - 80 - 30) << "no bullet counted twice";
  EXPECT_TRUE(battle.hasBossDied()) << "110 of 100 required: the boss falls with the last kind";
}

TEST_F(BossFightTest, AutomaticFireSpendsTheKindsInOrderThreeSecondsBeforeTheBossArrives) {
  struct Case {
    float walkDuration;
    double autoFireAt;  // seconds after the first press
  };
  // A walk shorter than 3 s fires the rest at once.
  for (const Case& c : {Case{10, 7}, Case{2, 0}}) {
    SCOPED_TRACE(c.walkDuration);
    Counts counts{};
    counts[kBullet] = 5;
    counts[kGrenade] = 2;
    counts[kNuke] = 1;
    Damages damage{};
    damage[kBullet] = 10;
    damage[kGrenade] = 10;
    damage[kNuke] = 10;
    BossBattle& battle = Begin({"auto", counts, damage, 30, 100}, false, 1,
                               [&](BossBattle& b) { b._walkDuration = c.walkDuration; });
    battle.FireWeapon(kGrenade);
    if (c.autoFireAt > 0) {
      world.Step(c.autoFireAt - 0.1);
      EXPECT_EQ(Count(kBullet), 5);
      world.Step(0.15);
    } else {
      world.Frames(2);
    }
    EXPECT_EQ(Count(kBullet), 0) << "the first kind left";
    EXPECT_EQ(Count(kNuke), 1);
    world.Step(0.2);
    EXPECT_EQ(Count(kNuke), 0);
    world.Step(0.9);  // the last damage
    EXPECT_TRUE(battle.hasFightEnded());
    world.Step(1.1);  // the last steps
    EXPECT_TRUE(battle.bossKicked()) << "30 of 100: a loss";
  }
}

// ---- Gems, and a scene without parts -----------------------------------------------------------

TEST_F(BossFightTest, AWonFightPaysGemsOnEveryFrequencyPlusOneLevels) {
  struct Case {
    int frequency;
    int level;
    int gems;
  };
  // gems_frequency of -1 would divide by zero; it reads as gems on every level.
  for (const Case& c : {Case{3, 1, 2}, Case{3, 2, 0}, Case{1, 4, 0}, Case{0, 2, 2}, Case{-1, 2, 2}}) {
    SCOPED_TRACE(::testing::Message() << "gems_frequency " << c.frequency << ", level " << c.level);
    BossBattle& battle = Begin({"win", {}, {}, 60, 50}, true, c.level,
                               [&](BossBattle&) { RemoteValues().gems_frequency = c.frequency; });
    ASSERT_TRUE(battle.hasBossDied());
    EXPECT_EQ(battle.gemsCollected(), c.gems);
    EXPECT_EQ(Shown(battle._diamondText), c.gems > 0);
    if (c.gems > 0) {
      EXPECT_EQ(
          battle._diamondText->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->text(),
          "+2 <sprite=0>");
    }
  }
}

TEST_F(BossFightTest, AMissingBossBodyOrAimPointIsReportedAndTheFightGoesOn) {
  struct Case {
    std::string name;
    std::function<void(BossBattle&)> remove;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"no aim point", [](BossBattle& b) { b._bossTargets.clear(); },
       "BossBattle: the boss has no aim point; the projectiles aim at the boss itself"},
      {"no body",
       [](BossBattle& b) {
         b._bossRbs.clear();
         b._bossRagdoll = nullptr;
       },
       "BossBattle: the boss has no ragdoll body"},
      {"no boss",
       [](BossBattle& b) {
         b._boss = nullptr;
         b._bossAnimator = nullptr;
         b._bossRagdoll = nullptr;
         b._bossRbs.clear();
         b._bossTargets.clear();
       },
       "BossBattle: the scene has no boss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BossBattle& battle = Begin({"win", {6}, {60}, 60, 50}, false, 1, c.remove);
    EXPECT_TRUE(world.log.Contains(c.line));
    ASSERT_TRUE(battle.canInteract());
    battle.FireWeapon(kBullet);
    world.Step(1);
    EXPECT_TRUE(battle.hasBossDied());
    EXPECT_EQ(battle.projectilesThrown(), 6);
    world.Step(3.5);
    EXPECT_TRUE(Shown(battle._weaponUnlockedPanel));
  }
}

}  // namespace
}  // namespace pitmaw::testing
