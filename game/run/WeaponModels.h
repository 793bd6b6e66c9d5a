#pragma once
// A weapon's model on its own, out of the level: what the runner holds (one per kind, the hand's
// props), what an unlock panel turns on its stand, and the like. The model is the one a look
// (skin) of the weapon template shows in the level, baked once per kind and look and shared.
#include "engine/render/Mesh.h"
#include "game/run/WeaponType.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

// The model of `type` in look `skin` (0 default, 1 "Realistic", 2 "Crazy"; out of range: the
// default), its origin where the template's is (the middle of its base).
[[nodiscard]] engine::MeshPtr WeaponModelMesh(WeaponType type, int skin = 0);

// A new object under `parent` showing the model, centred on the object's origin and scaled so
// that its largest side is `size` metres (0: the model's own size).
engine::GameObject& BuildWeaponModel(WeaponType type, int skin, engine::Transform* parent, float size = 0);

}  // namespace pitmaw
