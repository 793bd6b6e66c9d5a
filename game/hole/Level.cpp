/*
 * Builds a level pattern into scene objects and then serves as that level's component while it
 * lives. Spawn creates the root, copies the pattern's colours onto the component and places the
 * entries as children; Start later counts those children and applies the colours. A shared
 * Instance points at one living level, and the scene calls move on by build index.
 */
#include "game/hole/Level.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"

namespace pitmaw {

void Level::Awake() {
  // A second level that wakes while the first is alive does not take over the reference.
  if (!Instance) Instance = this;
}

void Level::Start() {
  if (auto* parent = objectsParent.Get()) {
    // Spawn hangs everything under one root, so weapons, keys and the trial skin count as well as
    // props.
    objectsInScene = parent->childCount();
    totalObjects = objectsInScene;
  }
  ApplyColors();
}

void Level::OnDestroy() {
  // Only the level that holds the reference clears it, so the end of another one leaves it intact.
  if (Instance.Get() == this) Instance.Reset();
}

void Level::ApplyColors() {
  if (!hasColors) return;
  if (groundMaterial) groundMaterial->color = groundColor;
  if (obstacleMaterial) obstacleMaterial->color = obstacleColor;
  if (objectMaterial) objectMaterial->color = objectColor;
  if (auto* cam = engine::Camera::main()) cam->backgroundColor = cameraColor;
}

void Level::PlayWinFx() {
  if (auto* fx = winFx.Get()) fx->Play();
}

void Level::LoadNextLevel() {
  auto& sm = engine::SceneManager::Get();
  const int next = sm.activeScene().buildIndex() + 1;
  // Build indices start at 0: with 3 scenes, index 2 is the last, next becomes 3 and the scene is
  // reloaded.
  if (next >= static_cast<int>(sm.sceneCountInBuild())) {
    engine::LogWarning("Level.LoadNextLevel: scene '{}' is the last of the build; reloading it",
                       sm.activeScene().name());
    RestartLevel();
    return;
  }
  sm.LoadScene(next);
}

void Level::RestartLevel() {
  auto& sm = engine::SceneManager::Get();
  sm.LoadScene(sm.activeScene().buildIndex());
}

engine::GameObject* Level::Place(std::string_view templateName, engine::Transform& parent,
                                 const engine::Vector3& position, const engine::Vector3& rotation,
                                 const engine::Vector3& scale) {
  engine::ConstructionScope scope;  // posed before anything of it wakes
  engine::GameObject* go = engine::Instantiate(templateName, &parent);
  if (!go) return nullptr;  // reported by Instantiate
  go->transform().SetLocalPosition(position);
  go->transform().SetLocalEulerAngles(rotation);
  go->transform().SetLocalScale(scale);
  return go;
}

Level& Level::Spawn(const LevelPattern& pattern, engine::Transform* parent,
                    const WeaponTemplateLookup& weaponTemplate) {
  // Open for the whole build, so the component has its parent and colours set before it wakes.
  engine::ConstructionScope scope;
  engine::GameObject& root = engine::CreateGameObject(pattern.name.empty() ? "Level" : pattern.name, parent);
  root.transform().SetPosition(pattern.position);
  // The quaternion takes w first, so this is no rotation.
  root.transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
  Level& level = root.AddComponent<Level>();
  level.objectsParent = &root.transform();
  if (pattern.colors) {
    level.hasColors = true;
    level.groundColor = pattern.colors->groundColor;
    level.objectColor = pattern.colors->objectColor;
    level.obstacleColor = pattern.colors->obstacleColor;
    level.cameraColor = pattern.colors->cameraColor;
  }

  for (const auto& w : pattern.weapons) {
    // An empty lookup function counts as having no template: the weapon is logged and skipped, and
    // the rest of the pattern is still built.
    const std::string name = weaponTemplate ? weaponTemplate(w.type) : std::string();
    if (name.empty()) {
      engine::LogWarning(
          "Level pattern '{}': no weapon template for kind {}; the weapon at ({}, {}, {}) is left out",
          pattern.name, kWeaponKinds[static_cast<size_t>(WeaponIndex(w.type))].name, w.position.x,
          w.position.y, w.position.z);
      continue;
    }
    (void)Place(name, root.transform(), w.position, w.rotation);
  }
  for (const auto& p : pattern.objects)
    (void)Place(p.templateName, root.transform(), p.position, p.rotation, p.scale);
  for (const auto& p : pattern.keys)
    (void)Place(p.templateName, root.transform(), p.position, p.rotation, p.scale);
  // The reference stays null when the template is unknown, just as when the pattern has no trial
  // skin.
  if (const auto& p = pattern.trialSkin)
    level.trialSkinPickup = Place(p->templateName, root.transform(), p->position, p->rotation, p->scale);
  return level;
}

}  // namespace pitmaw
