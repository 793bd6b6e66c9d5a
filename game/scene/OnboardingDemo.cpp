// The demonstration on the level 0 welcome card: a small stage far above the level where a
// model hole slides under a row of four weapons and swallows them one by one, seen by a camera
// of its own in a picture on the card, with the counter that the swallowed weapons raise. The
// stage exists only while the card is shown (its camera draws only then).
#include <array>

#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/HoleMask.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneObjects.h"
#include "game/hole/Tutorial.h"
#include "game/run/WeaponModels.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
namespace palette = scene::palette;

// The stage: far from the level and the shop studios, on a layer of its own.
constexpr int kTutorialLayer = 27;  // no other layer collides with it, and no other camera draws it
const Vector3 kStagePosition{0, 300, -150};
constexpr float kStageScale = 5;          // metres per stage unit: the hole slides 0.4 units, 2 m
constexpr float kHoleRadius = 0.05f;      // stage units
constexpr float kTriggerRadius = 0.025f;  // stage units: a weapon drops once the hole is nearly under it
constexpr float kWeaponSize = 0.075f;     // stage units, the largest side of a weapon
constexpr float kWeaponSpacing = 0.1f;    // stage units between two weapons of the row
constexpr int kPicturePixelsX = 720;
constexpr int kPicturePixelsY = 400;
const Color kStageBackground = Color::FromHex(0x8ED3F5);
const Color kStageGround = Color::FromHex(0x9BDB76);
const Color kPit = Color::FromHex(0x2A3550);
const std::array<WeaponType, 4> kRow{WeaponType::Bullet, WeaponType::Grenade, WeaponType::Shuriken,
                                     WeaponType::Nuke};

engine::Transform* FindChild(engine::Transform& parent, std::string_view name) {
  for (engine::Transform* child : parent.children())
    if (child->gameObject().name() == name) return child;
  return nullptr;
}

// Shows the stage while the picture is on screen and gives the picture a live texture then; the
// texture is let go when the card goes.
class TutorialPicture final : public engine::Component {
 public:
  GameObject* stage = nullptr;
  engine::Camera* camera = nullptr;
  engine::RawImage* image = nullptr;

  void OnEnable() override {
    if (!camera || !image) return;
    camera->targetTexture = std::make_shared<engine::RenderTexture>(kPicturePixelsX, kPicturePixelsY);
    if (stage) stage->SetActive(true);
  }
  void OnDisable() override {
    if (stage) stage->SetActive(false);
    if (image) image->texture = 0;
    if (camera) camera->targetTexture.reset();
  }
  void LateUpdate() override {
    if (image && camera && camera->targetTexture) image->texture = camera->targetTexture->texture();
  }
};

// The stage with the hole, the row of weapons, the floor and the camera; the demonstration
// component on its root.
Tutorial& BuildStage(engine::Camera*& camera) {
  GameObject& stage = engine::CreateGameObject("TutorialStage");
  stage.transform().SetPosition(kStagePosition);
  stage.transform().SetLocalScale(kStageScale);

  auto ground = std::make_shared<engine::Material>("TutorialGround", kStageGround);
  ground->stencilCutout = true;  // the model hole opens it
  GameObject& floor = engine::CreateGameObject("Ground", &stage.transform());
  floor.transform().SetLocalPosition({-0.2f, 0, -0.05f});
  floor.AddComponent<engine::MeshRenderer>(engine::primitives::Plane(1.6f, 0.9f), ground);

  GameObject& hole = engine::CreateGameObject("Hole", &stage.transform());
  auto& mask = hole.AddComponent<engine::HoleMask>();
  mask.radius = kHoleRadius;
  mask.pitDepth = 2.5f;
  mask.SetPitColor(kPit);
  auto rim = std::make_shared<engine::Material>("TutorialHoleRim", Color{0.92f, 0.92f, 0.95f, 1});
  rim->unlit = true;
  GameObject& ring = engine::CreateGameObject("Rim", &hole.transform());
  ring.transform().SetLocalPosition({0, 0.001f, 0});
  ring.AddComponent<engine::MeshRenderer>(engine::primitives::Ring(kHoleRadius, kHoleRadius * 1.1f, 48), rim);
  auto& trigger = hole.AddComponent<engine::SphereCollider>();
  trigger.SetRadius(kTriggerRadius);
  trigger.SetIsTrigger(true);

  auto& tutorial = stage.AddComponent<Tutorial>();
  tutorial.hole = &hole.transform();
  hole.AddComponent<TutorialTrigger>().tutorial = &tutorial;
  for (size_t i = 0; i < kRow.size(); ++i) {
    GameObject& weapon = engine::CreateGameObject("TutorialWeapon", &stage.transform());
    weapon.SetTag(Tutorial::kCollectibleTag);
    weapon.transform().SetLocalPosition({-kWeaponSpacing * static_cast<float>(i + 1), 0, 0});
    GameObject& model = BuildWeaponModel(kRow[i], 0, &weapon.transform(), kWeaponSize);
    model.transform().SetLocalPosition({0, kWeaponSize / 2, 0});
    auto& box = weapon.AddComponent<engine::BoxCollider>();
    box.SetSize(Vector3(kWeaponSize));
    box.SetCenter({0, kWeaponSize / 2, 0});
    auto& body = weapon.AddComponent<engine::Rigidbody>();
    body.SetMass(1);
    body.SetIsKinematic(true);
    tutorial.weapons.push_back(&body);
  }

  // From in front and above, the whole row in view.
  GameObject& eye = engine::CreateGameObject("TutorialCamera", &stage.transform());
  // From the far side, so the hole slides from left to right across the picture.
  eye.transform().SetLocalPosition({-0.22f, 0.24f, 0.37f});
  eye.transform().SetLocalEulerAngles({30, 180, 0});
  camera = &eye.AddComponent<engine::Camera>();
  camera->fieldOfView = 36;
  camera->nearClipPlane = 0.2f;
  camera->farClipPlane = 30;
  camera->backgroundColor = kStageBackground;
  camera->cullingMask = 1u << kTutorialLayer;

  stage.SetLayerRecursively(kTutorialLayer);
  stage.SetActive(false);
  return tutorial;
}

}  // namespace

void BuildTutorialDemo(GameSceneParts& parts) {
  engine::CanvasGroup* first = parts.views.home._firstTutorialCanvas;
  engine::Transform* card = first ? FindChild(first->transform(), "Card") : nullptr;
  if (!card) return;
  for (engine::Camera* camera : engine::Camera::All())
    if (!camera->targetTexture) camera->cullingMask &= ~(1u << kTutorialLayer);

  engine::Camera* camera = nullptr;
  Tutorial& tutorial = BuildStage(camera);

  GameObject& frame = scene::Node(*card, "TutorialPicture", {{0.5f, 1}, {0.5f, 1}, {0, -430}, {836, 476}});
  scene::AddImage(frame, "panel", palette::kInk);
  GameObject& pictureObject = scene::Node(frame.transform(), "TutorialPictureImage",
                                          {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {810, 450}});
  auto& picture = pictureObject.AddComponent<engine::RawImage>();
  picture.raycastTarget = false;
  auto& link = pictureObject.AddComponent<TutorialPicture>();
  link.stage = &tutorial.gameObject();
  link.camera = camera;
  link.image = &picture;

  // The "+1" that floats up over the hole's path; the demonstration copies it.
  engine::Text& score = scene::Label(frame.transform(), "TutorialTextVFX", "+1",
                                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {300, 120}},
                                     {.size = 100, .color = palette::kYellow, .outline = 0.3f});
  score.gameObject().SetActive(false);
  tutorial.textVFX = &score;
  tutorial.stageCamera = camera;
  tutorial.picture = frame.rectTransform();

  // The counter under the picture: a bar and its value.
  GameObject& bar = scene::Node(*card, "TutorialProgressBar", {{0.5f, 1}, {0.5f, 1}, {-40, -940}, {640, 64}});
  scene::AddImage(bar, "button", palette::kInk);
  GameObject& fillArea = scene::FullNode(bar.transform(), "FillArea");
  fillArea.rectTransform()->SetSizeDelta({-14, -14});
  GameObject& fill = scene::FullNode(fillArea.transform(), "Fill");
  scene::AddImage(fill, "button", palette::kOrange);
  auto& slider = bar.AddComponent<engine::Slider>();
  slider.interactable = false;
  slider.fillRect = fill.rectTransform();
  slider.maxValue = static_cast<float>(kRow.size() - 1 + Tutorial::kLastWeaponScore);
  tutorial.progressBar = &slider;
  GameObject& value =
      scene::Node(*card, "TutorialProgressValue", {{0.5f, 1}, {0.5f, 1}, {350, -940}, {120, 90}});
  scene::AddImage(scene::Node(value.transform(), "Icon", {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64}}),
                  "Bullet", palette::kWhite);
  tutorial.progressBarText = &scene::Label(value.transform(), "Value", "0",
                                           {{0.5f, 0.5f}, {0.5f, 0.5f}, {40, 0}, {90, 90}}, {.size = 64});
}

}  // namespace pitmaw
