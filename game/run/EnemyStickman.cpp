/*
 * Keeps an enemy's meshes in step with isImmune and turns a killed enemy into flying pieces. Start
 * and Update compare the flag with the look last applied and call ApplyLook only on a difference.
 * Kill checks immunity and then hands over to ShatterTarget, which does not check it, so a direct
 * call shatters an immune enemy too.
 */
#include "game/run/EnemyStickman.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "game/economy/CurrencyManager.h"
#include "game/run/ShatterEffect.h"
#include "game/run/Stickman.h"
#include "game/session/GameManager.h"

namespace pitmaw {

namespace {
// How fast the pieces leave, metres per second, away from the way the enemy faces.
constexpr float kShatterPush = 5.0f;
}  // namespace

void EnemyStickman::Start() {
  // An enemy shattered before its first frame stays dead.
  isAlive = !_shattered;
  if (isImmune != _lookImmune) ApplyLook();
}

void EnemyStickman::Update() {
  // PathSection.MakeImmune and the scene set isImmune directly; the look follows it.
  if (isImmune != _lookImmune) ApplyLook();
}

void EnemyStickman::ApplyLook() {
  // Recorded even without a figure, so Update does not call this again every frame.
  _lookImmune = isImmune;
  if (!figure) return;
  const StickmanLook look = isImmune ? StickmanLook::ImmuneEnemy() : StickmanLook::Enemy();
  figure->look = look;
  const StickmanMeshes& meshes = StickmanMeshesFor(look);
  for (int i = 0; i < kStickmanBoneCount; ++i)
    if (engine::MeshRenderer* part = figure->parts[static_cast<size_t>(i)])
      part->SetMesh(meshes.parts[static_cast<size_t>(i)]);
  // The pieces take the same look, so they match the figure they replace.
  if (breakVfx)
    if (auto* effect = breakVfx->gameObject().GetComponent<ShatterEffect>()) effect->ApplyLook(look);
}

void EnemyStickman::Kill() {
  if (isImmune || _shattered) return;
  isAlive = false;
  ShatterTarget();
}

void EnemyStickman::ShatterTarget() {
  if (_shattered) return;
  _shattered = true;
  isAlive = false;
  if (_impostor) _impostor->SetActive(false);
  if (breakVfx) {
    // Detached before the Destroy below, which would otherwise take the effect down with its
    // parent.
    breakVfx->SetParent(nullptr, true);
    breakVfx->gameObject().SetActive(true);
    if (auto* effect = breakVfx->gameObject().GetComponent<ShatterEffect>())
      effect->Scatter(-transform().forward() * kShatterPush);
  }
  engine::Destroy(gameObject());
}

void EnemyStickman::KnockTarget() {
  if (GameManager* gm = GameManager::gm)
    if (CurrencyManager* gems = gm->managers().diamondManager)
      gems->SpawnCoins3D(breakVfx ? breakVfx->position() : transform().position(), 1);
  if (_impostor)
    engine::DOLocalRotate(_impostor->transform(), engine::Vector3(0), 0.08f).SetEase(engine::Ease::Linear);
}

}  // namespace pitmaw
