#pragma once
// The spawned level pattern: its root object carries this component. Level::Spawn builds a
// pattern record (LevelData.h) into objects: props, weapons of the scene's weapon table, chest
// keys and the trial skin pick-up, all children of the root (`objectsParent`). A pattern with
// colours also recolours the scene's ground, object and obstacle materials and the camera.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/hole/LevelData.h"
#include "game/run/WeaponType.h"

namespace engine {
class ParticleSystem;
}

namespace pitmaw {

class Level final : public engine::Component {
 public:
  // The first level created while none is alive.
  static inline engine::Ref<Level> Instance;

  engine::Ref<engine::ParticleSystem> winFx;
  engine::Ref<engine::Transform> objectsParent;
  engine::Ref<engine::GameObject> trialSkinPickup;  // the pattern's trial skin pick-up, if it has one
  int objectsInScene = 0;                           // children of objectsParent at the first frame
  int totalObjects = 0;
  engine::MaterialPtr groundMaterial;  // scene-set; recoloured when the pattern has colours
  engine::MaterialPtr objectMaterial;
  engine::MaterialPtr obstacleMaterial;
  bool hasColors = false;  // the pattern gave colours; without them nothing is recoloured
  engine::Color groundColor{};
  engine::Color objectColor{};
  engine::Color obstacleColor{};
  engine::Color cameraColor{};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Puts the colours on the materials and the main camera's background (also after an edit).
  void ApplyColors();
  void PlayWinFx();
  void LoadNextLevel();
  void RestartLevel();

  // The weapon template (a registered prefab name) of a kind; empty when the scene has none.
  using WeaponTemplateLookup = std::function<std::string(WeaponType)>;
  // Builds `pattern` under `parent`: the root stands at the pattern's own position without
  // rotation; every placement is local to it. Unknown templates are logged and left out.
  static Level& Spawn(const LevelPattern& pattern, engine::Transform* parent,
                      const WeaponTemplateLookup& weaponTemplate);
  // One placement under `parent` (local pose); null, logged, when the template is unknown.
  static engine::GameObject* Place(std::string_view templateName, engine::Transform& parent,
                                   const engine::Vector3& position, const engine::Vector3& rotation,
                                   const engine::Vector3& scale = engine::Vector3(1.0f));
};

}  // namespace pitmaw
