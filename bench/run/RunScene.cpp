/*
 * Sets up the end-of-level scene and drives the load put on it. The free functions each build one
 * piece: the stage, a crowd, one throw, the templates. RunFrame joins them: its constructor lays
 * the stage and starts the runner, PrepareWave puts a crowd ahead of it, and Tick refills the
 * throws and sweeps a box over the crowd, killing whom it touches. Tick records the break effects
 * in _effects, and PrepareWave waits for that list to empty before it places the next crowd. The
 * templates must be registered before a RunFrame is built, and Tick belongs before the engine's
 * frame.
 */
#include "bench/run/RunScene.h"

#include <cmath>
#include <memory>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Animator.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "game/hole/Templates.h"
#include "game/run/EOLTuning.h"
#include "game/run/EnemyGroups.h"
#include "game/run/EnemyStickman.h"
#include "game/run/PlayerStickman.h"
#include "game/run/Projectiles.h"
#include "game/run/RunLayers.h"
#include "game/run/RunTemplates.h"
#include "game/run/RunnerBuilder.h"
#include "game/run/ShatterEffect.h"
#include "game/run/Stickman.h"
#include "game/run/StickmanClips.h"
#include "game/run/Weapon.h"

namespace pitmaw::bench {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

void Aim(engine::Camera& camera, const Vector3& target) { camera.transform().LookAt(target); }

RunStage BuildRunStage(const Vector3& cameraPosition, const Vector3& lookAt, float fieldOfView) {
  // The run's sky: the colour the transition gives the camera and the fog.
  const Color sky{0.3254902f, 0.9411765f, 1, 1};
  engine::ResetRenderSettings();
  auto& settings = engine::RenderSettings::Get();
  settings.fog = true;
  settings.fogColor = sky;
  settings.fogStartDistance = 60;
  settings.fogEndDistance = 100;

  RunStage stage;
  GameObject& cam = engine::CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition(cameraPosition);
  stage.camera = &cam.AddComponent<engine::Camera>();
  stage.camera->fieldOfView = fieldOfView;
  stage.camera->farClipPlane = 500;
  stage.camera->backgroundColor = sky;
  Aim(*stage.camera, lookAt);

  GameObject& sun = engine::CreateGameObject("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<engine::Light>();

  // Long enough for the runner's walk over a whole benchmark (10 m/s).
  constexpr float kLength = 3000, kMiddle = kLength / 2 - 50;
  GameObject& floor = engine::CreateGameObject("Path");
  auto& box = floor.AddComponent<engine::BoxCollider>();
  box.SetSize({12, 1, kLength});
  // The floor object stays at the origin and the offset sits in the box's centre. With kMiddle =
  // 1450 the path runs from z = -50 to z = 2950, which leaves the runner's target of 2800 on it.
  box.SetCenter({0, -0.5f, kMiddle});
  GameObject& top = engine::CreateGameObject("PathTop", &floor.transform());
  top.transform().SetPosition({0, 0, kMiddle});
  top.AddComponent<engine::MeshRenderer>(
      engine::primitives::Plane(12, kLength, 1, 150),
      std::make_shared<engine::Material>("Path", Color::FromHex(0xF2E6C9)));
  for (float side : {-1.0f, 1.0f}) {
    GameObject& edge = engine::CreateGameObject("PathEdge", &floor.transform());
    edge.transform().SetPosition({side * 6.2f, -0.3f, kMiddle});
    edge.AddComponent<engine::MeshRenderer>(
        engine::primitives::Box({0.4f, 0.8f, kLength}),
        std::make_shared<engine::Material>("Edge", Color::FromHex(0xE0A458)));
  }
  stage.floor = &floor;
  return stage;
}

std::vector<GameObject*> PlaceEnemyCrowd(int count, float startZ) {
  const std::vector<std::string> groups = [] {
    std::vector<std::string> names;
    for (const EnemyGroupData& g : LoadEnemyGroups())
      names.push_back(std::string(kEnemyGroupPrefix) + g.name);
    return names;
  }();
  std::vector<GameObject*> roots;
  int placed = 0;
  // placed counts enemies while i counts groups, and a group goes in whole, so the crowd can end
  // up larger than count. The empty test also keeps the modulo below from dividing by zero.
  for (size_t i = 0; placed < count && !groups.empty(); ++i) {
    const std::string& name = groups[i % groups.size()];
    // Group 4, for example, gets x = 0 and z = startZ + 6: middle column, second row.
    const float x = (static_cast<float>(i % 3) - 1.0f) * 3.6f;
    const float z = startZ + 6.0f * static_cast<float>(i / 3);
    GameObject* g = engine::Instantiate(name, Vector3(x, 0, z), engine::Quaternion(1, 0, 0, 0));
    if (!g) break;
    for (const auto& e : g->GetComponent<EnemyGroup>()->enemies) placed += e->isImmune ? 0 : 1;
    roots.push_back(g);
  }
  return roots;
}

GameObject* ThrowProjectile(WeaponType type, const Vector3& from, const Vector3& to, float seconds) {
  GameObject* p = engine::ObjectPool::Get().Spawn(WeaponPoolTemplateName(type), from);
  if (!p) return nullptr;
  p->transform().SetParent(nullptr, true);
  const bool explosive = WeaponKind(type).explosive;
  engine::Transform& t = p->transform();
  // A pooled explosive comes back as its last landing left it, child 0 hidden and child 1 shown,
  // so both are set again before each flight.
  if (explosive && t.childCount() > 1) {
    t.GetChild(0)->gameObject().SetActive(true);
    t.GetChild(1)->gameObject().SetActive(false);
  }
  // Facing where it goes, so a bullet flies nose first.
  t.LookAt(Vector3(to.x, from.y, to.z));
  // The callback runs after `seconds`, and the despawn below comes at least 0.1 s later, so p is
  // still this throw's object when the children are swapped.
  engine::DOJump(t, to, 5, 1, seconds).SetEase(engine::Ease::Linear).OnComplete([p, explosive] {
    engine::Transform& tr = p->transform();
    if (explosive && tr.childCount() > 1) {
      tr.GetChild(0)->gameObject().SetActive(false);
      tr.GetChild(1)->gameObject().SetActive(true);
    }
  });
  // The runner's delays for its 0.4 s throws: 0.5 s, or 1 s to let the blast play.
  engine::ObjectPool::Get().Despawn(*p, seconds + (explosive ? 0.6f : 0.1f));
  return p;
}

void RegisterGameTemplates() {
  if (!engine::Prefabs::Has(kHoleTemplate)) RegisterTemplates();
  RegisterRunTemplates();
}

// ---- the run frame ----

RunFrame::RunFrame() {
  _stage = BuildRunStage({0, 13, -20}, {0, 0, 22}, 60);
  GameObject& runner = engine::CreateGameObject("Runner");
  _runner = &BuildRunner(runner, EOLTuning{});
  // The camera rides with the runner, as in the run.
  _stage.camera->transform().SetParent(&runner.transform(), true);
  // The hole's catch: weapons of every kind, on objects of their own that draw nothing.
  std::vector<Weapon*> caught;
  caught.reserve(static_cast<size_t>(kRunnerWeaponsPerKind * kWeaponTypeCount));
  GameObject& store = engine::CreateGameObject("CaughtWeapons");
  for (int k = 0; k < kWeaponTypeCount; ++k)
    for (int i = 0; i < kRunnerWeaponsPerKind; ++i) {
      GameObject& go = engine::CreateGameObject("Caught", &store.transform());
      Weapon& w = go.AddComponent<Weapon>();
      w.level = k + 1;
      caught.push_back(&w);
    }
  _runner->FetchAllWeapons(caught);
  _runner->finalTarget = 2800;
  _runner->fireRate = kRunnerFireRate;
  _runner->StartMovement();
  // An even share of the 300 for each kind, rounded down, plus 16. Explosive throws stay out 1 s
  // against 0.5 s, so their kinds come to hold more than an even share.
  PrewarmProjectiles(RunFrame::kProjectiles / kWeaponTypeCount + 16);
  _inFlight.reserve(kProjectiles * 2);
  // Resized and not just reserved, because the overlap query writes straight into data() and is
  // told size() as its limit.
  _hits.resize(512);
  _effects.reserve(kEnemies * 2);
}

int RunFrame::shattering() const {
  int n = 0;
  for (const auto& e : _effects) n += e ? 1 : 0;
  return n;
}

int RunFrame::enemiesStanding() const {
  int n = 0;
  for (const auto& g : _groups)
    if (const GameObject* go = g.Get())
      if (const auto* group = go->GetComponent<EnemyGroup>())
        for (const auto& e : group->enemies)
          if (const EnemyStickman* enemy = e.Get(); enemy && !enemy->shattered() && !enemy->isImmune) ++n;
  return n;
}

bool RunFrame::PrepareWave() {
  std::erase_if(_effects, [](const engine::Ref<ShatterEffect>& e) { return !e; });
  if (enemiesStanding() > 0 || !_effects.empty()) return false;
  for (const auto& g : _groups)
    if (GameObject* go = g.Get()) engine::Destroy(*go);
  _groups.clear();
  const float at = _runner->transform().position().z;
  for (GameObject* g : PlaceEnemyCrowd(kEnemies, at + 30)) _groups.emplace_back(g);
  // This is 4 m short of the first row at +30. At 1/60 s a step is 2.67 m, so the second Tick's
  // box, from about 28.2 to 31.8 past `at`, is the first to cover that row.
  _front = at + 26;
  return true;
}

void RunFrame::Tick(float dt) {
  const double now = engine::Time::time();
  std::erase_if(_inFlight, [now](double due) { return due <= now; });
  const float z = _runner->transform().position().z;
  // The first Tick throws all 300; later ones replace only those that have come due. The break
  // matters: a failed throw adds nothing to _inFlight, so the loop might never end without it.
  while (static_cast<int>(_inFlight.size()) < kProjectiles) {
    const auto type = static_cast<WeaponType>(_nextKind++ % kWeaponTypeCount);
    const Vector3 from(engine::Random::Range(-0.4f, 0.4f), 1.6f, z + 0.6f);
    const Vector3 to(static_cast<float>(engine::Random::Range(-4, 5)), 0,
                     z + engine::Random::Range(24.0f, 40.0f));
    if (!ThrowProjectile(type, from, to, 0.4f)) break;
    // Must match the despawn delay in ThrowProjectile, since this list only goes by time and never
    // asks the pool.
    _inFlight.push_back(now + 0.4 + (WeaponKind(type).explosive ? 0.6 : 0.1));
  }
  // The reach front: the runner's box test, swept along the path.
  const float step = kFrontSpeed * dt;
  _front += step;
  // The box covers the stretch from the old front to the new one plus 0.5 m at either end.
  // Successive boxes therefore overlap by 1 m and leave no gap between them, however long dt is.
  const int n = engine::Physics::OverlapBoxNonAlloc(
      Vector3(0, 1, _front - step / 2), Vector3(8, 2, step / 2 + 0.5f), _hits.data(),
      static_cast<int>(_hits.size()), engine::Quaternion(1, 0, 0, 0), engine::LayerBit(kLayerEnemy));
  for (int i = 0; i < n; ++i) {
    auto* enemy = _hits[static_cast<size_t>(i)]->GetComponent<EnemyStickman>();
    if (!enemy || !enemy->isAlive) continue;
    ShatterEffect* effect =
        enemy->breakVfx ? enemy->breakVfx->gameObject().GetComponent<ShatterEffect>() : nullptr;
    enemy->Kill();
    if (effect && enemy->shattered()) _effects.emplace_back(effect);
  }
}

}  // namespace pitmaw::bench
