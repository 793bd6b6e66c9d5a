#pragma once
// Turns the data templates into engine templates ("prefabs"), so the level manager and the pool
// build level objects by name with engine::Instantiate:
//   - every data/templates/<Name>.json becomes the template <Name>: the low-poly model, the
//     colliders as one compound body, a Rigidbody with the mass (kinematic while it waits for
//     the hole), the layer and the tag; weapons carry their `Weapon` with its values and one
//     model child per skin; the trial skin pick-up carries its "SpawnPoint" child;
//   - "Hole": the hole the player steers (PlayerController with its mover, rim, pit trigger,
//     mask, fill and rings; see BuildHole in PlayerController.h);
//   - hole skins are built from data/HoleSkins on demand (BuildHoleSkin).
#include <string_view>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/hole/LevelData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace pitmaw {

inline constexpr std::string_view kHoleTemplate = "Hole";

// Registers every template of data/templates and the hole. Safe to call again (a scene reload):
// the builders are replaced, the meshes are baked once per call.
void RegisterTemplates();

// The names of data/templates/*.json, sorted.
[[nodiscard]] std::vector<std::string> DataTemplateNames();

// The engine mesh of a level-data primitive: the unit shape of LevelData.h's conventions.
[[nodiscard]] engine::MeshPtr PrimitiveMesh(PrimitiveKind kind);
// One mesh with vertex colours from the parts (one draw per model).
[[nodiscard]] engine::MeshPtr BakeParts(const std::vector<ModelPart>& parts, std::string_view name);
// The material every level object shares (white; the colours are in the vertices).
[[nodiscard]] const engine::MaterialPtr& LevelObjectMaterial();

// Builds a template's object on `root` (components and children).
void BuildObject(engine::GameObject& root, const ObjectTemplate& data);

// A hole skin's model (rim parts and particles) as a new object under `parent`. The skin's
// hole-local unit (an opening of diameter 1) is mapped to `unitsPerHoleUnit` local units of the
// parent. A skin that failed to load still builds its plain rim.
// Builds the hole on `root`: the controller, the mover with its rim (a separate root object,
// since the hole follows it), the pit trigger, the visual part with mask, fill, rings, effects
// and one skin spawn point per skin of `tuning`.
void BuildHole(engine::GameObject& root, const PlayerControllerTuning& tuning);

engine::GameObject& BuildHoleSkin(const HoleSkin& skin, engine::Transform* parent, float unitsPerHoleUnit);

}  // namespace pitmaw
