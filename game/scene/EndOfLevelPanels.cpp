// The interface of the end-of-level run: the gates' value labels, the steering hint that also
// takes the start tap, the weapon buttons held to fire a kind, the gem caption over the runner,
// the weapon-unlock progress at the top of the screen, and the unlock presentation with its
// turning model and its claim buttons.
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/economy/PictureStudio.h"
#include "game/run/EOLManager.h"
#include "game/run/Multiplier.h"
#include "game/run/PlayerStickman.h"
#include "game/run/PointerHold.h"
#include "game/run/ProjectileEffects.h"
#include "game/run/RunPath.h"
#include "game/run/WeaponModels.h"
#include "game/run/WorldLabel.h"
#include "game/scene/EndOfLevelParts.h"
#include "game/scene/FollowWorldPoint.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/ui/ButtonAnimator.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using scene::Place;
namespace palette = scene::palette;

// The unlock's turning model: a camera of its own draws it into a texture the panel shows.
const engine::Vector3 kStudioPosition{0, 300, -200};
constexpr int kStudioPixels = 512;
constexpr float kModelSize = 1.5f;  // metres: the model's largest side
// The models of the unlock steps: level 0 unlocks the second kind, step n the kind n + 2.
constexpr int kLevel0Kind = 1;
constexpr int kFirstStepKind = 2;

// Shows the studio's picture while the model holder is shown; the studio and its texture exist
// only then.
class UnlockStudio final : public engine::Component {
 public:
  engine::RawImage* image = nullptr;
  GameObject* studio = nullptr;
  engine::RenderTexturePtr texture;

  void OnEnable() override {
    if (studio) studio->SetActive(true);
  }
  void Update() override {
    if (image && texture) image->texture = texture->texture();
  }
  void OnDisable() override {
    if (studio) studio->SetActive(false);
    if (texture) texture->Release();
    if (image) image->texture = 0;
  }
};

void BindClick(ButtonAnimator* animator, EOLManager& eol, void (EOLManager::*action)()) {
  engine::Ref<EOLManager> ref(&eol);
  animator->_onClickEvents.AddListener([ref, action] {
    if (EOLManager* m = ref.Get()) (m->*action)();
  });
}

void GateLabels(GameSceneParts& parts, EOLManager& eol) {
  engine::Transform* canvas = parts.worldUi;
  eol.makeGateLabels = [canvas](Multiplier& gate) {
    if (!canvas) return;
    engine::Text& label = scene::Label(*canvas, "GateLabel", "", {{0, 0}, {0.5f, 0.5f}, {0, 0}, {520, 200}},
                                       {.size = 150, .outline = 0.28f});
    label.raycastTarget = false;
    auto& follow = label.gameObject().AddComponent<WorldLabel>();
    follow.target = &gate.transform();
    follow.worldOffset = {0, kGateLabelHeight, 0};
    follow.worldHeight = 1.2f;
    follow.fadeFrom = 40;  // the next four gates ahead read; farther ones would pile up
    follow.fadeTo = 60;
    follow.nearFrom = 9;  // gone as the runner reaches the gate, 10 m ahead of the camera
    follow.nearTo = 14;
    follow.text = &label;
    gate.multiplierTexts.push_back(&label);
  };
}

// The hint that the runner is steered by dragging; a press on it starts the run.
void SwerveTutorial(GameSceneParts& parts, EndOfLevelParts& run) {
  GameObject& area = scene::FullNode(*parts.overlayCanvas, "SwerveTutorial");
  scene::AddImage(area, "", Color{0, 0, 0, 0}, /*raycast*/ true);
  GameObject& track =
      scene::Node(area.transform(), "SwerveTrack", {{0.5f, 0.3f}, {0.5f, 0.5f}, {0, 0}, {640, 26}});
  scene::AddImage(track, "button", Color{1, 1, 1, 0.45f});
  for (float side : {-1.0f, 1.0f}) {
    GameObject& end =
        scene::Node(track.transform(), "SwerveEnd", {{0.5f, 0.5f}, {0.5f, 0.5f}, {side * 320, 0}, {60, 60}});
    scene::AddImage(end, "circle", Color{1, 1, 1, 0.8f});
  }
  GameObject& hand =
      scene::Node(area.transform(), "SwerveHand", {{0.5f, 0.3f}, {0.5f, 1}, {-260, 10}, {190, 190}});
  scene::AddImage(hand, "hand", palette::kWhite);
  engine::DOAnchorPosX(*hand.rectTransform(), 260, 0.9f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  scene::Label(area.transform(), "SwerveText", "HOLD & SWIPE TO RUN",
               {{0.5f, 0.3f}, {0.5f, 0.5f}, {0, -150}, {1000, 120}},
               {.size = 76, .color = palette::kWhite, .outline = 0.3f});
  auto& press = area.AddComponent<PointerHold>();
  engine::Ref<EOLManager> eol(run.eol);
  press.OnPressed.AddListener([eol] {
    if (EOLManager* m = eol.Get()) m->StartMovement();
  });
  area.SetActive(false);
  run.runner->swerveTutorial = &area;
}

// Holding a weapon's button fires that kind; letting go hands the choice back.
void WeaponButtons(GameSceneParts& parts, EndOfLevelParts& run) {
  const std::vector<engine::Button*>& buttons = parts.views.hud.weaponButtons;
  engine::Ref<PlayerStickman> runner(run.runner);
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i]) continue;
    auto& hold = buttons[i]->gameObject().AddComponent<PointerHold>();
    const int level = static_cast<int>(i) + 1;
    hold.OnPressed.AddListener([runner, level] {
      if (PlayerStickman* r = runner.Get()) r->OnWeaponButtonDown(level);
    });
    hold.OnReleased.AddListener([runner] {
      if (PlayerStickman* r = runner.Get()) r->OnWeaponButtonUp();
    });
  }
}

void GemCaption(GameSceneParts& parts, EndOfLevelParts& run) {
  GameObject& caption =
      scene::Node(*parts.worldUi, "DiamondText", {{0, 0}, {0.5f, 0.5f}, {0, 0}, {400, 130}});
  auto& follow = caption.AddComponent<FollowWorldPoint>();
  follow.target = run.runner->_model;
  follow.worldOffset = {0, 2.7f, 0};
  engine::Text& text = scene::Label(caption.transform(), "DiamondValue", "+2 <sprite=0>",
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 130}},
                                    {.size = 96, .color = Color::FromHex(0xE2C6FF), .outline = 0.3f});
  text.spriteAsset = scene::SpriteAsset({"gem"});
  caption.SetActive(false);
  run.runner->diamondText = &caption;
}

// The next weapon's progress at the top of the screen: its icon dark, filling up in colour.
void UnlockHolder(GameSceneParts& parts, EndOfLevelParts& run, GameObject*& icon, engine::Image*& fill) {
  // Under the coin counter, clear of the path's middle.
  GameObject& holder =
      scene::Node(*parts.hudCanvas, "UnlockHolder", {{0, 1}, {0, 1}, {30, -175}, {250, 270}});
  scene::AddImage(holder, "panel", palette::kPanel);
  scene::Label(holder.transform(), "UnlockCaption", "NEW WEAPON", {{0.5f, 1}, {0.5f, 1}, {0, -10}, {240, 50}},
               {.size = 34, .color = palette::kYellow});
  icon = &scene::Node(holder.transform(), "UnlockIcon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -18}, {180, 180}});
  engine::Image& dark = scene::AddImage(*icon, "", Color{0.08f, 0.1f, 0.16f, 0.85f});
  dark.preserveAspect = true;
  GameObject& filled = scene::FullNode(icon->transform(), "UnlockFill");
  fill = &scene::AddImage(filled, "", palette::kWhite);
  fill->preserveAspect = true;
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Vertical;
  fill->SetFillAmount(0);
  holder.SetActive(false);
  run.eol->unlockHolder = &holder;
}

void UnlockPresentation(GameSceneParts& parts, EndOfLevelParts& run, GameObject& icon, engine::Image& fill) {
  EOLManager& eol = *run.eol;
  engine::Transform& canvas = *parts.overlayCanvas;

  GameObject& shade = scene::FullNode(canvas, "UnlockShade");
  engine::Image& shadeImage = scene::AddImage(shade, "", Color{0.02f, 0.03f, 0.08f, 0}, /*raycast*/ true);
  shade.SetActive(false);
  eol.unlockOverlays = {&shadeImage};

  // Rays turning slowly behind the model, and a glow.
  GameObject& rays = scene::Node(canvas, "UnlockRays", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 160}, {1100, 1100}});
  for (int i = 0; i < 2; ++i) {
    GameObject& star = scene::FullNode(rays.transform(), "Ray");
    scene::AddImage(star, "star_plain", Color::FromHex(0xFFE27A, 0.22f));
    star.transform().SetLocalEulerAngles({0, 0, 36.0f * static_cast<float>(i)});
  }
  engine::DORotate(rays.transform(), {0, 0, -360}, 14, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1);
  rays.SetActive(false);
  GameObject& glow = scene::Node(canvas, "UnlockGlow", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 160}, {640, 640}});
  scene::AddImage(glow, "circle", Color::FromHex(0xFFF0A0, 0.45f));
  glow.SetActive(false);

  // The model, turning, drawn by the studio into the holder's picture.
  GameObject& holder =
      scene::Node(canvas, "WeaponModelHolder", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 160}, {700, 700}});
  auto& image = holder.AddComponent<engine::RawImage>();
  image.raycastTarget = false;
  GameObject& studio = engine::CreateGameObject("WeaponUnlockStudio");
  studio.transform().SetPosition(kStudioPosition);
  auto texture = std::make_shared<engine::RenderTexture>(kStudioPixels, kStudioPixels);
  GameObject& eye = engine::CreateGameObject("UnlockCamera", &studio.transform());
  eye.transform().SetLocalPosition({0, 0.6f, -3.4f});
  eye.transform().SetLocalEulerAngles({10, 0, 0});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.fieldOfView = 35;
  camera.nearClipPlane = 0.1f;
  camera.farClipPlane = 20;
  camera.backgroundColor = Color{0, 0, 0, 0};
  camera.cullingMask = 1u << kShopPreviewLayer;
  camera.targetTexture = texture;
  GameObject& turntable = engine::CreateGameObject("Turntable", &studio.transform());
  turntable.transform().SetLocalEulerAngles({-12, 0, 0});
  turntable.AddComponent<Spin>().degreesPerSecond = {0, 70, 0};
  auto model = [&turntable](int kind) {
    GameObject& go = BuildWeaponModel(static_cast<WeaponType>(std::min(kind, kWeaponTypeCount - 1)), 0,
                                      &turntable.transform(), kModelSize);
    go.SetActive(false);
    return &go;
  };
  auto& view = holder.AddComponent<UnlockStudio>();
  view.image = &image;
  view.studio = &studio;
  view.texture = texture;
  studio.SetActive(false);
  holder.SetActive(false);
  eol.weaponModelHolder = &holder;

  engine::Text& title =
      scene::Label(canvas, "WeaponUnlockedText", "", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {1000, 280}},
                   {.size = 110, .color = palette::kYellow, .outline = 0.32f});
  title.gameObject().SetActive(false);
  eol.weaponUnlockedText = &title;

  scene::ButtonParts rv =
      scene::MakeButton(canvas, "WeaponClaimRVButton", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -560}, {560, 170}},
                        palette::kGreen, "CLAIM", 84);
  rv.label->rectTransform().SetAnchoredPosition({50, 0});
  scene::AddImage(scene::Node(rv.root->transform(), "Play", {{0, 0.5f}, {0.5f, 0.5f}, {90, 0}, {100, 100}}),
                  "play", palette::kWhite);
  BindClick(rv.animator, eol, &EOLManager::WeaponClaimRVClicked);
  rv.root->SetActive(false);
  eol.weaponRvButton = &rv.root->transform();

  scene::ButtonParts claim =
      scene::MakeButton(canvas, "WeaponClaimButton", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -560}, {560, 170}},
                        palette::kGreen, "CLAIM", 84);
  BindClick(claim.animator, eol, &EOLManager::ClaimButtonClicked);
  claim.root->SetActive(false);
  eol.claimButton = &claim.root->transform();

  scene::ButtonParts decline =
      scene::MakeButton(canvas, "WeaponNoThanksButton", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -730}, {420, 110}},
                        Color{1, 1, 1, 0}, "No thanks", 54);
  decline.label->color = Color{1, 1, 1, 0.8f};
  BindClick(decline.animator, eol, &EOLManager::NoThanksClicked);
  decline.root->SetActive(false);
  eol.weaponNoThanksButton = decline.root;

  // Every step shares the widget's icon, fill, glow and rays; each has its own model.
  auto fillIn = [&](WeaponUnlockData& data, int kind) {
    data.icon = &icon;
    data.fillImage = &fill;
    data.glow = &glow;
    data.unlockVFX = &rays;
    data.model = model(kind);
  };
  fillIn(eol.level0_unlockDataPerLevel, kLevel0Kind);
  for (size_t i = 0; i < eol.unlockDataPerLevel.size(); ++i)
    fillIn(eol.unlockDataPerLevel[i], static_cast<int>(i) + kFirstStepKind);
  // Only the studio's camera draws its layer.
  studio.SetLayerRecursively(kShopPreviewLayer);
}

}  // namespace

void BuildRunPanels(GameSceneParts& parts, EndOfLevelParts& run) {
  GateLabels(parts, *run.eol);
  SwerveTutorial(parts, run);
  WeaponButtons(parts, run);
  GemCaption(parts, run);
  GameObject* icon = nullptr;
  engine::Image* fill = nullptr;
  UnlockHolder(parts, run, icon, fill);
  UnlockPresentation(parts, run, *icon, *fill);
}

}  // namespace pitmaw
