// The boss fight of the game scene: the giant (its figure, ragdoll, hit trigger and aim points,
// hidden until the fight), the arena's mounts on the hole (camera, weapon spawn point, the end of
// the giant's walk), the fight's header and health bar with its damage numbers, the hint that
// points at the first weapon button, the gem caption, the weapon-unlock panel with its confetti,
// and the weapon buttons' presses, bound to the fight.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/boss/BossBattle.h"
#include "game/boss/BossBattleTuning.h"
#include "game/boss/BossWeaponButton.h"
#include "game/hole/CameraController.h"
#include "game/hole/PlayerController.h"
#include "game/rewards/EndScreen.h"
#include "game/run/RunLayers.h"
#include "game/run/Stickman.h"
#include "game/run/StickmanClips.h"
#include "game/run/StickmanRagdoll.h"
#include "game/run/WeaponLooks.h"
#include "game/scene/Confetti.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace palette = scene::palette;

const Color kHealthRed = Color::FromHex(0xFF3B4E);
const Color kHealthBack = Color::FromHex(0x2A0F18, 0.85f);
constexpr int kDamageLabels = 8;  // damage numbers on screen at once (bursts come every 0.1-0.3 s)

// The giant, hidden at the scene's root until the fight places it in front of the hole. It is
// built at the size it will have there (the hole's fight scale times its own), because its
// ragdoll's bodies keep the size they are built at.
void BuildBoss(BossBattle& battle, const BossBattleTuning& tuning) {
  GameObject& boss = engine::CreateGameObject("Boss");
  boss.transform().SetLocalScale(tuning.holeScale * tuning.bossScale);
  boss.transform().SetEulerAngles({0, 180, 0});
  Stickman& figure = BuildStickman(boss, StickmanLook::GiantBoss());
  SetupBossAnimator(*figure.animator);
  StickmanRagdoll& ragdoll = AddStickmanRagdoll(figure, tuning.ragdollMass);
  (void)AddStickmanHitTrigger(figure, kTagEnemyGiant);
  for (size_t i = 0; i < tuning.aimPoints.size(); ++i) {
    const BossAimPoint& point = tuning.aimPoints[i];
    GameObject& aim = engine::CreateGameObject(fmt::format("AimPoint{}", i), &figure.bone(point.bone));
    aim.transform().SetLocalPosition(point.offset);
    battle._bossTargets.push_back(&aim.transform());
  }
  boss.SetActive(false);
  battle._boss = &boss;
  battle._bossAnimator = figure.animator;
  battle._bossRagdoll = &ragdoll;
  battle._bossRbs.assign(ragdoll.bodies.begin(), ragdoll.bodies.end());
}

// The arena's places that move with the hole: the camera mount and the weapon spawn point (metres
// from its centre), and the walk's end (in the hole visuals' space, as the boss).
void BuildHoleMounts(GameSceneParts& parts, BossBattle& battle, const BossBattleTuning& tuning) {
  PlayerController* pc = parts.pc;
  if (!pc) return;
  GameObject& mount = engine::CreateGameObject("BossCamPosition", &pc->transform());
  mount.transform().SetLocalPosition(tuning.camPosition);
  mount.transform().SetLocalEulerAngles(tuning.camRotation);
  battle._camPosition = &mount.transform();
  GameObject& spawn = engine::CreateGameObject("BossWeaponSpawnPoint", &pc->transform());
  spawn.transform().SetLocalPosition(tuning.weaponSpawnPoint);
  battle._weaponSpawnPoint = &spawn.transform();
  if (pc->visuals) {
    GameObject& target = engine::CreateGameObject("BossTarget", pc->visuals);
    target.transform().SetLocalPosition(tuning.bossTarget);
    battle._bossTarget = &target.transform();
  }
}

// At the top, where the timer and the power bar were: "BOSS" beside a skull, the health bar with
// the health left on it, and the damage numbers that rise from the bar.
void BuildHealthBar(GameSceneParts& parts, BossBattle& battle) {
  engine::Transform& canvas = *parts.hudCanvas;
  GameObject& header =
      scene::Node(canvas, "BossFightHeader", {{0.5f, 1}, {0.5f, 0.5f}, {0, -280}, {760, 120}});
  GameObject& skull =
      scene::Node(header.transform(), "Skull", {{0, 0.5f}, {0.5f, 0.5f}, {70, 0}, {110, 110}});
  scene::AddImage(skull, "skull", palette::kWhite);
  scene::Label(header.transform(), "Title", "BOSS FIGHT", {{0.5f, 0.5f}, {0.5f, 0.5f}, {60, 0}, {620, 120}},
               {.size = 84, .color = palette::kWhite, .outline = 0.3f});
  header.SetActive(false);
  battle._bossFightHeader = &header;

  GameObject& bar = scene::Node(canvas, "BossHealthBar", {{0.5f, 1}, {0.5f, 0.5f}, {0, -390}, {820, 84}});
  scene::AddImage(bar, "button", palette::kInk);
  GameObject& back = scene::FullNode(bar.transform(), "Back");
  back.rectTransform()->SetSizeDelta({-14, -14});
  scene::AddImage(back, "button", kHealthBack);
  GameObject& area = scene::FullNode(back.transform(), "FillArea");
  GameObject& fill = scene::FullNode(area.transform(), "Fill");
  scene::AddImage(fill, "button", kHealthRed);
  auto& slider = bar.AddComponent<engine::Slider>();
  slider.interactable = false;
  slider.fillRect = fill.rectTransform();
  engine::Text& hp =
      scene::Label(bar.transform(), "HealthText", "", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 80}},
                   {.size = 54, .color = palette::kWhite, .outline = 0.3f});
  bar.SetActive(false);
  battle._bossHp = &slider;

  // The numbers drop out of the bar's right end, rise a little and fade; the oldest one is reused.
  std::array<engine::Text*, kDamageLabels> labels{};
  for (int i = 0; i < kDamageLabels; ++i) {
    engine::Text& label = scene::Label(canvas, fmt::format("BossDamage{}", i), "",
                                       {{0.5f, 1}, {0.5f, 0.5f}, {260, -470}, {300, 90}},
                                       {.size = 64, .color = palette::kYellow, .outline = 0.3f});
    label.gameObject().SetActive(false);
    labels[static_cast<size_t>(i)] = &label;
  }
  auto showHealth = [&hp](float health) {
    hp.SetText(fmt::format("{:.0f}", std::max(0.0f, std::ceil(health))));
  };
  battle.OnHealthSet.AddListener(showHealth);
  battle.OnBossDamaged.AddListener([labels, showHealth, next = 0](float damage, float health) mutable {
    showHealth(health);
    if (damage <= 0) return;
    engine::Text& label = *labels[static_cast<size_t>(next)];
    next = (next + 1) % kDamageLabels;
    engine::RectTransform& rect = label.rectTransform();
    engine::Tweens::Kill(label);
    engine::DOKill(rect);
    label.SetText(damage >= 10 ? fmt::format("-{:.0f}", damage) : fmt::format("-{:.1f}", damage));
    label.color = palette::kYellow;
    label.gameObject().SetActive(true);
    // A little to either side, so numbers that follow each other quickly do not cover each other.
    const float x = 110.0f + 140.0f * static_cast<float>(next % 3);
    const float y = -480.0f - 36.0f * static_cast<float>(next % 2);
    rect.SetAnchoredPosition({x, y});
    rect.SetLocalScale(0.6f);
    engine::DOScale(rect, 1.0f, 0.15f).SetEase(engine::Ease::OutBack);
    engine::DOAnchorPosY(rect, y + 40, 0.8f).SetEase(engine::Ease::OutQuad);
    engine::GameObject* object = &label.gameObject();
    engine::DOFade(label, 0, 0.35f).SetDelay(0.45f).OnComplete([object] { object->SetActive(false); });
  });
}

// "HOLD TO FIRE!" over the weapons, and a hand that taps the first button that can fire.
void BuildTutorial(GameSceneParts& parts, BossBattle& battle) {
  engine::Transform& canvas = *parts.hudCanvas;
  GameObject& hint = scene::Node(canvas, "BossTutorial", {{0.5f, 0}, {0.5f, 0}, {0, 330}, {1000, 120}});
  battle._bossTutorialText = &scene::Label(hint.transform(), "HintText", "HOLD TO FIRE!",
                                           {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 120}},
                                           {.size = 80, .color = palette::kYellow, .outline = 0.3f});
  engine::DOScale(hint.transform(), 1.08f, 0.5f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  hint.SetActive(false);
  battle._bossTutorial = &hint;

  GameObject& hand = scene::Node(canvas, "BossTutorialHand", {{0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10}});
  // The fingertip is the hand's top; it sits on the button and presses down and up.
  GameObject& picture =
      scene::Node(hand.transform(), "Hand", {{0.5f, 0.5f}, {0.5f, 1}, {20, -10}, {130, 130}});
  scene::AddImage(picture, "hand", palette::kWhite);
  engine::DOLocalMoveY(picture.transform(), picture.transform().localPosition().y - 30, 0.4f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  hand.SetActive(false);
  battle._bossTutorialHand = &hand.transform();
}

void BuildGemCaption(GameSceneParts& parts, BossBattle& battle) {
  GameObject& caption =
      scene::Node(*parts.hudCanvas, "BossDiamondText", {{0.5f, 1}, {0.5f, 0.5f}, {0, -520}, {500, 110}});
  engine::Text& text =
      scene::Label(caption.transform(), "Text", "", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 110}},
                   {.size = 80, .color = Color::FromHex(0xE2C6FF), .outline = 0.3f});
  text.spriteAsset = scene::SpriteAsset({"gem"});
  caption.SetActive(false);
  battle._diamondText = &caption;
}

// Confetti over the unlock panel, falling in front of the camera.
void BuildUnlockConfetti(GameSceneParts& parts, BossBattle& battle) {
  if (!parts.cam) return;
  GameObject& fx = engine::CreateGameObject("BossUnlockConfetti", &parts.cam->transform());
  fx.transform().SetLocalPosition({0, 2.4f, 6});
  engine::ParticleSystem& confetti = scene::AddConfetti(fx);
  confetti.bursts = {{0, 120}, {0.25f, 80}};
  confetti.startLifetime = {2.5f, 3.5f};
  confetti.maxParticles = 220;
  fx.SetActive(false);
  battle._weaponUnlockConfetti = &fx;
}

// After a won fight on a level that brings a new weapon: the weapon on turning rays, its name,
// and CLAIM, which goes on to the end screen.
void BuildUnlockPanel(GameSceneParts& parts, BossBattle& battle, const BossBattleTuning& tuning) {
  GameObject& panel = scene::FullNode(*parts.overlayCanvas, "BossWeaponUnlockedPanel");
  scene::AddImage(panel, "", palette::kShade.WithAlpha(0.45f), /*raycast*/ true);
  GameObject& popup = scene::Node(panel.transform(), "BossWeaponUnlockedPopup",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 1060}});
  scene::AddImage(popup, "panel", palette::kPanel.WithAlpha(1));
  scene::Label(popup.transform(), "Title", "NEW WEAPON!", {{0.5f, 1}, {0.5f, 1}, {0, -40}, {860, 140}},
               {.size = 110, .color = palette::kYellow, .outline = 0.3f});

  GameObject& stage =
      scene::Node(popup.transform(), "Stage", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {560, 560}});
  GameObject& rays = scene::FullNode(stage.transform(), "Rays");
  scene::AddImage(rays, "rays", palette::kYellow.WithAlpha(0.55f));
  engine::DOLocalRotate(rays.transform(), {0, 0, -360}, 8, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1);
  GameObject& glow = scene::Node(stage.transform(), "Glow", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {380, 380}});
  scene::AddImage(glow, "circle", palette::kWhite.WithAlpha(0.25f));

  // One picture per level's weapon; the fight shows the one of the level won.
  const std::vector<std::string> icons = LoadWeaponIcons(WeaponLook::Default);
  for (const std::optional<BossUnlockEntry>& entry : tuning.unlockDataPerLevel) {
    BossBattle::WeaponUnlockData data;
    if (entry) {
      data.weaponName = entry->weaponName;
      const auto k = static_cast<size_t>(WeaponIndex(entry->type));
      GameObject& model = scene::Node(stage.transform(), "Weapon_" + std::string(WeaponTypeName(entry->type)),
                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {340, 340}});
      scene::AddImage(model, k < icons.size() ? icons[k] : "", palette::kWhite);
      engine::DOScale(model.transform(), 1.08f, 0.6f)
          .SetEase(engine::Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::Yoyo);
      model.SetActive(false);
      data.model = &model;
    }
    battle._unlockDataPerLevel.push_back(std::move(data));
  }

  battle._weaponNameText =
      &scene::Label(popup.transform(), "WeaponName", "", {{0.5f, 0}, {0.5f, 0}, {0, 260}, {860, 120}},
                    {.size = 76, .color = palette::kWhite, .outline = 0.3f});
  scene::ButtonParts claim =
      scene::MakeButton(popup.transform(), "BossClaimButton", {{0.5f, 0}, {0.5f, 0}, {0, 70}, {460, 170}},
                        palette::kGreen, "CLAIM", 90);
  claim.animator->_onClickEvents.AddListener([&battle] { battle.NewWeaponClaimClicked(); });
  panel.SetActive(false);
  battle._weaponUnlockedPanel = &panel;
  battle._weaponUnlockedPopup = &popup.transform();
}

// Every weapon button: a press fires its kind at the boss, a release stops a held kind.
void BindWeaponButtons(GameSceneParts& parts, BossBattle& battle) {
  const std::vector<engine::Button*>& buttons = parts.views.hud.weaponButtons;
  for (size_t k = 0; k < buttons.size(); ++k) {
    engine::Button* button = buttons[k];
    battle._weaponButtons.push_back(button ? &button->transform() : nullptr);
    if (!button) continue;
    auto& relay = button->gameObject().AddComponent<BossWeaponButton>();
    relay.battle = &battle;
    relay.weaponIndex = static_cast<int>(k);
  }
}

}  // namespace

void BuildBossBattle(GameSceneParts& parts) {
  // The fight lowers the world's gravity for the giant's fall; every game scene starts from the
  // default again.
  if (engine::PhysicsWorld::Current()) engine::Physics::SetGravity(engine::PhysicsWorld::Settings{}.gravity);

  const BossBattleTuning tuning = LoadBossBattleTuning();
  GameObject& root = engine::CreateGameObject("BossBattle");
  BossBattle& battle = root.AddComponent<BossBattle>();
  battle.Configure(tuning);
  parts.managers.bossBattleManager = &battle;

  BuildBoss(battle, tuning);
  BuildHoleMounts(parts, battle, tuning);
  if (GameObject* ground = parts.views.grounds.fightGround)
    battle._floorCollider = ground->GetComponent<engine::Collider>();
  BuildHealthBar(parts, battle);
  BuildTutorial(parts, battle);
  BuildGemCaption(parts, battle);
  BuildUnlockConfetti(parts, battle);
  BuildUnlockPanel(parts, battle, tuning);
  BindWeaponButtons(parts, battle);
  // The size ring and the power texts follow the hole only while it swallows.
  if (engine::Transform* world = parts.worldUi)
    battle.OnArenaShown.AddListener([world] { world->gameObject().SetActive(false); });
  // The end screens count the fight's damage on a boss level.
  for (EndScreen* screen : {parts.managers.winPanel, parts.managers.losePanel})
    if (screen) screen->links.fetchPercentDamage = [&battle] { return battle.FetchPercentDamage(); };
  // The links to the run are made once the run is built (BuildEndOfLevel).
}

}  // namespace pitmaw
