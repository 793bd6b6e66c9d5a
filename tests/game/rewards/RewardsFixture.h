/*
 * Sets up the services and wallets that the reward cases share and builds the screens they test.
 * The constructor opens storage, scripts the videos, sets the clock and registers the templates
 * before it makes the wallets; MakeWheel, MakeChest and MakeDaily then add one screen each. A
 * builder wires its component's fields, runs the frames in which the component starts up and
 * returns a struct of plain pointers into the scene, so a case can drive the component and read
 * the same objects it changes. Saved data that a screen should start from has to be stored before
 * its builder is called. The destructor clears the static manager pointer and the shared video
 * service, so that the next case does not inherit them.
 */
#pragma once
// A small world for the reward screens: a fake UTC clock, a fresh save folder, the ad facade
// with scripted videos, a game manager that only holds references (its own start-up never
// runs), the coin and gem wallets, and builders of a fortune wheel, a key chest and a daily
// reward track made of plain objects, as the scene builder wires them. No skin shop: a skin
// reward pays its alternate here (the game scene's tests cover skins).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ABTest.h"
#include "game/rewards/ChestRewardHandler.h"
#include "game/rewards/ChestRewardItem.h"
#include "game/rewards/DailyRewardItem.h"
#include "game/rewards/DailyRewardsHandler.h"
#include "game/rewards/FortuneWheel.h"
#include "game/rewards/KeyChestKey.h"
#include "game/services/Advert.h"
#include "game/session/GameManager.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/Move2DObjectToUI.h"
#include "tests/support/TestWorld.h"

namespace pitmaw::testing {

using namespace std::chrono_literals;

// 2024-03-01 10:00:00 UTC.
inline const engine::SystemTime kMorning{std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + 10h};

inline RewardData Coins(int n) { return {RewardType::Coins, n}; }
inline RewardData Gems(int n) { return {RewardType::Gems, n}; }

// The set-up is in the constructor, not in SetUp, so a derived fixture finds the world, wallets
// and templates ready in its own constructor and SetUp.
class RewardsTest : public ::testing::Test {
 protected:
  static constexpr const char* kFlyingIcon = "TestFlyingIcon";
  static constexpr const char* kPiece = "TestWheelPiece";
  static constexpr const char* kWedge = "TestWheelWedge";
  static constexpr const char* kLine = "TestWheelLine";

  RewardsTest() {
    // Opened before the first component is made, so that what the components load and save stays
    // in this world's folder.
    engine::Storage::Open(world.saveDir);
    engine::Analytics::ClearMemory();
    // The service is a shared instance, so what an earlier case left in it is dropped before the
    // scripted settings are applied.
    engine::RewardedVideoService::Instance().Reset();
    engine::RewardedVideoSettings ads;
    ads.scripted = true;
    engine::RewardedVideoService::Instance().Configure(ads);
    // The clock is set ahead of the components, so one that reads the time on starting up sees the
    // fixed morning.
    world.clock->Set(kMorning);
    RegisterTemplates();

    // Both are reached through a static instance, so one that is already there is kept and no
    // second one is made beside it.
    if (!ABTest::instance) engine::CreateGameObject("ABTest").AddComponent<ABTest>();
    if (!advert::instance) engine::CreateGameObject("advert").AddComponent<advert>().showOverlay = false;
    managers = &engine::CreateGameObject("Managers");
    managers->SetActive(false);
    gm = &managers->AddComponent<GameManager>();
    // The manager's object stays inactive and its start-up does not run, so the static pointer has
    // to be set by hand here and cleared by hand in the destructor.
    GameManager::gm = gm;
    // One parent serves the flying icons of both wallets; it has to exist before MakeWallet is
    // given it.
    engine::GameObject& flying = engine::CreateUIObject("FlyingIcons");
    coins = &MakeWallet("Coins", "CoinsOwned", flying);
    gems = &MakeWallet("Gems", "DiamondsOwned", flying);
    GameManager::Managers m;
    m.coinManager = coins;
    m.diamondManager = gems;
    gm->Configure({}, m, {});
    // The first frame comes after Configure, so the manager already holds both wallets when they
    // start up.
    world.Frames(1);
  }
  // The static pointer must not outlive the manager it refers to. The members, world among them,
  // are destroyed only after this body, so the shared services are let go while the world still
  // exists.
  ~RewardsTest() override {
    GameManager::gm = nullptr;
    engine::RewardedVideoService::Instance().Reset();
    engine::Storage::Close();
  }

  // What a wallet holds, counting what still flies to it.
  static int64_t Balance(const CurrencyManager& wallet) {
    return wallet.GetTotalCurrencyOwned() + wallet.GetCurrencyInFlight();
  }
  static engine::RewardedVideoService& Videos() { return engine::RewardedVideoService::Instance(); }
  // The action is compared as well as the placement, so other ad events logged under the same
  // placement are left out of the count.
  static size_t Suggestions(std::string_view placement) {
    size_t n = 0;
    for (const engine::AnalyticsEvent& e : engine::Analytics::Events())
      if (e.kind == "ad" && e.name == advert::kSuggestionAction && e.detail == placement) ++n;
    return n;
  }

  // ---- the fortune wheel ----------------------------------------------------------------------

  struct Wheel {
    PickerWheel* picker = nullptr;
    engine::GameObject* spin = nullptr;
    engine::GameObject* video = nullptr;
    engine::GameObject* alert = nullptr;
    engine::GameObject* blocker = nullptr;
    engine::Text* timer = nullptr;
    engine::Transform* pieces = nullptr;
    // Reads the object's own active flag, and a null pointer counts as not shown.
    [[nodiscard]] bool Shown(const engine::GameObject* go) const { return go && go->activeSelf(); }
    [[nodiscard]] bool TimerShown() const { return timer->gameObject().activeSelf(); }
  };

  // A wheel of coin pieces paying 10, 20, 30 ... with these chances, set up by its first frame.
  Wheel MakeWheel(const std::vector<float>& chances) {
    std::vector<WheelPiece> pieces;
    for (size_t i = 0; i < chances.size(); ++i) {
      WheelPiece p;
      p.rewardType = RewardType::Coins;
      // The amounts all differ, so the sum paid tells which piece won: 30 means index 2.
      p.Amount = static_cast<int>(10 * (i + 1));
      p.Chance = chances[i];
      p.Label = "COINS";
      pieces.push_back(p);
    }
    return MakeWheel(std::move(pieces));
  }
  Wheel MakeWheel(std::vector<WheelPiece> pieces) {
    Wheel w;
    engine::GameObject& holder = engine::CreateUIObject("Wheel");
    // Held inactive while its fields are filled in, so the wheel starts up with its references set
    // once the holder is activated at the end.
    holder.SetActive(false);
    auto Child = [&holder](const char* name) -> engine::GameObject& {
      return engine::CreateUIObject(name, &holder.transform());
    };
    w.picker = &holder.AddComponent<PickerWheel>();
    PickerWheel& p = *w.picker;
    engine::GameObject& disc = Child("Disc");
    p.wheelCircle = &disc.transform();
    p.PickerWheelTransform = &holder.transform();
    // Pieces, wedges and lines hang under the disc and so turn with it, while the pointer, the
    // buttons and the timer hang under the holder and stay where they are.
    p.wheelPiecesParent = &engine::CreateUIObject("Pieces", &disc.transform()).transform();
    p.wedgesParent = &engine::CreateUIObject("Wedges", &disc.transform()).transform();
    p.linesParent = &engine::CreateUIObject("Lines", &disc.transform()).transform();
    // The wheel is given names, not objects; they have to match those registered in
    // RegisterTemplates.
    p.wheelPieceTemplate = kPiece;
    p.wedgeTemplate = kWedge;
    p.lineTemplate = kLine;
    p.wedgeColors = {engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 0, 1}, engine::Color{0, 0, 1, 1}};
    p.indicator = &Child("Pointer").transform();
    // The chained assignments give the wheel and the returned struct the same object, so what the
    // wheel shows or hides is what the test reads.
    w.alert = p.alertIcon = &Child("Alert");
    w.blocker = p.touchBlocker = &Child("Blocker");
    w.blocker->SetActive(false);
    w.spin = p.spinButton = &Child("Spin");
    w.video = p.rv_spinButton = &Child("Video");
    w.timer = p.timerLabel = &Child("Timer").AddComponent<engine::Text>();
    // The vector is moved from, so later code has to read the pieces through the picker.
    p.wheelPieces = std::move(pieces);
    w.pieces = p.wheelPiecesParent;
    holder.SetActive(true);
    world.Frames(2);  // set-up, then the end-of-frame ready check
    return w;
  }

  // ---- the key chest --------------------------------------------------------------------------

  struct Chest {
    ChestRewardHandler* handler = nullptr;
    std::vector<ChestRewardItem*> boxes;
    // The strip's slots are the ones shown while keys are collected; the row's are inside the
    // panel, shown while the boxes are opened.
    std::vector<ChestKey*> strip, row;
    engine::GameObject* panel = nullptr;
    engine::GameObject* close = nullptr;
    engine::GameObject* blocker = nullptr;
    engine::GameObject* button = nullptr;
    engine::RectTransform* stripRect = nullptr;
  };

  // The number of key slots is fixed at three, while the number of boxes can be lowered to bring
  // on the data checks. With the default of six, three boxes are still closed when the keys run
  // out.
  Chest MakeChest(std::vector<RewardOffer> rewards, int boxes = 6) {
    Chest c;
    engine::GameObject& holder = engine::CreateUIObject("Chest");
    holder.SetActive(false);
    c.handler = &holder.AddComponent<ChestRewardHandler>();
    ChestRewardHandler& h = *c.handler;
    // The local strip is the object that slides in and out, while c.strip lists the key slots on
    // it. The Slots object in between can be shaken without moving the strip itself.
    engine::GameObject& strip = engine::CreateUIObject("Strip");
    engine::GameObject& slots = engine::CreateUIObject("Slots", &strip.transform());
    strip.SetActive(false);
    c.stripRect = strip.rectTransform();
    // The resting place is not the origin, so a strip merely reset to zero would not pass for one
    // put back where it was.
    c.stripRect->SetAnchoredPosition({-30, -600});
    h._visualKeyHolder = c.stripRect;
    h._spawnParent = slots.rectTransform();
    h._keyTemplate = kFlyingIcon;
    c.strip = MakeSlots(slots.transform(), 3);
    c.panel = &engine::CreateUIObject("ChestPanel");
    c.row = MakeSlots(c.panel->transform(), 3);
    for (int i = 0; i < boxes; ++i) c.boxes.push_back(&MakeBox(c.panel->transform()));
    c.close = &engine::CreateUIObject("Close", &c.panel->transform());
    c.blocker = &engine::CreateUIObject("Blocker", &c.panel->transform());
    c.button = &engine::CreateUIObject("ChestButton");
    // Panel, close button and blocker start hidden, so one found active later was shown by the
    // handler.
    c.panel->SetActive(false);
    c.close->SetActive(false);
    c.blocker->SetActive(false);
    h._chestKeysWhileCollectingKeys = c.strip;
    h._chestKeysWhileCollectingRewards = c.row;
    h._chestRewardItems = c.boxes;
    h._chestRewardPanel = c.panel;
    h._closeButton = c.close;
    h._touchBlocker = c.blocker;
    h._chestButton = c.button;
    h._rewardList = std::move(rewards);
    // Two blank sprites, one for coins and one for gems, are enough to keep the missing-icon
    // report quiet.
    h._rewardIconSprites = {engine::Sprite{}, engine::Sprite{}};
    // With the fields in place the handler starts up and shows the stored keys, so a case that
    // needs keys held must save their count before calling MakeChest.
    holder.SetActive(true);
    world.Frames(1);
    return c;
  }

  // ---- the daily rewards ----------------------------------------------------------------------

  struct Daily {
    DailyRewardsHandler* handler = nullptr;
    std::vector<DailyRewardItem*> tiles;
    engine::Button* claim = nullptr;
    ButtonAnimator* claimAnimator = nullptr;
    engine::GameObject* alert = nullptr;
    engine::GameObject* claimed = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* button = nullptr;
    // One entry per tile in the order of the track, true where the tick is shown, so the whole
    // track can be compared at once.
    [[nodiscard]] std::vector<bool> Ticks() const {
      std::vector<bool> out;
      for (const DailyRewardItem* t : tiles) out.push_back(t->_tick->activeSelf());
      return out;
    }
    [[nodiscard]] int Claimable() const {  // the one claimable tile, or -1
      // An index is returned only when exactly one tile is claimable. With tiles 1 and 4 claimable
      // the value goes from -1 to 1 and then to -2, and a further tile leaves it at -2, so a
      // double offer cannot pass for a valid index.
      int found = -1;
      for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i]->_isInteractable) found = found == -1 ? static_cast<int>(i) : -2;
      return found;
    }
  };

  Daily MakeDaily(const std::vector<RewardOffer>& track) {
    Daily d;
    engine::GameObject& holder = engine::CreateUIObject("Daily");
    // The holder is active from the start here, unlike those of the wheel and the chest, so the
    // wiring below has to be complete before the frame at the end of the builder.
    d.handler = &holder.AddComponent<DailyRewardsHandler>();
    DailyRewardsHandler& h = *d.handler;
    d.panel = &engine::CreateUIObject("DailyPanel");
    d.panel->SetActive(false);
    for (const RewardOffer& offer : track) {
      engine::GameObject& go = engine::CreateUIObject("Tile", &d.panel->transform());
      auto& tile = go.AddComponent<DailyRewardItem>();
      // Tile and handler refer to each other: the tile gets its handler here, and the handler gets
      // the tile at the end of this pass.
      tile._handler = &h;
      tile._rewardData = offer.reward;
      tile._alternateRewardData = offer.alternate;
      auto Child = [&go](const char* name) -> engine::GameObject& {
        return engine::CreateUIObject(name, &go.transform());
      };
      tile._activeBg = &Child("ActiveBg");
      tile._inactiveBg = &Child("InactiveBg");
      tile._icon = &Child("Icon").AddComponent<engine::Image>();
      tile._amountText = &Child("Amount").AddComponent<engine::Text>();
      tile._activeImage = &Child("Highlight");
      // Placed under the highlight, so it appears and disappears along with it.
      engine::CreateUIObject("Today", &tile._activeImage->transform());
      tile._tick = &Child("Tick");
      // Hidden at first, so a new tile reads as false in Ticks until the handler marks it.
      tile._tick->SetActive(false);
      tile._buttonAnimator = &go.AddComponent<ButtonAnimator>();
      // Both lists grow in the order of the track, so an index means the same offer in the test,
      // in the handler and in the track passed in.
      d.tiles.push_back(&tile);
      h._rewardItems.push_back(&tile);
    }
    engine::GameObject& claim = engine::CreateUIObject("Claim", &d.panel->transform());
    d.claim = &claim.AddComponent<engine::Button>();
    d.claimAnimator = &claim.AddComponent<ButtonAnimator>();
    d.alert = h._newRewardAlert = &engine::CreateUIObject("Alert");
    d.alert->SetActive(false);
    d.claimed = h._claimedText = &engine::CreateUIObject("Claimed", &d.panel->transform());
    d.claimed->SetActive(false);
    d.button = h._openButton = &engine::CreateUIObject("DailyButton");
    d.button->SetActive(false);
    h._claimRewardButton = d.claim;
    h._claimRewardButtonAnimator = d.claimAnimator;
    h._rewardsPanel = d.panel;
    world.Frames(1);
    return d;
  }

  // As a member it is constructed before the constructor's body runs, which needs its save folder
  // and clock from the first lines on.
  TestWorld world;
  engine::GameObject* managers = nullptr;
  GameManager* gm = nullptr;
  CurrencyManager* coins = nullptr;
  CurrencyManager* gems = nullptr;

 private:
  // A template is a function that fills in the root object it is handed, registered under the name
  // the builders pass on. The constructor calls this before it makes anything that refers to those
  // names.
  static void RegisterTemplates() {
    engine::Prefabs::RegisterUI(kFlyingIcon,
                                [](engine::GameObject& root) { root.AddComponent<Move2DObjectToUI>(); });
    // The wheel receives no pointers to these parts, just the template's name, so it depends on
    // their names and nesting; keep both when changing the tree.
    engine::Prefabs::RegisterUI(kPiece, [](engine::GameObject& root) {
      engine::GameObject& body = engine::CreateUIObject("Body", &root.transform());
      engine::GameObject& icon = engine::CreateUIObject("Icon", &body.transform());
      icon.AddComponent<engine::Image>();
      engine::CreateUIObject("Fill", &icon.transform()).AddComponent<engine::Image>();
      engine::CreateUIObject("Label", &body.transform()).AddComponent<engine::Text>();
      engine::CreateUIObject("Amount", &body.transform()).AddComponent<engine::Text>();
    });
    engine::Prefabs::RegisterUI(kWedge, [](engine::GameObject& root) { root.AddComponent<engine::Image>(); });
    // Lines need no component here, so the bare root is enough.
    engine::Prefabs::RegisterUI(kLine, [](engine::GameObject&) {});
  }

  // The object's name and its storage key are separate: the wallet named Gems keeps its balance
  // under DiamondsOwned.
  CurrencyManager& MakeWallet(const char* name, const char* key, engine::GameObject& flying) {
    engine::GameObject& go = engine::CreateUIObject(name);
    auto& wallet = go.AddComponent<CurrencyManager>();
    wallet.KEY_CURRENCY_OWNED = key;
    // Each wallet has its own target for icons to fly to, while the icon template and the icons'
    // parent are shared.
    wallet._currencyTarget = &engine::CreateUIObject(std::string(name) + "Target").transform();
    wallet._currency2DPrefab = kFlyingIcon;
    wallet._2DObjectParent = &flying.transform();
    return wallet;
  }

  static std::vector<ChestKey*> MakeSlots(engine::Transform& parent, int count) {
    std::vector<ChestKey*> slots;
    for (int i = 0; i < count; ++i) {
      engine::GameObject& go = engine::CreateUIObject("Slot", &parent);
      // Slots stand 100 apart, at 0, 100 and 200 for three, so each has a place of its own for a
      // key to land on.
      go.transform().SetLocalPosition({100.0f * static_cast<float>(i), 0, 0});
      auto& slot = go.AddComponent<ChestKey>();
      engine::GameObject& key = engine::CreateUIObject("Key", &go.transform());
      // The key icon starts inactive, so a new slot counts as empty until the handler fills it.
      key.SetActive(false);
      slot._activeKeyIcon = &key.transform();
      slots.push_back(&slot);
    }
    return slots;
  }

  static ChestRewardItem& MakeBox(engine::Transform& parent) {
    engine::GameObject& go = engine::CreateUIObject("Box", &parent);
    auto& item = go.AddComponent<ChestRewardItem>();
    item.button = &go.AddComponent<engine::Button>();
    // Cases tap a box through this animator's click events, so it has to sit on the box beside the
    // button.
    item.animator = &go.AddComponent<ButtonAnimator>();
    item._notCollectedPanel = &engine::CreateUIObject("Closed", &go.transform());
    item._collectedPanel = &engine::CreateUIObject("Opened", &go.transform());
    // The box starts closed. Icon and amount are placed under the opened panel, so they stay out
    // of sight until the box is collected.
    item._collectedPanel->SetActive(false);
    item._collectItemIcon =
        &engine::CreateUIObject("Icon", &item._collectedPanel->transform()).AddComponent<engine::Image>();
    item._collectedItemAmountText =
        &engine::CreateUIObject("Amount", &item._collectedPanel->transform()).AddComponent<engine::Text>();
    return item;
  }
};

}  // namespace pitmaw::testing
