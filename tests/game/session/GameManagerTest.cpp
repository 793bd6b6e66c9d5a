// The game manager on a headless scene: no interface, a hole and a level manager on inactive
// objects (their own frame logic stays out of the way), the wallets where a case needs them.
#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Input.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/RemoteValues.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ABTest.h"
#include "game/foundation/SaveManager.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/run/Weapon.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"
#include "game/session/SceneLoadingController.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameManagerAccess.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Analytics;
using pitmaw::GameManager;
using pitmaw::SaveManager;
using pitmaw::testing::TestWorld;

// The design-event value sent under `name`, or NaN when none was sent.
double EventValue(const std::string& name) {
  // The first match wins. Events pile up over several builds in one test, so a test that sends the
  // same name twice has to clear the memory in between.
  for (const auto& e : Analytics::Events())
    if (e.kind == "design" && e.name == name) return e.value;
  // NaN equals nothing and is near nothing, so a comparison with a missing event fails instead of
  // passing by chance.
  return std::nan("");
}

size_t ProgressionCount(const std::string& status) {
  size_t n = 0;
  for (const auto& e : Analytics::Events())
    if (e.kind == "progression" && e.detail == status) ++n;
  return n;
}

// What one Build puts into the scene. The defaults give an ordinary countdown level that needs a
// power of 10, with three weapons left in it.
struct Options {
  nlohmann::json remote = nlohmann::json::object();
  int level = 1;
  int levelIndex = 1;
  bool fuel = false;
  bool bonus = false;
  bool custom = false;
  int required = 10;
  int weapons = 3;  // weapons still in the level
};

// Each Build loads a fresh scene over the same save folder, so stored counters carry over from one
// build to the next within a test while the scene's objects are replaced.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Storage::Open(world.saveDir);
    // Analytics and remote values live as long as the process, so what an earlier test left behind
    // is dropped here.
    Analytics::ClearMemory();
    engine::RemoteValues::Instance().Reset();
  }
  void TearDown() override {
    engine::RemoteValues::Instance().Reset();
    engine::Storage::Close();
  }

  // Builds the scene and runs it until the home screen is up (canStartGameplay).
  void Build(const Options& options = {}) {
    // Copied into the fixture because the scene callback runs later, during the frames, and runs
    // again whenever the game itself reloads the scene.
    opts = options;
    engine::RemoteValues::Instance().Deliver(opts.remote, "test values");
    auto& scenes = engine::SceneManager::Get();
    // Registered once per test. The callback reads `opts` at build time, so later builds with
    // other options need no new registration. "Empty" is there because a reload by the game passes
    // through it.
    if (!registered) {
      scenes.Register("Game", [this](engine::Scene&) { Populate(); });
      scenes.Register("Empty", [](engine::Scene&) {});
      registered = true;
    }
    scenes.LoadScene("Game");
    world.Frames(4);
    world.Step(0.2);
    // In a helper, ASSERT returns from the helper only; the calling test goes on to its next line.
    ASSERT_TRUE(gm->state().canStartGameplay);
  }

  // Runs on every load of the game scene, including those the game asks for. All the pointers
  // below then refer to the new objects, and those of the previous scene must not be used any
  // more.
  void Populate() {
    ++builds;
    engine::CreateGameObject("ABTest").AddComponent<pitmaw::ABTest>();

    // Inactive holders: the fields are used, their own frame logic never runs.
    auto& holders = engine::CreateGameObject("holders");
    this->holders = &holders;
    holders.SetActive(false);
    lm = &engine::CreateGameObject("level", &holders.transform()).AddComponent<pitmaw::LevelManager>();
    lm->level = opts.level;
    lm->levelIndex = opts.levelIndex;
    lm->isBonusLevel = opts.bonus;
    lm->isCustomLevel = opts.custom;
    for (int i = 0; i < opts.weapons; ++i) {
      auto& w = engine::CreateGameObject("weapon", &holders.transform()).AddComponent<pitmaw::Weapon>();
      // Each weapon goes into both lists. EmptyLevel later clears only `weapons`, so
      // `totalWeapons` still tells how many there were.
      lm->weapons.emplace_back(&w);
      lm->totalWeapons.emplace_back(&w);
    }
    pc = &engine::CreateGameObject("hole", &holders.transform()).AddComponent<pitmaw::PlayerController>();
    coins = &engine::CreateGameObject("coins", &holders.transform()).AddComponent<pitmaw::CurrencyManager>();
    gems = &engine::CreateGameObject("gems", &holders.transform()).AddComponent<pitmaw::CurrencyManager>();
    // Gives the gem wallet a save key of its own; the coin wallet stores under "CoinsOwned", and
    // with a shared key the two amounts would overwrite each other.
    gems->KEY_CURRENCY_OWNED = "DiamondsOwned";

    auto& go = engine::CreateGameObject("GameManager");
    go.SetActive(false);  // fields first, then wake it as the scene builder does
    gm = &go.AddComponent<GameManager>();
    pitmaw::GameManager::Managers managers;
    managers.levelManager = lm;
    managers.pc = pc;
    managers.coinManager = coins;
    managers.diamondManager = gems;
    pitmaw::GameManagerTuning tuning;
    tuning.isFuelBased = opts.fuel;
    // Seconds that the revive offer stays open, without its fades.
    tuning.reviveTimer = 4;
    tuning.rewardsList_v11 = {10, 20, 30};
    // This list is the one used by default: level index 1 pays its first entry, 100.
    tuning.rewardsList_v12 = {100, 200, 300};
    tuning.bonusLevelHoleSizeLevels = {0, 1, 2};
    timeUp = &engine::CreateUIObject("timeUp").AddComponent<engine::Text>();
    timeUp->SetText("Time's up!");
    pitmaw::GameViews views;
    views.banners.timeUpText = timeUp;
    // Must come before the object wakes at the end of this method, since the start of the game
    // manager reads the tuning, the managers and the views.
    gm->Configure(tuning, managers, std::move(views));
    gm->SetLevelKind(false, opts.bonus);
    // The power starts at 0 and the level needs `required`, so a test that never sets a power is
    // short of the target.
    gm->SetLevelPower(0, opts.required);
    auto& hud = engine::CreateUIObject("hud").AddComponent<pitmaw::UIManager>();
    timerText = &engine::CreateUIObject("timerText").AddComponent<engine::Text>();
    timerFill = &engine::CreateUIObject("timerFill").AddComponent<engine::Image>();
    hud.levelTimerText = timerText;
    hud.levelTimerFillImage = timerFill;
    go.SetActive(true);
  }

  // The frame after the press lets the first timer tick run, so the time has already moved when
  // this returns.
  void Play() {
    gm->Play();
    world.Frames(1);
  }
  // Steps until the game manager's phase ends or `limit` seconds pass; the seconds taken.
  double RunUntilGameOver(double limit) {
    // The time is counted in whole frames, so the result is good to about one frame. If the phase
    // never ends, the result is about `limit`.
    double t = 0;
    while (!gm->state().gameOver && t < limit) {
      world.Frames(1);
      t += TestWorld::kFrame;
    }
    return t;
  }
  pitmaw::Weapon& CollectWeapon(int coinsValue, int bonusScore) {
    // Goes straight into the hole's list without touching the power. A test that needs a win sets
    // the total power as well.
    auto& w = engine::CreateGameObject("w", &holders->transform()).AddComponent<pitmaw::Weapon>();
    w.collectibleCoinsValue = coinsValue;
    w.bonusScore = bonusScore;
    pc->collectedWeapons.push_back(&w);
    return w;
  }
  void EmptyLevel() {
    // Ends the phase through the last weapon and not through the timer, which is why no revive is
    // offered on this path.
    lm->weapons.clear();
    gm->CheckForLevelComplete();
  }

  TestWorld world;
  Options opts;
  int builds = 0;
  bool registered = false;
  engine::GameObject* holders = nullptr;
  GameManager* gm = nullptr;
  pitmaw::LevelManager* lm = nullptr;
  pitmaw::PlayerController* pc = nullptr;
  pitmaw::CurrencyManager* coins = nullptr;
  pitmaw::CurrencyManager* gems = nullptr;
  engine::Text* timeUp = nullptr;
  engine::Text* timerText = nullptr;
  engine::Image* timerFill = nullptr;
};

// ---- Texts -----------------------------------------------------------------------------------

TEST(GameManagerFormat, TimeAndFuelTexts) {
  // The time text drops fractions, so 90.5 s reads 1:30, and it stops at 0:00 below zero. The fuel
  // text keeps one decimal and shows a negative rest as it is. Seconds are padded to two digits
  // and minutes are not, as in 0:00 and 10:05.
  struct Case {
    float t;
    const char* time;
    const char* fuel;
  } cases[] = {{30, "0:30", "30.0"}, {29, "0:29", "29.0"},    {90.5f, "1:30", "90.5"},
               {0, "0:00", "0.0"},   {-0.4f, "0:00", "-0.4"}, {605, "10:05", "605.0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(GameManager::FormatTime(c.t), c.time) << c.t;
    EXPECT_EQ(GameManager::FormatFuel(c.t), c.fuel) << c.t;
  }
}

// ---- Scene start -------------------------------------------------------------------------------

TEST_F(GameManagerTest, TheGameKeepsTheScreenAwake) {
  // Turned off first, since the flag is static and could still be on from an earlier scene.
  engine::Application::screenNeverSleeps = false;
  Build();
  EXPECT_TRUE(engine::Application::screenNeverSleeps);
  EXPECT_EQ(engine::Application::targetFrameRate, 60);
}

TEST_F(GameManagerTest, SceneStartScalesTheHoleTableAndCountsTheFirstSession) {
  Build();
  // Truncating matters here: 12 x 1.4 is 16.8 and stays 16, and 84 x 1.4 is 117.6 and stays 117,
  // where rounding would give 17 and 118.
  const std::vector<int> scaled{16, 56, 84, 117, 154, 196, 238, 280, 322, 364};  // x 1.4, truncated
  EXPECT_EQ(gm->state().upgradeRequirement, scaled);
  EXPECT_EQ(GameManager::gm, gm);
  EXPECT_EQ(SaveManager::LoadInt("GameSessions", 0), 1);
  EXPECT_FALSE(SaveManager::KeyExists("Session")) << "no logout time: not a new play session";
  EXPECT_TRUE(SaveManager::KeyExists("FirstLaunchTime"));
  EXPECT_TRUE(gm->state().canCollectWeapons);
  EXPECT_FLOAT_EQ(gm->state().time, 30);
}

TEST_F(GameManagerTest, ANewPlaySessionStartsAfterTenMinutesAwayAndIsReportedUpTo99) {
  // Quit 700 s before this scene start, at the 99th session: the 100th is stored, not reported.
  GameManager quitter;
  // A manager without a scene is enough here; the call is needed only for the logout time it
  // stores.
  quitter.OnApplicationQuit();
  // 700 s is more than the ten minutes (600 s) after which a scene start counts as a new play
  // session.
  world.clock->Advance(std::chrono::seconds(700));
  SaveManager::SaveInt("Session", 99);
  SaveManager::SaveInt("FirstSessionRV", 1);
  Build();
  EXPECT_EQ(SaveManager::LoadInt("Session", 0), 100);
  // The new session also clears this flag, which was stored as 1 above.
  EXPECT_EQ(SaveManager::LoadInt("FirstSessionRV", 1), 0);
  EXPECT_EQ(Analytics::Count("Session:100:Started"), 0u);
}

TEST_F(GameManagerTest, SessionStartedEventCarriesTheSecondsAway) {
  GameManager quitter;
  quitter.OnApplicationQuit();
  // Over the 600 s limit again. With no session stored, the count starts at 1, and the event
  // carries the 650 s spent away.
  world.clock->Advance(std::chrono::seconds(650));
  Build();
  EXPECT_EQ(SaveManager::LoadInt("Session", 0), 1);
  EXPECT_NEAR(EventValue("Session:1:Started"), 650, 1);
}

TEST_F(GameManagerTest, BossLevelsFollowTheFrequency) {
  // A frequency of 5 makes every fifth level a boss level, so 5 and 10 are and 6 is not. A
  // frequency of 1 takes every level, zero or less takes none, and a bonus level is never a boss
  // level even when its number fits.
  struct Case {
    int frequency, level;
    bool bonus, boss;
  } cases[] = {{1, 1, false, true},  {1, 7, false, true},  {1, 8, true, false},  {5, 5, false, true},
               {5, 10, false, true}, {5, 6, false, false}, {0, 5, false, false}, {-3, 6, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "frequency " << c.frequency << " level " << c.level);
    Options o;
    o.remote = {{"I_BOSS_FREQUENCY", c.frequency}};
    o.level = c.level;
    o.bonus = c.bonus;
    Build(o);
    EXPECT_EQ(gm->state().isBossLevel, c.boss);
  }
}

TEST_F(GameManagerTest, ABossClaimIsOfferedOnceAndItsAnswerIsReadBack) {
  Options o;
  o.level = 10;
  o.remote = {{"I_BOSS_FREQUENCY", 5}};
  // The first build is needed to have an ABTest instance whose setting can be changed.
  Build(o);
  // The claim is a plain setting of the holder, kept across LoadABTests; set it and start again.
  pitmaw::ABTest::instance->boss_battle_needs_rv = true;
  // Forgets the boss level seen so far, so the next build meets level 10 as a new one.
  SaveManager::DeleteKey("CurrentBossLevel");
  // The new boss level is noted as 10 with an answer of 0, and it is played as an ordinary level
  // until the claim is made.
  Build(o);
  EXPECT_FALSE(gm->state().isBossLevel);
  EXPECT_EQ(SaveManager::LoadInt("CurrentBossLevel", -1), 10);
  EXPECT_EQ(SaveManager::LoadInt("BossLevelActive", -1), 0);
  Build(o);  // the same level again, not claimed
  EXPECT_FALSE(gm->state().isBossLevel);
  // A stored 1 is the claimed answer. It counts because the noted boss level is still this one.
  SaveManager::SaveInt("BossLevelActive", 1);
  Build(o);  // claimed
  EXPECT_TRUE(gm->state().isBossLevel);
  // The setting survives scene loads, as the builds above rely on, so it is put back for the tests
  // that follow.
  pitmaw::ABTest::instance->boss_battle_needs_rv = false;
}

// ---- Timer modes ---------------------------------------------------------------------------

TEST_F(GameManagerTest, CountdownEndsThirtySecondsAfterPlayWithTimeUp) {
  Build();
  gm->Play();
  world.Frames(1);
  // The tick shows the time and then takes a second off, so the text runs one second ahead of the
  // field: 0:30 on screen, 29 in the state.
  EXPECT_FLOAT_EQ(gm->state().time, 29) << "the first tick runs at once and shows 0:30";
  EXPECT_EQ(timerText->text(), "0:30");
  // The tick after k seconds shows 30 - k, hence 0:15 here. That is below 18 s, the 60 % mark, but
  // still above 9 s, where the pulsing starts.
  world.Step(15);
  EXPECT_EQ(timerText->text(), "0:15");
  EXPECT_NEAR(timerFill->fillAmount, 0.5f, 0.02f) << "the fill runs from 1 to 0 over the time";
  EXPECT_TRUE(gm->state().hasColorChanged) << "yellow below 60 %";
  EXPECT_FALSE(gm->state().isTimerBeeping);
  // 21.5 s in all; the tick at 21 s showed 0:09 and started the warning.
  world.Step(6.5);
  EXPECT_TRUE(gm->state().isTimerBeeping) << "red and pulsing from 9 s on (30 % of 30)";
  // 29.3 s in all, so the tick that shows 0:00 is still to come. One more second carries the level
  // past 30 s.
  world.Step(7.8);
  EXPECT_FALSE(gm->state().gameOver);
  world.Step(1.0);
  EXPECT_TRUE(gm->state().gameOver);
  EXPECT_TRUE(gm->state().isGameplayDone);
  EXPECT_EQ(timerText->text(), "0:00");
  EXPECT_FLOAT_EQ(timerFill->fillAmount, 0);
  EXPECT_EQ(Analytics::Count("GamePlay_Started"), 1u);
}

TEST_F(GameManagerTest, MovingOnlyTimerRunsWhileSteeringOnly) {
  Options o;
  o.remote = {{"B_TIMER_WHEN_MOVING", true}};
  Build(o);
  ASSERT_TRUE(gm->state().timerWhenMoving);
  Play();
  // Twice the level's time passes, and none of it may be taken off.
  world.Step(60);
  EXPECT_FALSE(gm->state().gameOver) << "standing still never ends the level";
  EXPECT_FLOAT_EQ(gm->state().time, 30);
  // The hole sits on an inactive object and reads no input, so the steering flag is set by hand.
  pc->isInteracting = true;
  const double took = RunUntilGameOver(40);
  EXPECT_TRUE(gm->state().gameOver);
  EXPECT_NEAR(took, 30, 0.1);
  EXPECT_LE(gm->state().time, 0);
}

TEST_F(GameManagerTest, MovingOnlyTimerStillTurnsYellowThenRed) {
  Options o;
  o.remote = {{"B_TIMER_WHEN_MOVING", true}};
  Build(o);
  Play();
  pc->isInteracting = true;
  // The fill follows the time every frame; its warning colours must not be cut short by that.
  auto stepUntil = [&](float time) {
    while (gm->state().time > time && !gm->state().gameOver) world.Frames(1);
    // Lets the colour change finish before it is read. The time goes on running meanwhile, so the
    // fill is a little below the mark by then.
    world.Step(0.6);  // the colour tweens take at most half a second
  };
  // Blue tells the two apart: the fill starts white with a blue of 1, and yellow takes it almost
  // to 0.
  EXPECT_FLOAT_EQ(timerFill->color.b, 1) << "no warning yet";
  stepUntil(0.6f * 30);
  EXPECT_NEAR(timerFill->color.g, 0.92156863f, 1e-3f) << "yellow below 60 % of the time";
  EXPECT_NEAR(timerFill->color.b, 0.015686275f, 1e-3f);
  // 30 % of 30 s. Yellow and red share a full red channel, so it is the green going to 0 that
  // shows the change.
  stepUntil(9);
  EXPECT_NEAR(timerFill->color.r, 1, 1e-3f) << "red in the last 30 %";
  EXPECT_NEAR(timerFill->color.g, 0, 1e-3f);
  EXPECT_LT(timerFill->fillAmount, 0.3f) << "and the fill still runs down with the time";
}

TEST_F(GameManagerTest, FuelBurnsFasterWhileSteering) {
  Options o;
  o.fuel = true;
  Build(o);
  Play();
  pc->isInteracting = true;
  const double steering = RunUntilGameOver(40);
  EXPECT_TRUE(gm->state().gameOver);
  // The repeated tick takes 1 a second and steering burns another 1 a second.
  EXPECT_NEAR(steering, 15, 0.6);

  // A new build brings a new hole whose steering flag is off, and a full tank.
  Build(o);
  Play();
  const double idle = RunUntilGameOver(40);
  EXPECT_NEAR(idle, 30, 0.1) << "without steering fuel drains like the countdown";
}

TEST_F(GameManagerTest, LevelZeroTimeNeverRunsDownAndEndsOnTheLastWeapon) {
  Build();
  // Set after the build and before the play, as the timer has to know the kind of level when it
  // starts.
  pitmaw::testing::GameManagerAccess::State(*gm).isLevel0 = true;
  Play();
  pc->isInteracting = true;
  // Well past the 30 s of an ordinary level.
  world.Step(45);
  EXPECT_FALSE(gm->state().gameOver);
  // Only an empty level can end this one.
  EmptyLevel();
  EXPECT_TRUE(gm->state().gameOver);
}

TEST_F(GameManagerTest, TheLastWeaponEndsWithWellDoneAndNoReviveOffer) {
  Build();
  Play();
  world.Step(3);
  // The power is still 0 of the 10 needed, so it is the way the phase ends, and not the power,
  // that keeps the revive offer away.
  EmptyLevel();
  EXPECT_TRUE(gm->state().gameOver);
  const float left = gm->state().time;
  // The banner is written by the finish sequence a frame after the phase ends, not by the call
  // itself.
  world.Frames(1);
  EXPECT_EQ(timeUp->text(), "Well Done!");
  // Still inside the one second that the banner stands before the sequence goes on. A countdown
  // left running would have taken at least part of a second off.
  world.Step(0.9);
  EXPECT_FLOAT_EQ(gm->state().time, left) << "the countdown stopped with the phase";
  // Takes the wait past that second, so the sequence has now chosen between an offer and the end
  // screen.
  world.Step(0.2);
  EXPECT_FALSE(gm->state().isReviveActive);
  EXPECT_TRUE(gm->state().isRoundDone) << "straight on to the end screen";
}

TEST_F(GameManagerTest, ASecondGameOverIsIgnored) {
  Build();
  Play();
  gm->GameOver(false);
  // The second call differs in its argument on purpose: a late time-up must not turn an ended
  // phase into another one.
  gm->GameOver(true);
  world.Step(2);
  // The attempt event is sent by the finish sequence, so a count of 1 shows that only one sequence
  // ran.
  EXPECT_EQ(Analytics::Count("Level:1_Attempt:1"), 1u);
}

// ---- Revive ------------------------------------------------------------------------------

TEST_F(GameManagerTest, TimeUpShortOfPowerOffersARevive_DeclineGoesOnAtOnce) {
  Build();
  Play();
  // 4 of the 10 needed. Being short of the target and out of time are both required for an offer.
  pc->SetTotalPower(4);
  gm->GameOver(true);
  world.Frames(1);
  EXPECT_EQ(timeUp->text(), "Time's up!") << "a timer banner keeps its scene text";
  // The offer follows one second after the phase ends, so this reaches it with a small margin.
  world.Step(1.05);
  ASSERT_TRUE(gm->state().isReviveActive);
  EXPECT_FALSE(gm->state().canCollectWeapons);
  gm->ReviveNoThanksClicked();
  // One frame is enough after the refusal; the rest of the offer's 4 s is not waited for.
  world.Frames(1);
  EXPECT_TRUE(gm->state().isRoundDone);
  EXPECT_EQ(SaveManager::LoadInt("PowerupComboAttempts", 0), 1);
}

TEST_F(GameManagerTest, AnUnansweredOfferRunsOutAfterHalfASecondTheTimerAndAFadeOut) {
  Build();
  Play();
  pc->SetTotalPower(4);
  gm->GameOver(true);
  // Stops just after the offer has opened, so the sum below can be counted from here.
  world.Step(1.02);
  ASSERT_TRUE(gm->state().isReviveActive);
  // The offer lasts 0.5 s + 4 s + 0.3 s = 4.8 s. This step stops 0.1 s before the end, and the
  // next one goes 0.05 s beyond it.
  world.Step(0.5 + 4 + 0.3 - 0.1);
  EXPECT_TRUE(gm->state().isReviveActive);
  world.Step(0.15);
  EXPECT_FALSE(gm->state().isReviveActive);
  EXPECT_TRUE(gm->state().isRoundDone);
}

TEST_F(GameManagerTest, AVideoReviveRestartsTheTimerOnceAndTheNextTimeUpGoesStraightOn) {
  Build();
  Play();
  pc->SetTotalPower(4);
  // The timer runs out at 30 s, and the offer comes a second later; the extra 0.1 s below makes
  // sure it is up.
  world.Step(31);
  ASSERT_TRUE(gm->state().gameOver);
  world.Step(0.1);
  ASSERT_TRUE(gm->state().isReviveActive);
  // The callback is called directly, which leaves the video service out of this test.
  gm->ReviveRVCallback();  // the video paid out
  gm->ReviveRVCallback();  // a repeated payout buys nothing more
  // The offer fades out in 0.3 s before play goes on.
  world.Step(0.35);
  EXPECT_FALSE(gm->state().gameOver);
  EXPECT_TRUE(gm->state().canCollectWeapons);
  EXPECT_TRUE(gm->state().isGameplayDone) << "stays set after a revive";
  EXPECT_NEAR(gm->state()._totalTime, 5, 1e-4) << "revive_duration";
  // The power of 4 out of the 10 needed, kept as it was at the revive.
  EXPECT_EQ(gm->state().percentBeforeRevive, 40);
  EXPECT_EQ(Analytics::Count("Booster:Revive_Level:1_Attempt:1"), 1u);
  EXPECT_FALSE(gm->state().isRoundDone) << "the first finish sequence ended with the revive";

  // The revived timer gives 5 s, and after that no second offer may hold up the end screen.
  const double took = RunUntilGameOver(10);
  EXPECT_NEAR(took, 5, 0.1);
  world.Step(1.1);
  EXPECT_FALSE(gm->state().isReviveActive) << "one revive per attempt";
  world.Frames(1);
  EXPECT_TRUE(gm->state().isRoundDone);
}

TEST_F(GameManagerTest, AGemReviveNeedsTheGems) {
  Options o;
  o.remote = {{"B_POWERUPS_GEM_BASED", true}, {"I_POWERUPS_GEMS_COST", 3}};
  Build(o);
  // The amount is added to what is owned: 2 gems now, one short of the cost of 3.
  gems->UpdateCurrency(2, true, false, false);
  Play();
  pc->SetTotalPower(4);
  gm->GameOver(true);
  world.Step(1.1);
  ASSERT_TRUE(gm->state().isReviveActive);
  gm->ReviveGemsClicked();
  EXPECT_FALSE(gm->state().isReviveGranted) << "too few gems: nothing happens";
  EXPECT_EQ(gems->_currencyOwned, 2);
  // 2 + 3 = 5 gems, and the revive takes 3. The 2 left over therefore look the same as before, and
  // the granted flag is what tells the cases apart.
  gems->UpdateCurrency(3, true, false, false);
  gm->ReviveGemsClicked();
  EXPECT_TRUE(gm->state().isReviveGranted);
  EXPECT_EQ(gems->_currencyOwned, 2);
  world.Step(0.35);
  EXPECT_FALSE(gm->state().gameOver);
}

TEST_F(GameManagerTest, NoReviveOnBonusLevelsOrWhenSwitchedOff) {
  Options bonus;
  bonus.bonus = true;
  bonus.level = 4;
  // The power stays at 0 in both halves and the phase ends by time-up, so an offer would come if
  // the level kind or the switch did not forbid it.
  Build(bonus);
  Play();
  gm->GameOver(true);
  world.Step(1.1);
  EXPECT_FALSE(gm->state().isReviveActive);

  Options off;
  // The level is an ordinary one this time, so only the remote switch can keep the offer away.
  off.remote = {{"B_CAN_SHOW_REVIVE", false}};
  Build(off);
  Play();
  gm->GameOver(true);
  world.Step(1.1);
  EXPECT_FALSE(gm->state().isReviveActive);
}

// ---- Outcome and rewards -----------------------------------------------------------------

TEST_F(GameManagerTest, TheWinRuleTruncatesThePower) {
  // Only the whole part of the power counts: 9.99 becomes 9 and loses against 10, while 10.7
  // becomes 10 and wins.
  struct Case {
    float power;
    bool win;
  } cases[] = {{9.99f, false}, {10.0f, true}, {10.7f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.power);
    // The counter is stored and would carry the loss of the first case into the next one.
    SaveManager::DeleteKey("LevelAttempts");
    Build();
    Play();
    pc->SetTotalPower(c.power);
    EmptyLevel();  // not a time-up: no revive offer either way
    // Covers the second of the banner and leaves time for the result to be worked out.
    world.Step(2);
    ASSERT_TRUE(gm->state().isRoundDone);
    EXPECT_EQ(gm->state().isWin, c.win);
    // A loss raises the counter from its default of 1 to 2. A win leaves no key, so the default of
    // 1 comes back.
    EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), c.win ? 1 : 2);
  }
  EXPECT_EQ(EventValue("Level:1_Attempt:1"), 99) << "first case: integer part of 100 x 9.99 / 10";
}

TEST_F(GameManagerTest, EndMultiplierIsRoundedToOneDecimalHalvesToEven) {
  struct Case {
    // 1.25 and 1.75 are exact in binary, so they are true halves: 12.5 tenths go to 12 and 17.5 go
    // to 18, the even neighbour in each case. Rounding halves up would give 1.3 for the first.
    float multiplier, percent;
  } cases[] = {{1.25f, 1.2f}, {1.75f, 1.8f}, {1.0f, 1.0f}, {2.34f, 2.3f}};
  for (const auto& c : cases) {
    Build();
    gm->ShowEndScreen(false, 0, c.multiplier);
    EXPECT_FLOAT_EQ(gm->state().percentCompleted, c.percent) << c.multiplier;
    // Asks for a win with a multiplier of 3, so a request that got through would change the value
    // checked next.
    gm->ShowEndScreen(true, 0, 3);  // a second request is ignored
    EXPECT_FLOAT_EQ(gm->state().percentCompleted, c.percent);
  }
}

TEST_F(GameManagerTest, CoinsEarnedComeFromTheSwallowedWeapons) {
  Build();
  Play();
  // The two coin values add up to the 7 expected below. The bonus score of 100 must play no part
  // on an ordinary level.
  CollectWeapon(3, 100);
  CollectWeapon(4, 100);
  // Twice the power needed, so the level counts as won.
  pc->SetTotalPower(20);
  EmptyLevel();
  world.Step(1.1);
  EXPECT_EQ(coins->GetCurrentLevelEarnings(), 7);
  EXPECT_EQ(coins->_currencyOwned, 0) << "earnings only, not yet owned";
}

TEST_F(GameManagerTest, AttemptsCountFailuresAndAreReportedAndClearedOnTheWin) {
  // The stored number is the attempt now being played: this is the third, and failing it makes the
  // next one the fourth.
  SaveManager::SaveInt("LevelAttempts", 3);
  Build();
  gm->ShowEndScreen(false, 0, 1);
  world.Step(0.1);
  EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 4);
  EXPECT_EQ(ProgressionCount("fail"), 1u);

  Build();
  gm->ShowEndScreen(true, 0, 1);
  world.Step(0.1);
  // The failure above made this the fourth attempt, so the win reports 4 and then removes the
  // counter.
  EXPECT_EQ(EventValue("Levels:Attempts:1"), 4);
  EXPECT_FALSE(SaveManager::KeyExists("LevelAttempts"));
  EXPECT_EQ(lm->level, 2) << "the level advanced";

  // Needed because EventValue returns the oldest match, which would still be the 4 from the win
  // before.
  Analytics::ClearMemory();
  Build();
  gm->ShowEndScreen(true, 0, 1);
  world.Step(0.1);
  // With no counter stored, the attempt counts as the first.
  EXPECT_EQ(EventValue("Levels:Attempts:1"), 1);
  EXPECT_FALSE(SaveManager::KeyExists("LevelAttempts")) << "a first-try win leaves the key absent";
}

TEST_F(GameManagerTest, ACustomLevelSendsNoProgressionAndChangesNoCounters) {
  Options o;
  o.custom = true;
  o.level = 2;
  // The saved level differs from the custom level being played, so writing either the custom
  // number or an advance would show.
  SaveManager::SaveInt("level", 5);
  SaveManager::SaveInt("LevelAttempts", 2);
  Build(o);
  gm->ShowEndScreen(false, 0, 1);
  world.Step(0.1);
  // A second build, because a level accepts only one end screen. Both outcomes are tried, and
  // neither may count.
  Build(o);
  gm->ShowEndScreen(true, 0, 1);
  world.Step(0.1);
  EXPECT_EQ(ProgressionCount("fail") + ProgressionCount("complete"), 0u);
  EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 2);
  EXPECT_EQ(SaveManager::LoadInt("level", 1), 5);
  EXPECT_EQ(Analytics::Count("Levels:Attempts:2"), 0u);
}

TEST_F(GameManagerTest, TheRewardIsPaidAndTheSceneReloads) {
  Build();
  gm->ShowEndScreen(true, 0, 1.5f);
  // Base reward of level index 1 (v12 by default) x 1.5 = 150, paid 0.5 s later, reload 1.5 s after.
  world.Step(0.7);
  // The coins fly to the wallet, so part of the sum may still be on its way. Owned and in flight
  // together must already be the full 150.
  EXPECT_EQ(coins->_currencyOwned + coins->GetCurrencyInFlight(), 150);
  const int before = builds;
  // 2.7 s in all. The reload comes 2 s after the end screen, which leaves time to pass through the
  // empty scene and build the game again.
  world.Step(2);
  EXPECT_EQ(SaveManager::LoadInt("Level0", 0), 1);
  EXPECT_EQ(SaveManager::LoadInt("TrialSkinLevel", 0), -1) << "cleared after a won attempt";
  // From here on `coins`, `gm` and the other pointers belong to the reloaded scene.
  EXPECT_EQ(builds, before + 1) << "the game scene was loaded again";
  // The amount is stored as text, and by now no coin is left in flight.
  EXPECT_EQ(SaveManager::LoadString("CoinsOwned", ""), "150");
}

TEST_F(GameManagerTest, ABonusLevelSkipsTheEndPhaseAndReportsItsRank) {
  Options o;
  o.bonus = true;
  o.level = 4;
  Build(o);
  Play();
  // The coin value of 1 and the bonus score of 25 differ, so the earnings checked below show that
  // a bonus level pays the score.
  CollectWeapon(1, 25);
  gm->GameOver(true);
  world.Step(1.5);
  EXPECT_EQ(coins->GetCurrentLevelEarnings(), 25);
  EXPECT_EQ(EventValue("Levels:Attempts:4"), 1);
  EXPECT_EQ(Analytics::Count("Rank:4:True:Bonus"), 1u);
  EXPECT_TRUE(lm->isBonusLevelCleared);
  EXPECT_FALSE(gm->state().isRoundDone) << "no end-of-level result on a bonus level";
}

// ---- Restart, pause, quit ------------------------------------------------------------------

TEST_F(GameManagerTest, TwoRestartsInOneFrameLoadOnceAndTheSecondIsRefused) {
  Build();
  // Neither call is followed by a frame, so the first load is still pending when the second
  // request arrives.
  gm->RestartGame();
  gm->RestartGame();
  EXPECT_EQ(world.log.Count("A loading is already running"), 1u);
  // Enough frames to go through the empty scene and into the game, after which the loader is free
  // again.
  world.Frames(6);
  EXPECT_FALSE(pitmaw::SceneLoadingController::IsLoading());
  EXPECT_EQ(engine::SceneManager::Get().activeScene().name(), "Game");
}

TEST_F(GameManagerTest, PauseAndQuitBookkeeping) {
  Build();
  gm->OnApplicationPause(true);
  EXPECT_EQ(Analytics::Count("paused:True"), 1u);
  // 100 s is within the ten minutes, so coming back counts as a resume and is reported.
  world.clock->Advance(std::chrono::seconds(100));
  gm->OnApplicationPause(false);
  EXPECT_EQ(Analytics::Count("paused:False"), 1u);
  gm->OnApplicationPause(true);
  // 700 s is beyond them, so the return sends no resume event and the count stays at 1.
  world.clock->Advance(std::chrono::seconds(700));
  gm->OnApplicationPause(false);
  EXPECT_EQ(Analytics::Count("paused:False"), 1u) << "too long away: a new session, not a resume";
  gm->OnApplicationQuit();
  EXPECT_TRUE(SaveManager::KeyExists("LogoutTime"));
}

// ---- Weapons ---------------------------------------------------------------------------------

TEST_F(GameManagerTest, WeaponBookkeeping) {
  Build();
  gm->WeaponsOfEachType(1);
  // Weapon levels start at 1 and are stored from index 0, so 11 lands in slot 10, the highest one
  // used here. 12 would fall outside and must be refused.
  gm->WeaponsOfEachType(11);
  gm->WeaponsOfEachType(11);
  gm->WeaponsOfEachType(12);  // bad level: logged, not counted
  EXPECT_EQ(gm->state().weaponsCount[0], 1);
  EXPECT_EQ(gm->state().weaponsCount[10], 2);
  EXPECT_TRUE(world.log.Contains("outside"));

  // Grenade is listed twice to show that the lookup returns the first entry. A type that is not
  // listed gives a null pointer, so callers have to check the result.
  pitmaw::testing::GameManagerAccess::Tuning(*gm).weaponData = {{pitmaw::WeaponType::Grenade, "GrenadeA"},
                                                                {pitmaw::WeaponType::Nuke, "Nuke"},
                                                                {pitmaw::WeaponType::Grenade, "GrenadeB"}};
  ASSERT_NE(gm->FetchWeaponByType(pitmaw::WeaponType::Grenade), nullptr);
  EXPECT_EQ(*gm->FetchWeaponByType(pitmaw::WeaponType::Grenade), "GrenadeA");
  EXPECT_EQ(gm->FetchWeaponByType(pitmaw::WeaponType::Uzi), nullptr);
}

// ---- Rewarded videos --------------------------------------------------------------------------

class RewardedVideoTest : public GameManagerTest {
 protected:
  // The service is set up after the base fixture and taken down before it. Being scripted, it
  // sends no events of its own, so each test decides when a video starts, pays out and closes.
  void SetUp() override {
    GameManagerTest::SetUp();
    engine::RewardedVideoSettings settings;
    settings.scripted = true;  // the test sends the service's events
    service().Configure(settings);
  }
  void TearDown() override {
    service().Reset();
    GameManagerTest::TearDown();
  }
  static engine::RewardedVideoService& service() { return engine::RewardedVideoService::Instance(); }
  void BuildWithAds() {
    Build();
    // An instance can still be there from an earlier scene, and then it is used again.
    if (!pitmaw::advert::instance) engine::CreateGameObject("advert").AddComponent<pitmaw::advert>();
    world.Frames(1);
  }
};

TEST_F(RewardedVideoTest, TheStoredCallbackRunsOncePerVideo) {
  BuildWithAds();
  int paid = 0;
  // The callback is stored with the request and used up by the first payout. The second event and
  // the direct call find nothing left to run.
  gm->ShowRV([&paid] { ++paid; }, "Revive");
  service().SendStarted();
  service().SendRewarded();
  service().SendRewarded();  // a duplicate event from the network
  gm->RVSuccessCallback();   // and a stray call without a video
  EXPECT_EQ(paid, 1);
  // The first video has to be closed, with frames for the game to notice it, before another can be
  // shown.
  service().SendClosed();
  world.Frames(2);
  gm->ShowRV([&paid] { paid += 10; }, "Revive");
  service().SendStarted();
  service().SendRewarded();
  // 1 from the first video and 10 from the second. A first callback still in place would have
  // added another 1.
  EXPECT_EQ(paid, 11) << "the next video runs its own callback";
}

TEST_F(RewardedVideoTest, NoVideoRaisesTheAvailabilityEventAndPollsEveryThreeSeconds) {
  BuildWithAds();
  // The service is reconfigured to have no video at all, and the frame that follows lets the game
  // see it.
  engine::RewardedVideoSettings never;
  never.availability = engine::RewardedVideoSettings::Availability::Never;
  never.scripted = true;
  service().Configure(never);
  world.Frames(1);
  int raised = 0;
  // The event is static and the listener refers to a local variable, so it has to be removed at
  // the end of the test.
  const auto token = GameManager::OnRVAvailabiltyChanged.AddListener([&raised] { ++raised; });
  int paid = 0;
  gm->ShowRV([&paid] { ++paid; }, "Revive");
  EXPECT_EQ(raised, 1);
  // Two polls of 3 s fit into this, and neither may raise the event while there is still no video.
  world.Step(7);
  EXPECT_EQ(raised, 1) << "still none: keeps polling quietly";
  engine::RewardedVideoSettings always;
  always.scripted = true;
  service().Configure(always);
  const int before = raised;
  // A little over one polling interval, so one poll is sure to find the video that is available
  // now.
  world.Step(3.1);
  EXPECT_GE(raised, before + 1) << "raised again once a video can be shown";
  // If the refused request had been kept, this call would run its callback and pay 1.
  gm->RVSuccessCallback();
  EXPECT_EQ(paid, 0) << "an unavailable request is not queued";
  GameManager::OnRVAvailabiltyChanged.RemoveListener(token);
}

TEST_F(RewardedVideoTest, TheReviveButtonRevivesThroughAVideo) {
  BuildWithAds();
  Play();
  pc->SetTotalPower(2);
  gm->GameOver(true);
  world.Step(1.1);
  ASSERT_TRUE(gm->state().isReviveActive);
  // Unlike the direct callback used in the other revive test, this goes the whole way: button,
  // video, payout, revive.
  gm->ReviveClicked();
  service().SendStarted();
  service().SendRewarded();
  service().SendClosed();
  world.Step(0.4);
  EXPECT_TRUE(gm->state().isReviveGranted);
  EXPECT_FALSE(gm->state().gameOver);
  // The tolerance is a little over 1 because the restarted timer takes its first second off at
  // once, so either 5 or 4 may be read here.
  EXPECT_NEAR(gm->state().time, 5, 1.01) << "revive_duration, counting down again";
}

}  // namespace
