/*
 * Assembles the runner as two objects: the root carries the body and the PlayerStickman, and its
 * child "Model" carries the figure, the animator and the trigger capsule. The figure is built
 * before the rest because its height sizes the capsule and its right hand is the parent of the
 * weapon models and throw origins. The tuning values are copied at the end, so a later change to
 * `tuning` does not reach a runner already built.
 */
#include "game/run/RunnerBuilder.h"

#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/run/PlayerStickman.h"
#include "game/run/RunLayers.h"
#include "game/run/Stickman.h"
#include "game/run/StickmanClips.h"
#include "game/run/WeaponModels.h"

namespace pitmaw {

namespace {
constexpr float kPropSize = 0.45f;   // metres: the largest side of a held weapon
constexpr float kBodyRadius = 0.4f;  // metres, the trigger capsule
}  // namespace

PlayerStickman& BuildRunner(engine::GameObject& root, const EOLTuning& tuning) {
  root.SetLayer(kLayerRunner);
  auto& body = root.AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, so forces do not move the runner; code has to.
  body.SetIsKinematic(true);
  body.SetUseGravity(false);

  engine::GameObject& model = engine::CreateGameObject("Model", &root.transform());
  model.SetLayer(kLayerRunner);
  Stickman& figure = BuildStickman(model, StickmanLook::Runner());
  SetupRunnerAnimator(*figure.animator);
  const float h = figure.look.height;
  auto& capsule = model.AddComponent<engine::CapsuleCollider>();
  capsule.SetIsTrigger(true);
  capsule.SetRadius(kBodyRadius);
  capsule.SetHeight(h);
  // The figure's origin is at its soles, so half the height up centres the capsule on it.
  capsule.SetCenter({0, h / 2, 0});

  auto& runner = root.AddComponent<PlayerStickman>();
  runner._model = &model.transform();
  runner._animator = figure.animator;
  runner._weaponParent = &root.transform();
  // Both lists are filled in WeaponType order, so index k means the same kind in each.
  for (int k = 0; k < kWeaponTypeCount; ++k) {
    engine::GameObject& prop = BuildWeaponModel(static_cast<WeaponType>(k), 0, figure.handR, kPropSize);
    prop.SetActive(false);
    runner._props.push_back(&prop);
    // Every kind leaves from the hand that holds it.
    engine::GameObject& origin = engine::CreateGameObject("ThrowOrigin", figure.handR);
    origin.transform().SetLocalPosition({0, -0.05f, 0.1f});
    runner._weaponSpawnPoints.push_back(&origin.transform());
  }
  // Speed and radius go in as lists of a single entry, not one per weapon kind.
  runner._weaponBasedWalkingSpeed = {tuning.walkingSpeed};
  runner._weaponFireRadius = {tuning.fireRadius};
  runner.throwDistance = tuning.throwDistance;
  runner.dragMagnitude = tuning.dragMagnitude;
  runner.dragSpeed = tuning.dragSpeed;
  runner.leftLimit = tuning.leftLimit;
  runner.rightLimit = tuning.rightLimit;
  return runner;
}

}  // namespace pitmaw
