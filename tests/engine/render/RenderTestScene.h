#pragma once
// The render test scene, shared by the render tests and bench/render: a floor with a hole, a
// camera looking down at it as the game's does, a light, `objectCount` low-poly objects on the
// floor (a few meshes and materials, so batches stay few), some falling into the hole, a burst
// of confetti and a trail. Markers below the floor check the opening: a red ball inside the
// opening must show, a blue box under the floor elsewhere must not.
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/HoleMask.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneManager.h"

namespace pitmaw::testing {

class RenderTestScene {
 public:
  static constexpr float kHoleRadius = 1.6f;
  static inline const engine::Vector3 kHole{0, 0, 1};
  static inline const engine::Vector3 kRedBall{0, -0.9f, 1};     // inside the opening, below the floor
  static inline const engine::Vector3 kHiddenBox{4, -0.8f, -1};  // under the floor, away from the hole

  explicit RenderTestScene(int objectCount, int fallingCount = 12) {
    using namespace engine;
    ResetRenderSettings();
    RenderSettings::Get().fog = true;
    RenderSettings::Get().fogColor = Color::FromHex(0x9FD7F0);
    RenderSettings::Get().fogStartDistance = 18;
    RenderSettings::Get().fogEndDistance = 45;

    GameObject& cam = CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 16, -10});
    cam.transform().SetEulerAngles({55, 0, 0});
    camera = &cam.AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->backgroundColor = Color::FromHex(0x9FD7F0);

    GameObject& sun = CreateGameObject("Light");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().intensity = 1.0f;

    floorMaterial = std::make_shared<Material>("Ground", Color::FromHex(0xE8D6B0));
    floorMaterial->stencilCutout = true;
    GameObject& floor = CreateGameObject("Ground");
    floor.AddComponent<MeshRenderer>(primitives::Plane(24, 40, 4, 4), floorMaterial);
    floor.transform().SetPosition({0, 0, 6});

    GameObject& hole = CreateGameObject("Hole");
    hole.transform().SetPosition(kHole);
    hole.AddComponent<HoleMask>().radius = kHoleRadius;
    auto rim = std::make_shared<Material>("Rim", Color::FromHex(0x2B2B3A));
    GameObject& rimObject = CreateGameObject("Rim", &hole.transform());
    rimObject.AddComponent<MeshRenderer>(primitives::Ring(kHoleRadius, kHoleRadius + 0.12f, 48), rim);
    rimObject.transform().SetLocalPosition({0, 0.01f, 0});

    // A few shapes and colours, as a level has: batches grow with these, not with the count.
    Model tree;
    tree.Add(primitives::Cylinder(0.12f, 0.6f, 8), {0, 0.3f, 0}, Quaternion(1, 0, 0, 0), Vector3(1),
             Color::FromHex(0x8B5A2B));
    tree.Add(primitives::Cone(0.45f, 0.9f, 8), {0, 1.0f, 0}, Quaternion(1, 0, 0, 0), Vector3(1),
             Color::FromHex(0x3FA34D));
    meshes = {primitives::Box(Vector3(0.6f)), primitives::Sphere(0.35f, 12, 8),
              primitives::Capsule(0.2f, 0.8f, 10, 6), tree.Bake("Tree")};
    materials = {std::make_shared<Material>("Red", Color::FromHex(0xE0524A)),
                 std::make_shared<Material>("Blue", Color::FromHex(0x4A86E0)),
                 std::make_shared<Material>("Yellow", Color::FromHex(0xF2C94C)),
                 std::make_shared<Material>("White", Color::FromHex(0xFFFFFF))};
    uint32_t rng = 12345;
    auto next = [&rng] {
      rng = rng * 1664525u + 1013904223u;
      return static_cast<float>(rng >> 8) / 16777216.0f;
    };
    for (int i = 0; i < objectCount; ++i) {
      Vector3 p;
      do {  // on the floor in view, clear of the opening and of the probe points of the test
        p = {next() * 20 - 10, 0, next() * 22 - 7};
      } while (glm::length(Vector2(p.x - kHole.x, p.z - kHole.z)) < kHoleRadius + 2.2f ||
               glm::length(Vector2(p.x - 3.4f, p.z - kHole.z)) < 1.0f);
      const auto kind = static_cast<size_t>(i) % meshes.size();
      GameObject& o = CreateGameObject("Object");
      o.AddComponent<MeshRenderer>(meshes[kind],
                                   kind == 3 ? materials[3] : materials[static_cast<size_t>(i / 4) % 3]);
      p.y = kind == 3 ? 0 : 0.35f;
      o.transform().SetPosition(p);
      o.transform().SetEulerAngles({0, next() * 360, 0});
    }
    for (int i = 0; i < fallingCount; ++i) {
      GameObject& o = CreateGameObject("Falling");
      o.AddComponent<MeshRenderer>(meshes[static_cast<size_t>(i) % 3], materials[static_cast<size_t>(i) % 3]);
      const float a = static_cast<float>(i) * 2.4f;
      o.transform().SetPosition(
          kHole + Vector3(std::cos(a) * 0.9f, -0.2f - 0.25f * static_cast<float>(i % 8), std::sin(a) * 0.9f));
      o.transform().SetLocalScale(0.7f);
      falling.push_back(&o.transform());
    }

    auto red = std::make_shared<Material>("Marker red", Color{1, 0, 0, 1});
    red->unlit = true;
    red->receiveFog = false;
    GameObject& ball = CreateGameObject("Red ball");
    ball.AddComponent<MeshRenderer>(primitives::Sphere(0.4f, 12, 8), red);
    ball.transform().SetPosition(kRedBall);
    auto blue = std::make_shared<Material>("Marker blue", Color{0, 0, 1, 1});
    blue->unlit = true;
    GameObject& box = CreateGameObject("Hidden box");
    box.AddComponent<MeshRenderer>(primitives::Box(Vector3(1.2f)), blue);
    box.transform().SetPosition(kHiddenBox);

    GameObject& fx = CreateGameObject("Confetti");
    fx.transform().SetPosition({-4, 1.5f, 8});
    confetti = &fx.AddComponent<ParticleSystem>();
    confetti->look = ParticleSystem::Look::Confetti;
    confetti->shape = ParticleSystem::Shape::Hemisphere;
    confetti->gravityModifier = 0.3f;
    confetti->startSize = {0.25f, 0.35f};
    confetti->angularVelocity = {-180, 180};
    confetti->palette = {Color::FromHex(0xFF4F6D), Color::FromHex(0x4FC3FF), Color::FromHex(0xFFD84F),
                         Color::FromHex(0x7CFF4F)};
    confetti->bursts = {{0, 120}};
    confetti->startLifetime = {3, 4};

    GameObject& trailObject = CreateGameObject("Trail");
    trailObject.transform().SetPosition({5, 1, 10});
    trail = &trailObject.AddComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->startWidth = 0.4f;
    trail->colorGradient = Gradient::Between(Color::FromHex(0xFFFFFF), Color::FromHex(0xFF8800, 0));
    trailTransform = &trailObject.transform();
  }

  // Moves the falling objects deeper and the trail along a circle; `t` in seconds.
  void Animate(float t) {
    for (size_t i = 0; i < falling.size(); ++i) {
      engine::Vector3 p = falling[i]->position();
      p.y = -0.2f - std::fmod(0.25f * static_cast<float>(i % 8) + t * 0.8f, 2.5f);
      falling[i]->SetPosition(p);
    }
    trailTransform->SetPosition({5 + 2 * std::cos(t * 3), 1, 10 + 2 * std::sin(t * 3)});
  }

  engine::Camera* camera = nullptr;
  engine::MaterialPtr floorMaterial;
  std::vector<engine::MeshPtr> meshes;
  std::vector<engine::MaterialPtr> materials;
  std::vector<engine::Transform*> falling;
  engine::ParticleSystem* confetti = nullptr;
  engine::TrailRenderer* trail = nullptr;
  engine::Transform* trailTransform = nullptr;
};

}  // namespace pitmaw::testing
