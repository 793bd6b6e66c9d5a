// The level world of the game scene: the floors (the level's, level 0's and the end phase's),
// a low kerb around them, the hole, the camera rig that follows it, the light, the fog and the
// level manager that spawns the pattern.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "game/hole/CameraController.h"
#include "game/hole/CameraFollow.h"
#include "game/hole/HoleFloor.h"
#include "game/hole/LevelManager.h"
#include "game/hole/PlayerController.h"
#include "game/hole/Templates.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::Vector3;

// The camera looks down on the hole from behind, aimed a little ahead of it so more of what is
// in front shows on the portrait screen and the hole sits just above the middle, clear of the
// finger steering below it.
const Vector3 kCameraLocalPosition{0, 16.0f, -8.0f};
const Vector3 kCameraAngles{65, 0, 0};
constexpr float kFieldOfView = 60;

constexpr float kKerbWidth = 0.5f;  // metres
const Color kLevel0Ground = Color::FromHex(0x9BDB76);
const Color kKerb = Color::FromHex(0xF4EBDD);
const Color kSurround = Color::FromHex(0x5DAE58);

// Kerbs along the floor's edges and a wide lawn beyond them, so the floor reads as a diorama
// and the view never shows the sky below the horizon.
void BuildSurroundings(engine::Transform& parent) {
  auto kerb = std::make_shared<engine::Material>("Kerb", kKerb);
  const float w = kFloorWidth, l = kFloorLength, t = kKerbWidth, h = 0.35f;
  const struct {
    Vector3 position, size;
  } sides[] = {{{-(w + t) / 2, h / 2, 0}, {t, h, l + 2 * t}},
               {{(w + t) / 2, h / 2, 0}, {t, h, l + 2 * t}},
               {{0, h / 2, -(l + t) / 2}, {w, h, t}},
               {{0, h / 2, (l + t) / 2}, {w, h, t}}};
  for (const auto& side : sides) {
    engine::GameObject& go = engine::CreateGameObject("Kerb", &parent);
    go.AddComponent<engine::MeshRenderer>(engine::primitives::Box(side.size), kerb);
    go.transform().SetLocalPosition(side.position);
  }
  // The lawn lies only around the floor (four slabs), so it never covers the pit under the
  // hole's opening. The slabs are thin enough to stay above the holes' clipping line: nothing of
  // them is below the floor, and the renderer draws them with its plain shader, whose hidden
  // fragments are rejected early (they cover most of the screen's edges).
  auto lawn = std::make_shared<engine::Material>("Lawn", kSurround);
  const float far = 120, thick = 0.04f;
  const struct {
    Vector3 position, size;
  } slabs[] = {{{-(w / 2 + t + far / 2), -thick / 2, 0}, {far, thick, l + 2 * far}},
               {{(w / 2 + t + far / 2), -thick / 2, 0}, {far, thick, l + 2 * far}},
               {{0, -thick / 2, -(l / 2 + t + far / 2)}, {w + 2 * t, thick, far}},
               {{0, -thick / 2, (l / 2 + t + far / 2)}, {w + 2 * t, thick, far}}};
  for (const auto& slab : slabs) {
    engine::GameObject& go = engine::CreateGameObject("Lawn", &parent);
    go.AddComponent<engine::MeshRenderer>(engine::primitives::Box(slab.size), lawn);
    go.transform().SetLocalPosition(slab.position);
  }
}

}  // namespace

void BuildLevelWorld(GameSceneParts& parts) {
  SetupHoleLayers();
  GroundsView& grounds = parts.views.grounds;

  engine::RenderSettings& look = engine::RenderSettings::Get();
  look = engine::RenderSettings{};
  look.fog = true;
  look.fogColor = scene::palette::kSky;
  look.fogStartDistance = 30;
  look.fogEndDistance = 75;
  look.ambientLight = Color{0.46f, 0.48f, 0.55f, 1};

  engine::GameObject& sun = engine::CreateGameObject("Directional Light");
  sun.transform().SetEulerAngles({55, -35, 0});
  sun.AddComponent<engine::Light>().intensity = 0.95f;

  // Floors: only one is shown at a time, and each is a full floor the level objects stand on.
  engine::GameObject& world = engine::CreateGameObject("Level");
  const auto& colors = parts.tuning.levelManager.groundMaterials;
  const Color groundColor = colors.empty() ? Color::FromHex(0x8FD16A) : colors.front();
  grounds.levelGround = &BuildLevelFloor(&world.transform(), groundColor);
  grounds.levelGround->SetName("LevelGround");
  grounds.level0Ground = &BuildLevelFloor(&world.transform(), kLevel0Ground);
  grounds.level0Ground->SetName("Level0Ground");
  grounds.level0Ground->SetActive(false);
  grounds.fightGround = &BuildLevelFloor(&world.transform(), groundColor);
  grounds.fightGround->SetName("FightGround");
  grounds.fightGround->SetActive(false);
  BuildSurroundings(world.transform());

  // The hole, where every pattern leaves room for it.
  engine::GameObject* hole =
      engine::Instantiate(kHoleTemplate, kHoleStartPosition, engine::Quaternion(1, 0, 0, 0));
  if (hole) {
    parts.pc = hole->GetComponent<PlayerController>();
    parts.managers.pc = parts.pc;
  }

  // The level manager spawns the pattern under itself, at the pattern's own position.
  engine::GameObject& levelObject = engine::CreateGameObject("LevelManager");
  parts.levelManager = &levelObject.AddComponent<LevelManager>();
  parts.levelManager->Configure(parts.tuning.levelManager);
  parts.managers.levelManager = parts.levelManager;
  parts.levelManager->levelGround = grounds.levelGround;
  parts.levelManager->fightGround = grounds.fightGround;

  // Camera rig: the rig follows the hole, the camera sits on it and backs away along the line
  // from the rig as the hole grows.
  engine::GameObject& rig = engine::CreateGameObject("CameraRig");
  rig.transform().SetPosition(kHoleStartPosition);
  auto& follow = rig.AddComponent<CameraFollow>();
  follow.Target = hole ? &hole->transform() : nullptr;
  follow.camTransform = &rig.transform();
  follow.SmoothTime = 0.2f;

  engine::GameObject& cameraObject = engine::CreateGameObject("Main Camera", &rig.transform());
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetLocalPosition(kCameraLocalPosition);
  cameraObject.transform().SetLocalEulerAngles(kCameraAngles);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = kFieldOfView;
  // A phone taller than the 9:16 reference sees the level's whole width, and more of it ahead
  // and behind, through a taller view; the hole phase, the run and the fight all draw with it.
  camera.fitWidthAspect = 1080.0f / 1920.0f;
  camera.nearClipPlane = 0.5f;
  camera.farClipPlane = 200;
  camera.backgroundColor = scene::palette::kSky;
  parts.cam = &cameraObject.AddComponent<CameraController>();
  parts.cam->camera = &camera;
  parts.cam->zoomOutMag = 2.0f;
  parts.cam->boostedZoomOutMag = 3.0f;
  parts.cam->zoomOutButtonMag = 5.0f;
  // The view may show the kerb, the level's border, but nothing beyond it.
  parts.cam->boundsMin = {-kFloorWidth / 2 - kKerbWidth, -kFloorLength / 2 - kKerbWidth};
  parts.cam->boundsMax = {kFloorWidth / 2 + kKerbWidth, kFloorLength / 2 + kKerbWidth};
  parts.managers.cam = parts.cam;
}

}  // namespace pitmaw
