// The world of the end-of-level run: the start island with the runner and the cover it comes
// out under, the fixed path with its two gates, the finish island with its line, the gem and the
// hole the winner jumps into, the best-score wall, the sea and the sky around them, and the
// camera's poses. Also the hole phase's side of the transition: the dark the camera dives into
// and the point above the hole it dives to.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Camera.h"
#include "engine/render/HoleMask.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/hole/CameraController.h"
#include "game/hole/LevelData.h"
#include "game/hole/PlayerController.h"
#include "game/run/EOLManager.h"
#include "game/run/Multiplier.h"
#include "game/run/PlayerStickman.h"
#include "game/run/ProjectileEffects.h"
#include "game/run/RunLayers.h"
#include "game/run/RunPath.h"
#include "game/run/RunnerBuilder.h"
#include "game/run/WorldLabel.h"
#include "game/scene/Confetti.h"
#include "game/scene/EndOfLevelParts.h"
#include "game/scene/GameSceneParts.h"
#include "game/scene/SceneWidgets.h"

namespace pitmaw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
namespace p = engine::primitives;
namespace palette = scene::palette;

// The finish island: the line at its front edge, then (metres from it) the end of a winning walk,
// the gem, where the winner walks to and the hole it jumps into.
constexpr float kIslandLength = 30;
constexpr float kFinishLine = 0.6f;
constexpr float kWalkEnd = 3;
constexpr float kGemAt = 6.5f;
constexpr float kHoleTargetAt = 10;
constexpr float kHoleAt = 14;
constexpr float kHoleRadius = 2.6f;
// The best-score wall's parent: the wall (at best x 10 + 35 from it) then stands 1.5 m past the
// end of the best run's walk.
constexpr float kBestWallParent = -(EOLManager::kBestWallOffset + 0.5f);
// The camera: over the cover at the run's start, then behind and above the runner.
const Vector3 kCoverCameraHeight{0, 2.9f, 0};
const Vector3 kRunView{0, 8, -7};
const Vector3 kRunViewAngles{30, 0, 0};
constexpr float kCoverHeight = 2.05f;  // metres: just above the runner's head
constexpr float kCoverRadius = 3;
// The run's sky dome, around the camera.
constexpr float kSkyRadius = 300;  // metres, within the camera's far plane
const Color kSkyTop = Color::FromHex(0x2E86E6);
const Color kSkyHorizon{0.3254902f, 0.9411765f, 1, 1};
const Color kSea = Color::FromHex(0x2FA9DF);

engine::MaterialPtr Solid(std::string name, const Color& color, bool cutout = false) {
  auto m = std::make_shared<engine::Material>(std::move(name), color);
  m->stencilCutout = cutout;
  return m;
}

engine::MaterialPtr Flat(std::string name, const Color& color) {
  auto m = std::make_shared<engine::Material>(std::move(name), color);
  m->unlit = true;
  m->receiveFog = false;
  m->doubleSided = true;
  m->transparent = color.a < 1;
  return m;
}

GameObject& Point(engine::Transform& parent, std::string name, const Vector3& at) {
  GameObject& go = engine::CreateGameObject(std::move(name), &parent);
  go.transform().SetLocalPosition(at);
  return go;
}

// A dome of colour around the camera: the horizon in the fog's colour, deepening upwards. It
// follows the camera (never turns with it) while the camera is at the run, and is off elsewhere.
class RunSky final : public engine::Component {
 public:
  engine::MeshRenderer* dome = nullptr;
  float fromZ = 0;  // world z from which on the camera is at the run
  void LateUpdate() override {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !dome) return;
    const Vector3 eye = camera->transform().position();
    const bool atRun = eye.z > fromZ;
    if (dome->enabled() != atRun) dome->SetEnabled(atRun);
    if (atRun) transform().SetPosition(eye);
  }
};

engine::MeshPtr SkyDome() {
  auto mesh = std::make_shared<engine::Mesh>("RunSky");
  constexpr int kAround = 24, kUp = 10;
  for (int j = 0; j <= kUp; ++j) {
    // From just under the horizon to the top. While the finish hole is open the renderer keeps
    // what lies under a hole's floor for the hole's opening, so the part of the dome below the
    // floor is left out and the sea, in front of it, takes its place; the dome's lowest ring
    // closes the gap between the sea's far edge and the horizon.
    const float pitch = glm::radians(-3.0f + 93.0f * static_cast<float>(j) / kUp);
    const float height = std::clamp(std::sin(pitch), 0.0f, 1.0f);
    const Color c = Color::Lerp(kSkyHorizon, kSkyTop, std::pow(height, 0.6f));
    const uint32_t rgba = static_cast<uint32_t>(c.r * 255) | static_cast<uint32_t>(c.g * 255) << 8 |
                          static_cast<uint32_t>(c.b * 255) << 16 | 0xFF000000u;
    for (int i = 0; i <= kAround; ++i) {
      const float yaw = glm::radians(360.0f * static_cast<float>(i) / kAround);
      const Vector3 d(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw));
      mesh->vertices.push_back({d * kSkyRadius, -d, {0, 0}, rgba});
    }
  }
  for (int j = 0; j < kUp; ++j)
    for (int i = 0; i < kAround; ++i) {
      const auto a = static_cast<uint32_t>(j * (kAround + 1) + i), b = a + 1, c = a + kAround + 1, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
  mesh->Apply();
  return mesh;
}

void BuildBackdrop(engine::Transform& root) {
  GameObject& sky = engine::CreateGameObject("RunSky");
  auto m = Flat("RunSky", Color{1, 1, 1, 1});
  m->SetRenderQueue(engine::Material::kQueueBackground);
  auto& dome = sky.AddComponent<engine::MeshRenderer>(SkyDome(), m);
  auto& follow = sky.AddComponent<RunSky>();
  follow.dome = &dome;
  follow.fromZ = kRunOrigin.z - 200;
  // The sea around the islands, far and wide; the fog takes it at the horizon. It lies a hair
  // under the islands' tops, within what the renderer counts as resting on the floor, so that
  // the finish hole's clipping (everything further under the floor is seen only through an
  // opening) leaves it drawn.
  // The finish hole's opening shows its pit, not the sea.
  MeshPart(root, "Sea", p::Plane(1400, 1400, 4, 4), Solid("Sea", kSea, /*cutout*/ true), {0, -0.04f, 150});
}

// A tree of two parts.
void Tree(engine::Transform& parent, const Vector3& at, float size) {
  static const engine::MeshPtr trunk = p::Cylinder(0.18f, 1.2f, 8);
  static const engine::MeshPtr crown = p::Sphere(0.9f, 10, 7);
  static const engine::MaterialPtr bark = Solid("Bark", Color::FromHex(0x8A5A3B));
  static const engine::MaterialPtr leaves = Solid("Leaves", Color::FromHex(0x3FAE4F));
  GameObject& tree = Point(parent, "Tree", at);
  tree.transform().SetLocalScale(size);
  MeshPart(tree.transform(), "Trunk", trunk, bark, {0, 0.6f, 0});
  MeshPart(tree.transform(), "Crown", crown, leaves, {0, 1.75f, 0});
}

// An island floating on the sea: a top (its renderer returned) from local z `from` on, a body
// of earth and a rocky root under it. A `cutout` top lets a hole open in it.
engine::MeshRenderer& Island(engine::Transform& parent, std::string name, float from, float length,
                             float width, const engine::MaterialPtr& top, bool cutout) {
  static const engine::MaterialPtr earth = Solid("IslandEarth", Color::FromHex(0xB07A4F));
  static const engine::MaterialPtr earthCut = Solid("IslandEarthCut", Color::FromHex(0xB07A4F), true);
  static const engine::MaterialPtr rock = Solid("IslandRock", Color::FromHex(0x8C6A52));
  static const engine::MaterialPtr rockCut = Solid("IslandRockCut", Color::FromHex(0x8C6A52), true);
  GameObject& island = Point(parent, std::move(name), {0, 0, from});
  auto& box = island.AddComponent<engine::BoxCollider>();
  box.SetSize({width, 1, length});
  box.SetCenter({0, -0.5f, length / 2});
  GameObject& surface =
      MeshPart(island.transform(), "Top", p::Box({width, 0.3f, length}), top, {0, -0.15f, length / 2});
  MeshPart(island.transform(), "Body", p::Box({width + 0.6f, 2.6f, length + 0.6f}), cutout ? earthCut : earth,
           {0, -1.6f, length / 2});
  GameObject& root = MeshPart(island.transform(), "Root", p::Cone(0.5f, 1, 8), cutout ? rockCut : rock,
                              {0, -4.6f, length / 2});
  root.transform().SetLocalEulerAngles({180, 0, 0});
  root.transform().SetLocalScale({width * 0.9f, 4, length * 0.8f});
  return *surface.GetComponent<engine::MeshRenderer>();
}

// The line across the finish island: two rows of black and white squares.
void FinishLine(engine::Transform& island) {
  static const engine::MeshPtr square = p::Box({1, 0.04f, 0.5f});
  static const engine::MaterialPtr black = Solid("FinishBlack", Color::FromHex(0x222222));
  static const engine::MaterialPtr white = Solid("FinishWhite", Color::FromHex(0xF8F8F8));
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < static_cast<int>(kPathWidth); ++i)
      MeshPart(island, "FinishSquare", square, (i + row) % 2 ? black : white,
               {-kPathWidth / 2 + 0.5f + static_cast<float>(i), 0.02f,
                kFinishLine - 0.25f + 0.5f * static_cast<float>(row)});
}

// An arch over a line of the path: posts, a beam in `color` and a label above it.
void Arch(engine::Transform& parent, float z, const Color& color, std::string_view caption,
          GameSceneParts& parts) {
  static const engine::MeshPtr post = p::Cylinder(0.25f, 5, 10);
  static const engine::MeshPtr beam = p::Box({kPathWidth + 1.2f, 0.9f, 0.45f});
  GameObject& arch = Point(parent, "Arch", {0, 0, z});
  const auto material = Solid(std::string(caption) + "Arch", color);
  for (float side : {-1.0f, 1.0f})
    MeshPart(arch.transform(), "Post", post, material, {side * (kPathWidth / 2 + 0.4f), 2.5f, 0});
  MeshPart(arch.transform(), "Beam", beam, material, {0, 5, 0});
  engine::Text& label =
      scene::Label(*parts.worldUi, std::string(caption) + "Label", caption,
                   {{0, 0}, {0.5f, 0.5f}, {0, 0}, {600, 160}}, {.size = 120, .outline = 0.3f});
  auto& follow = label.gameObject().AddComponent<WorldLabel>();
  follow.target = &arch.transform();
  follow.worldOffset = {0, 5, 0};
  follow.worldHeight = 0.8f;
  follow.text = &label;
}

void BuildFinishIsland(GameSceneParts& parts, EndOfLevelParts& run) {
  EOLManager& eol = *run.eol;
  GameObject& island = Point(*run.root, "NextIsland", {0, 0, 20});
  eol._nextIsland = &island.transform();
  eol._nextIslandRenderer = &Island(island.transform(), "IslandFloor", 0, kIslandLength, kPathWidth + 6,
                                    Solid("NextLevelGround", Color::FromHex(0x8FD16A), true), true);
  FinishLine(island.transform());
  Arch(island.transform(), kFinishLine, palette::kRed, "FINISH", parts);

  GameObject& line = Point(island.transform(), "Finish", {0, 0, kFinishLine});
  line.SetTag(PlayerStickman::kFinishTag);
  line.SetLayer(kLayerRunTrigger);
  auto& trigger = line.AddComponent<engine::BoxCollider>();
  trigger.SetIsTrigger(true);
  trigger.SetSize({kPathWidth + 0.4f, 3, 0.6f});
  trigger.SetCenter({0, 1.5f, 0});
  eol._endPoint = &Point(island.transform(), "EndPoint", {0, 0, kWalkEnd}).transform();
  eol.holeTarget = &Point(island.transform(), "HoleTarget", {0, 0, kHoleTargetAt}).transform();
  eol.jumpTarget = &Point(island.transform(), "JumpTarget", {0, 0, kHoleAt}).transform();

  // The next level's hole, opened when the run begins.
  GameObject& hole = Point(island.transform(), "FinishHole", {0, 0, kHoleAt});
  auto& mask = hole.AddComponent<engine::HoleMask>();
  mask.radius = kHoleRadius;
  mask.SetPitColor(Color::FromHex(0x3A3F4A));
  MeshPart(hole.transform(), "Rim", p::Ring(kHoleRadius, kHoleRadius + 0.3f, 40),
           Flat("FinishRim", palette::kWhite), {0, 0.03f, 0});
  hole.SetActive(false);
  eol._nextIslandHole = &hole;

  // The gem: a spinning crystal over the path, caught on the way to the hole.
  GameObject& gem = Point(island.transform(), "Gem", {0, 1.1f, kGemAt});
  gem.SetTag(PlayerStickman::kDiamondTag);
  gem.SetLayer(kLayerRunTrigger);
  auto& touch = gem.AddComponent<engine::SphereCollider>();
  touch.SetIsTrigger(true);
  touch.SetRadius(0.9f);
  GameObject& crystal = Point(gem.transform(), "Crystal", {0, 0, 0});
  crystal.AddComponent<Spin>().degreesPerSecond = {0, 140, 0};
  const auto gemColor = Solid("Gem", Color::FromHex(0xB45CFF));
  MeshPart(crystal.transform(), "Crown", p::Cone(0.55f, 0.45f, 6), gemColor, {0, 0.22f, 0});
  GameObject& point =
      MeshPart(crystal.transform(), "Pavilion", p::Cone(0.55f, 0.8f, 6), gemColor, {0, -0.4f, 0});
  point.transform().SetLocalEulerAngles({180, 0, 0});
  eol.diamond = &gem;

  // Confetti on both sides of the line, shown when the runner reaches it.
  GameObject& confetti = Point(island.transform(), "FinishConfetti", {0, 0, kFinishLine + 2});
  for (float side : {-1.0f, 1.0f}) {
    GameObject& burst = Point(confetti.transform(), "Burst", {side * (kPathWidth / 2 + 0.5f), 0.5f, 0});
    burst.transform().SetLocalEulerAngles({0, 0, -side * 25});
    // Thrown up from the line's sides rather than falling in front of the lens.
    engine::ParticleSystem& ps = scene::AddConfetti(burst);
    ps.bursts = {{0, 90}, {0.35f, 60}};
    ps.startSpeed = {8.0f, 13.0f};
    ps.startSize = {0.25f, 0.4f};
    ps.gravityModifier = 0.6f;
    ps.drag = 0.9f;
    ps.shape = engine::ParticleSystem::Shape::Cone;
    ps.coneAngle = 20;
    ps.shapeRadius = 0.4f;
    ps.maxParticles = 160;
  }
  confetti.SetActive(false);
  eol._confetti = &confetti;

  for (const Vector3& at :
       {Vector3(-7, 0, 4), Vector3(7.2f, 0, 9), Vector3(-6.8f, 0, 20), Vector3(6.5f, 0, 25)})
    Tree(island.transform(), at, 1.3f);
}

void BuildStartIsland(EndOfLevelParts& run) {
  EOLManager& eol = *run.eol;
  engine::Transform& root = *run.root;
  static const engine::MaterialPtr lawn = Solid("StartLawn", Color::FromHex(0x5DB04A));
  Island(root, "StartIsland", kRunnerStart - 10, -(kRunnerStart - 10), kPathWidth + 6, lawn, false);
  // A round pad where the runner comes out.
  MeshPart(root, "StartPad", p::Cylinder(kCoverRadius, 0.06f, 32),
           Solid("StartPad", Color::FromHex(0xA9D77E)), {0, 0.03f, kRunnerStart});
  for (const Vector3& at :
       {Vector3(-7, 0, -30), Vector3(6.8f, 0, -26), Vector3(-6.6f, 0, -15), Vector3(7, 0, -6)})
    Tree(root, at, 1.2f);
  eol._startPoint = &Point(root, "StartPoint", {0, 0, 0}).transform();

  // The cover over the runner the camera looks down on as it comes out of the hole.
  auto coverMaterial = Flat("HoleCover", Color{0.02f, 0.02f, 0.03f, 1});
  coverMaterial->transparent = true;
  eol._holeCover =
      MeshPart(root, "HoleCover", p::Disc(kCoverRadius, 40), coverMaterial, {0, kCoverHeight, kRunnerStart})
          .GetComponent<engine::MeshRenderer>();

  GameObject& rig = Point(root, "CameraParent", {0, 0, kRunnerStart});
  eol._camParent = &rig.transform();
  eol._transitionOrigin = &Point(rig.transform(), "TransitionOrigin", kCoverCameraHeight).transform();
  GameObject& target = Point(rig.transform(), "TransitionTarget", kRunView);
  target.transform().SetLocalEulerAngles(kRunViewAngles);
  eol._transitionTarget = &target.transform();

  // The fixed path and its two gates.
  BuildPathFloor(root, 0, 20);
  for (float z : {kFirstGateZ, kFirstGateZ + 10}) eol.defaultMultipliers.push_back(&BuildGate(root, z));
  eol._pathParent = &root;
}

// The wall where the best losing run stopped: a red glass across the path with a flag over it.
void BuildBestScoreWall(GameSceneParts& parts, EndOfLevelParts& run) {
  GameObject& line = Point(*run.root, "BestScoreLine", {0, 0, kBestWallParent});
  GameObject& wall = Point(line.transform(), "BestScoreWall", {0, 0, 0});
  auto glass = Flat("BestWallGlass", Color::FromHex(0xFF4F5E, 0.35f));
  MeshPart(wall.transform(), "Glass", p::Box({kPathWidth, 2.6f, 0.06f}), glass, {0, 1.3f, 0});
  const auto red = Solid("BestWallFrame", palette::kRed);
  MeshPart(wall.transform(), "Top", p::Box({kPathWidth + 0.4f, 0.25f, 0.25f}), red, {0, 2.65f, 0});
  for (float side : {-1.0f, 1.0f})
    MeshPart(wall.transform(), "Post", p::Box({0.25f, 2.8f, 0.25f}), red,
             {side * (kPathWidth / 2 + 0.1f), 1.4f, 0});
  engine::Text& label =
      scene::Label(*parts.worldUi, "BestScoreLabel", "BEST", {{0, 0}, {0.5f, 0.5f}, {0, 0}, {500, 160}},
                   {.size = 120, .color = palette::kYellow, .outline = 0.3f});
  auto& follow = label.gameObject().AddComponent<WorldLabel>();
  follow.target = &wall.transform();
  follow.worldOffset = {0, 3.4f, 0};
  follow.worldHeight = 0.9f;
  follow.text = &label;
  follow.showWith = &wall;
  wall.SetActive(false);
  run.eol->bestScoreWall = &wall;
}

// The hole phase's side: the point above the opening the camera dives to, and the dark it
// dives into (a disc just under the floor, seen only through the opening).
void BuildDive(GameSceneParts& parts, EndOfLevelParts& run) {
  PlayerController* hole = parts.pc;
  if (!hole || !hole->visuals) return;
  // In the hole's visual units the opening's radius is kHoleMetresPerScale / 2 = 10; from 9 units
  // above it (0.45 of its width) the whole view is inside the opening.
  GameObject& point = Point(*hole->visuals, "CameraTransitionPoint", {0, 9, 0});
  hole->cameraTransitionPoint = &point.transform();
  GameObject& dark = MeshPart(*hole->visuals, "TransitionBg", p::Disc(10.5f, 40),
                              Flat("HoleDark", Color{0, 0, 0, 1}), {0, -0.4f, 0});
  dark.SetActive(false);
  run.eol->_transitionBg = &dark;
}

}  // namespace

void BuildRunWorld(GameSceneParts& parts, EndOfLevelParts& run) {
  if (std::abs(run.tuning.pathLength - kSectionLength) > 0.001f) {
    engine::LogWarning(
        "data/run/EOL.json: path.sectionLength is {} but a path section is {} m long; using {}",
        run.tuning.pathLength, kSectionLength, kSectionLength);
    run.tuning.pathLength = kSectionLength;
  }
  BuildBackdrop(*run.root);
  BuildStartIsland(run);
  BuildFinishIsland(parts, run);
  BuildBestScoreWall(parts, run);
  BuildDive(parts, run);

  GameObject& runnerObject = Point(*run.root, "Runner", {0, 0, kRunnerStart});
  run.runner = &BuildRunner(runnerObject, run.tuning);
  run.eol->_playerStickman = run.runner;
  run.runner->eolManager = run.eol;
  run.eol->_mainCam = parts.cam ? parts.cam->camera : engine::Camera::main();
}

}  // namespace pitmaw
