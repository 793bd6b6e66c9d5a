/*
 * Bakes the parts of a weapon template into one cached mesh per kind and look, and wraps that mesh
 * in a centred, scaled object.
 */
#include "game/run/WeaponModels.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/hole/LevelData.h"
#include "game/hole/Templates.h"

namespace pitmaw {

engine::MeshPtr WeaponModelMesh(WeaponType type, int skin) {
  static std::array<std::array<engine::MeshPtr, 3>, kWeaponTypeCount> cache;
  const int kind = std::clamp(WeaponIndex(type), 0, kWeaponTypeCount - 1);
  const int look = skin >= 0 && skin < 3 ? skin : 0;
  // A reference into the cache, so the assignment after baking also stores the mesh for later
  // calls.
  engine::MeshPtr& mesh = cache[static_cast<size_t>(kind)][static_cast<size_t>(look)];
  if (mesh) return mesh;
  const std::string name = "Weapon_" + std::string(WeaponTypeName(type));
  const ObjectTemplate data = LoadTemplate(name);
  const std::vector<WeaponSkin>* skins = data.weapon ? &data.weapon->skins : nullptr;
  // A look past the template's last skin takes that last one: look 2 of two skins uses index 1.
  // Without skins the template's own parts are used.
  const std::vector<ModelPart>& parts =
      skins && !skins->empty() ? (*skins)[std::min(static_cast<size_t>(look), skins->size() - 1)].parts
                               : data.parts;
  mesh = BakeParts(parts, name + "/Model" + std::to_string(look));
  return mesh;
}

engine::GameObject& BuildWeaponModel(WeaponType type, int skin, engine::Transform* parent, float size) {
  engine::GameObject& root = engine::CreateGameObject(std::string(WeaponTypeName(type)), parent);
  const engine::MeshPtr mesh = WeaponModelMesh(type, skin);
  engine::GameObject& model = engine::CreateGameObject("Model", &root.transform());
  model.AddComponent<engine::MeshRenderer>(mesh, LevelObjectMaterial());
  const engine::MeshBounds& b = mesh->bounds();
  // Extents are half sizes. If the largest is 0.25, the side is 0.5, and a size of 1 gives a scale
  // of 2.
  const float largest = 2 * std::max({b.extents.x, b.extents.y, b.extents.z});
  const float scale = size > 0 && largest > 0 ? size / largest : 1.0f;
  model.transform().SetLocalScale(scale);
  // The offset lies in the root's space, outside the model's scale, so the centre has to be scaled
  // too.
  model.transform().SetLocalPosition(-b.center * scale);
  return root;
}

}  // namespace pitmaw
