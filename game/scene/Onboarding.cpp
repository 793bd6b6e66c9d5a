// The onboarding of the home screen: the shade and the pointing hand over the upgrade tracks
// (the free first levels, later the nudge towards the cheapest affordable track), the shade and
// hand over the powerup row, the same inside the powerup popup, and the manager that shows them.
// The shades take every tap over them (home-screen modals on the "UpgradeButton" layer): only
// the highlighted control, drawn above its shade, can be pressed.
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "game/economy/IncrementalUpgrade.h"
#include "game/hole/OnboardingManager.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/services/RVLoadingOverlay.h"
#include "game/session/Powerup.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
namespace palette = scene::palette;

// Larger than the canvas from anywhere on it: a shade under a panel covers the whole screen.
const engine::Vector2 kScreenCover{4400, 7800};
const Color kOnboardingShade = Color::FromHex(0x0B1020, 0.72f);
constexpr float kHandBob = 26;  // reference pixels the hand moves up and down
constexpr float kHandBobSeconds = 0.45f;

GameObject* FindInTree(engine::Transform& root, std::string_view name) {
  if (root.gameObject().name() == name) return &root.gameObject();
  for (engine::Transform* child : root.children())
    if (GameObject* found = FindInTree(*child, name)) return found;
  return nullptr;
}

GameObject& BuildShade(engine::Transform& parent, std::string name) {
  GameObject& shade =
      scene::Node(parent, std::move(name), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kScreenCover});
  scene::AddImage(shade, "", kOnboardingShade, /*raycast*/ true);
  shade.SetLayerRecursively(scene::UpgradeButtonLayer());
  shade.SetActive(false);
  return shade;
}

// A hand whose fingertip is the object's origin; the picture bobs under it. `degrees` turns the
// hand (0: the finger points up).
GameObject& BuildHand(engine::Transform& parent, std::string name, const scene::Place& place, float degrees) {
  GameObject& hand = scene::Node(parent, std::move(name), place);
  GameObject& picture =
      scene::Node(hand.transform(), "HandPicture", {{0.5f, 0.5f}, {0.42f, 0.92f}, {0, 0}, {150, 150}});
  scene::AddImage(picture, "hand", palette::kWhite);
  picture.rectTransform()->SetLocalEulerAngles({0, 0, degrees});
  engine::DOLocalMoveY(picture.transform(), picture.transform().localPosition().y - kHandBob, kHandBobSeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  hand.SetActive(false);
  return hand;
}

}  // namespace

void BuildOnboarding(GameSceneParts& parts) {
  HomeScreenView& view = parts.views.home;
  GameManager::Managers& managers = parts.managers;
  GameObject& holder = engine::CreateGameObject("OnboardingManager");
  auto& onboarding = holder.AddComponent<OnboardingManager>();
  managers.onboardingManager = &onboarding;

  // The tracks in the order of the steps: size, time, power (left to right on the panel).
  for (IncrementalUpgrade* track : {managers.sizeUpgrade, managers.timerUpgrade, managers.powerUpgrade})
    if (track) onboarding.upgradeButtons.push_back(track);
  if (GameObject* panel = view.upgradePanel) {
    onboarding.upgradePanel = &panel->transform();
    GameObject& shade = BuildShade(panel->transform(), "OnboardingOverlayPanel");
    onboarding.onboardingOverlayPanel = &shade;
    view.modals.push_back(&shade);
    // Under the middle of the highlighted track, pointing up at its price.
    onboarding.onboardingOverlayPanelHand =
        &BuildHand(panel->transform(), "OnboardingHand", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -130}, {10, 10}}, 0)
             .transform();
  }

  Powerup* magnet = managers.magnetPowerup;
  onboarding.magnetPowerup = magnet;
  if (GameObject* row = view.powerupPanel) {
    onboarding.powerupPanel = &row->transform();
    GameObject& shade = BuildShade(row->transform(), "PowerupOverlayPanel");
    onboarding.powerupOverlayPanel = &shade;
    view.modals.push_back(&shade);
    // Right of the magnet's button, pointing left at it.
    const float magnetY = magnet ? magnet->gameObject().rectTransform()->anchoredPosition().y - 75 : -241;
    onboarding.powerupOverlayPanelHand = &BuildHand(row->transform(), "PowerupOnboardingHand",
                                                    {{0.5f, 1}, {0.5f, 0.5f}, {95, magnetY}, {10, 10}}, 90);
  }
  if (magnet && magnet->popupButton) {
    engine::Transform* card = magnet->popupButton->transform().parent();
    engine::Transform* body = card ? card->parent() : nullptr;
    if (body) onboarding.popup_overlay = &BuildShade(*body, "PowerupPopupOnboardingOverlay");
    onboarding.popup_handIcon = magnet->popupHand;
    onboarding.popup_magnetFreeBanner = FindInTree(magnet->popupButton->transform(), "MagnetPopupFreeText");
    if (magnet->popupRvLoadingOverlay)
      onboarding.popup_magnetRvOverlay = &magnet->popupRvLoadingOverlay->gameObject();
  }

  // A click on any powerup takes its hand away; the free magnet applied any way (its button, the
  // combo) ends the onboarding.
  const engine::Ref<OnboardingManager> ref(&onboarding);
  for (Powerup* powerup : {managers.timerPowerup, managers.magnetPowerup, managers.speedPowerup}) {
    if (!powerup) continue;
    powerup->OnClicked.AddListener([ref] {
      if (OnboardingManager* o = ref.Get()) o->HidePowerupHand();
    });
  }
  if (magnet)
    magnet->OnOnboardingApplied.AddListener([ref] {
      if (OnboardingManager* o = ref.Get()) o->HidePowerupOnboarding();
    });
}

}  // namespace pitmaw
