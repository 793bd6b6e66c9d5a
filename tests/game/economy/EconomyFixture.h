/*
 * Builds a "Game" scene in code and gives tests typed handles to its wallets and upgrade tracks.
 * SetUp opens storage in the test's own directory and registers the scene; LoadGame then makes the
 * scene manager run Build, which copies the tables and flags of the fixture into fresh components.
 * A changed table or flag therefore takes effect at the next LoadGame. Coin balance changes travel
 * from the wallet's OnBalanceChanged through the game manager to the tracks, which is how tests
 * push tracks between their states.
 */
#pragma once
// A small game scene for the wallet and upgrade tests: the remote values holder, a game manager
// that only holds references (disabled, so its scene-start routine never runs), a level manager
// as a data holder, the coin and gem wallets with their counters, and the three upgrade tracks
// with the labels and covers the scene builder gives them. "Empty" unloads it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/economy/UpgradeSO.h"
#include "game/foundation/ABTest.h"
#include "game/hole/LevelManager.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/Move2DObjectToUI.h"
#include "game/ui/Move3DObjectToUI.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

// SetUp registers the flying icon prefabs under these names and Build hands the same names to the
// coin wallet, so both sides have to use the constants.
inline constexpr const char* kCoinIcon2D = "TestCoinIcon2D";
inline constexpr const char* kCoinIcon3D = "TestCoinIcon3D";

// One upgrade button with everything the scene builder hangs on it.
struct Track {
  // These pointers refer to objects of the loaded scene and own nothing. Build replaces the whole
  // struct on each load, so a pointer copied out of it before a reload must not be used
  // afterwards.
  IncrementalUpgrade* upgrade = nullptr;
  engine::Text* header = nullptr;
  engine::Text* cost = nullptr;
  engine::Text* value = nullptr;
  engine::Text* level = nullptr;
  engine::GameObject* adText = nullptr;
  engine::GameObject* grey = nullptr;
  engine::Image* greyChild = nullptr;
  engine::GameObject* vfx = nullptr;
  ButtonAnimator* animator = nullptr;
  // Goes back to 0 on each load, because Build assigns a fresh Track over the old one.
  int gains = 0;  // upgradeCallback count

  [[nodiscard]] bool clickable() const { return animator->canBeClicked; }
  [[nodiscard]] bool greyShown() const { return grey->activeSelf(); }
  [[nodiscard]] bool priceShown() const { return cost->gameObject().activeSelf(); }
  [[nodiscard]] bool videoShown() const { return adText->activeSelf(); }
};

// Row k holds the price of reaching level k + 1 and the value at that level. With {0, 0.10}, {40,
// 0.15}, a level 1 track has the value 0.10 and pays 40 for 0.15.
inline std::shared_ptr<UpgradeSO> Table(std::vector<UpgradeInfo> rows) {
  auto table = std::make_shared<UpgradeSO>();
  table->upgradeInfo = std::move(rows);
  return table;
}

class EconomyTest : public ::testing::Test {
 protected:
  // Tables the scene gives the tracks; tests may change them before LoadGame().
  std::shared_ptr<const UpgradeSO> sizeTable = Table({{0, 0.10f}, {40, 0.15f}, {60, 0.20f}});
  // The differences between rows feed the gain labels: 32 - 30 is shown as "+2s" on level 1.
  std::shared_ptr<const UpgradeSO> timeTable = Table({{0, 30}, {50, 32}, {70, 34}});
  std::shared_ptr<const UpgradeSO> powerTable = Table({{0, 0}, {45, 5}, {65, 10}});
  // The coin balance of a test that has no saved coins.
  int64_t coinDefault = 0;
  bool fuelMode = false;
  // Makes ResetUpgrade leave the track levels as they are.
  bool customLevel = false;

  TestWorld world;
  GameManager* gm = nullptr;
  CurrencyManager* coins = nullptr;
  CurrencyManager* gems = nullptr;
  engine::Text* coinText = nullptr;
  engine::Transform* coinIcon = nullptr;
  engine::Transform* iconParent = nullptr;
  LevelManager* levelManager = nullptr;
  Track size, time, power;

  void SetUp() override {
    // Storage has to be open before a scene loads, since the wallets and tracks read their saved
    // state from it.
    engine::Storage::Open(world.saveDir);
    engine::Analytics::ClearMemory();
    engine::Haptics::ResetRecord();
    // Videos are shown but pay out only when a test sends the service's events.
    engine::RewardedVideoService::Instance().Reset();
    engine::RewardedVideoSettings ads;
    ads.scripted = true;
    engine::RewardedVideoService::Instance().Configure(ads);
    engine::Prefabs::Register(kCoinIcon2D,
                              [](engine::GameObject& root) { root.AddComponent<Move2DObjectToUI>(); });
    engine::Prefabs::Register(kCoinIcon3D,
                              [](engine::GameObject& root) { root.AddComponent<Move3DObjectToUI>(); });
    auto& sm = engine::SceneManager::Get();
    // The lambda keeps the fixture's this pointer and reads its members at load time, so "Game"
    // must not be loaded once the fixture is gone.
    sm.Register("Game", [this](engine::Scene& s) { Build(s); });
    sm.Register("Empty", [](engine::Scene&) {});
  }

  void TearDown() override {
    // The scene manager is reset first, while the storage, prefabs and video service that scene
    // objects work with are still available.
    engine::SceneManager::Get().Reset();
    engine::RewardedVideoService::Instance().Reset();
    engine::Prefabs::Clear();
    engine::Storage::Close();
  }

  // Loads (or reloads) the game scene and runs its first frame, so every Start has run.
  void LoadGame() {
    engine::SceneManager::Get().LoadScene("Game");
    // Two frames leave an unaffordable track with zero delay still waiting; the video offer
    // appears one frame later, which the tests rely on.
    world.Frames(2);
  }
  void UnloadGame() {
    engine::SceneManager::Get().LoadScene("Empty");
    world.Frames(1);
    // After this, read no Track either until the next LoadGame has filled it again.
    gm = nullptr;
    coins = gems = nullptr;
  }

  // Needs one LoadGame before it, because Build creates the holder.
  [[nodiscard]] static ABTestValues& Remote() { return *ABTest::instance; }

 private:
  static engine::GameObject& Ui(engine::Scene& s, const char* name, engine::Transform* parent = nullptr) {
    return s.CreateObject(name, parent, engine::GameObject::Kind::Rect);
  }

  void Build(engine::Scene& s) {
    // An existing holder is reused, so remote values that a test changed stay in force across a
    // reload.
    if (!ABTest::instance) s.CreateObject("ABTest").AddComponent<ABTest>();
    if (!advert::instance) s.CreateObject("advert").AddComponent<advert>().showOverlay = false;
    gm = &s.CreateObject("GameManager").AddComponent<GameManager>();
    gm->SetEnabled(false);  // a reference holder here: no scene-start routine, no main loop
    GameManagerTuning tuning;
    tuning.isFuelBased = fuelMode;
    GameManager::Managers managers;
    levelManager = &s.CreateObject("LevelManager").AddComponent<LevelManager>();
    levelManager->SetEnabled(false);
    // Tests find this number at the end of the upgrade's analytics event name.
    levelManager->level = 3;
    levelManager->isCustomLevel = customLevel;
    managers.levelManager = levelManager;

    engine::GameObject& canvas = Ui(s, "Canvas");
    engine::GameObject& counter = Ui(s, "CoinCounter", &canvas.transform());
    coinText = &Ui(s, "CoinText", &counter.transform()).AddComponent<engine::Text>();
    coinIcon = &Ui(s, "CoinIcon", &counter.transform()).transform();
    iconParent = &Ui(s, "FlyingIcons", &canvas.transform()).transform();
    coins = &s.CreateObject("Coins").AddComponent<CurrencyManager>();
    // Fields are filled in right after AddComponent, before the frames in LoadGame run the Start
    // methods that use them.
    coins->_defaultValue = coinDefault;
    coins->_currencyText = coinText;
    coins->_currencyIcon = coinIcon;
    coins->_currencyTarget = &counter.transform();
    coins->_currency2DPrefab = kCoinIcon2D;
    coins->_2DObjectParent = iconParent;
    coins->_currency3DPrefab = kCoinIcon3D;
    managers.coinManager = coins;

    gems = &s.CreateObject("Gems").AddComponent<CurrencyManager>();
    // The coin wallet keeps its built-in key, read by the tests as "CoinsOwned". Gems need a key
    // of their own, or both balances would share one entry.
    gems->KEY_CURRENCY_OWNED = "GemsOwned";
    managers.diamondManager = gems;

    size = MakeTrack(s, canvas, "Size", sizeTable, "SizeLevel");
    // The kind flags choose the gain label: size shows "+5.0", power "+5%", and time, which has
    // neither flag, "+2s".
    size.upgrade->isSizeUpgrade = true;
    time = MakeTrack(s, canvas, "Time", timeTable, "TimeLevel");
    time.upgrade->alternateHeaderTextPrefix = "FUEL ";
    power = MakeTrack(s, canvas, "Power", powerTable, "PowerLevel");
    power.upgrade->isPowerUpgrade = true;
    managers.sizeUpgrade = size.upgrade;
    managers.timerUpgrade = time.upgrade;
    managers.powerUpgrade = power.upgrade;
    gm->Configure(tuning, managers, {});
    // As the game scene wires it: a balance change re-checks what the tracks can afford.
    GameManager* manager = gm;
    // Captures this scene's manager by value rather than reading gm later, because gm is set to
    // null on unload and replaced on reload.
    coins->OnBalanceChanged.AddListener([manager](int64_t) { manager->updateUpgradeVisuals(); });
  }

  Track MakeTrack(engine::Scene& s, engine::GameObject& canvas, const char* name,
                  std::shared_ptr<const UpgradeSO> table, const char* key) {
    Track t;
    engine::GameObject& button = Ui(s, name, &canvas.transform());
    t.animator = &button.AddComponent<ButtonAnimator>();
    t.upgrade = &button.AddComponent<IncrementalUpgrade>();
    t.upgrade->upgradeName = name;
    t.upgrade->KEY_UPGRADE_LEVEL = key;
    t.upgrade->headerTextPrefix = std::string(name) + " ";
    // The table may be null, which a test uses to check the fallback.
    t.upgrade->data = std::move(table);
    t.upgrade->buttonAnimator = t.animator;
    t.header = &Ui(s, "Header", &button.transform()).AddComponent<engine::Text>();
    t.cost = &Ui(s, "Cost", &button.transform()).AddComponent<engine::Text>();
    t.value = &Ui(s, "Value", &button.transform()).AddComponent<engine::Text>();
    t.level = &Ui(s, "Level", &button.transform()).AddComponent<engine::Text>();
    t.adText = &Ui(s, "AdText", &button.transform());
    // The button starts in its price state; the video label and the effect are switched on by the
    // track itself.
    t.adText->SetActive(false);
    t.grey = &Ui(s, "Grey", &button.transform());
    t.greyChild = &Ui(s, "GreyImage", &t.grey->transform()).AddComponent<engine::Image>();
    t.vfx = &Ui(s, "VFX", &button.transform());
    t.vfx->SetActive(false);
    t.upgrade->headerText = t.header;
    t.upgrade->upgradeCostText = t.cost;
    t.upgrade->upgradeValueText = t.value;
    t.upgrade->upgradeLevelText = t.level;
    t.upgrade->adText = t.adText;
    t.upgrade->_greyOverlay = t.grey;
    t.upgrade->upgradeVFX = t.vfx;
    return t;
  }

 protected:
  // The gain counters live in the fixture, so they survive the Track copies.
  void CountGains() {
    // Call it after LoadGame, and again after a reload, because the listeners hang on the upgrade
    // components of the current scene. Calling it twice for one scene would count each gain
    // double.
    size.upgrade->upgradeCallback.AddListener([this] { ++size.gains; });
    time.upgrade->upgradeCallback.AddListener([this] { ++time.gains; });
    power.upgrade->upgradeCallback.AddListener([this] { ++power.gains; });
  }
};

}  // namespace pitmaw::testing
