#pragma once
// The level data of the hole phase as plain records, read from data/ with every bad file or field
// logged (file + field) and replaced by a safe value. Nothing here touches the scene: the level
// manager, the hole and the template builders turn these records into objects.
//
//   data/levelPatterns/Level_<n>.json, bonus.json  a pattern: one template (weapons, props, pick-ups)
//   data/templates/<Name>.json                     an object template: model, colliders, body, weapon values
//   data/HoleSkins/<Name>.json                     a hole skin: the model worn on the hole's rim, colours
//   data/scene/GameManager.json, LevelManager.json, PlayerController.json   tuning tables of the game scene
//
// World of a pattern (metres, y up, z away from the player):
//   - The floor is kFloorWidth x kFloorLength, centred on the pattern's origin: x in [-10, 10],
//     z in [-18, 18] (portrait, like the screen). Every placement's footprint stays inside it.
//   - The hole starts at kHoleStartPosition; patterns keep kHoleStartClearRadius around it free.
//   - Objects are sized for a hole whose opening is kHoleMetresPerScale x its scale across:
//     2 m at the first size-upgrade value 0.10, 2.4 m at 0.12, 7 m at 0.35, +1.6 m per later size-up.
//     Small props and early weapons fit a new hole; cars, containers and trees need a grown one.
//
// Models are lists of primitive parts. Every primitive is a unit shape centred on its origin:
//   box      1 x 1 x 1
//   sphere   diameter 1
//   cylinder diameter 1, height 1, axis y
//   capsule  diameter 1, height 2 from tip to tip, axis y
//   cone     base diameter 1 at y = -0.5, tip at y = +0.5
//   disc     diameter 1, flat in the xz plane, facing +y
//   ring     outer diameter 1, inner diameter 0.7, flat in the xz plane, facing +y
//   plane    1 x 1, flat in the xz plane, facing +y
// A part's scale stretches the unit shape; rotation is Euler degrees (z, then x, then y).
// A template's origin is where it touches the floor (bottom centre), so a placement at y = 0 rests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/run/WeaponType.h"
#include "game/session/GameManagerTuning.h"

namespace pitmaw {

inline constexpr float kFloorWidth = 20.0f;   // metres along x
inline constexpr float kFloorLength = 36.0f;  // metres along z
inline const engine::Vector3 kHoleStartPosition{0.0f, 0.0f, -13.0f};
inline constexpr float kHoleStartClearRadius = 2.5f;  // metres kept free of objects around the start
inline constexpr float kHoleMetresPerScale = 20.0f;   // hole opening diameter per unit of hole scale

// Engine layers of level objects (the hole takes 6, 9, 11 and 12; 10 is the swallowing layer).
inline constexpr int kLayerProp = 6;       // ordinary props
inline constexpr int kLayerWeapon = 9;     // weapons and bonus items
inline constexpr int kLayerPickup = 11;    // chest keys and the trial skin pick-up
inline constexpr int kLayerObstacle = 12;  // heavy obstacles: cars, containers, trees
inline constexpr int kLayerSwallowing = 10;
[[nodiscard]] constexpr bool IsLevelObjectLayer(int layer) {
  return layer == kLayerProp || layer == kLayerWeapon || layer == kLayerPickup || layer == kLayerObstacle;
}

inline constexpr std::string_view kTagUntagged = "Untagged";
inline constexpr std::string_view kTagSkinTrial = "SkinTrial";
inline constexpr std::string_view kTagKey = "Key";
inline constexpr std::string_view kTagObject = "Object";

// Most entries a list of a data file may hold; the levels use under 100 weapons and 40 objects,
// and a model under 10 parts. Entries past the bound are left out (logged): a level of 200,000
// weapons would take minutes to build.
inline constexpr size_t kMaxPatternEntries = 500;  // weapons, objects or keys of one pattern
inline constexpr size_t kMaxModelParts = 64;       // parts of one model or skin
inline constexpr size_t kMaxColliders = 16;        // colliders of one template
inline constexpr size_t kMaxWeaponSkins = 16;      // skins of one weapon

inline constexpr std::string_view kKeyTemplate = "ChestKey";
inline constexpr std::string_view kTrialSkinTemplate = "TrialSkin";

// ---- models -----------------------------------------------------------------------------------

enum class PrimitiveKind { Box, Sphere, Cylinder, Capsule, Cone, Disc, Ring, Plane };

[[nodiscard]] std::string_view PrimitiveKindName(PrimitiveKind kind);  // "box", "sphere", ...
[[nodiscard]] std::optional<PrimitiveKind> PrimitiveKindFromName(std::string_view name);

struct ModelPart {
  PrimitiveKind mesh = PrimitiveKind::Box;
  engine::Vector3 position{0.0f};  // local to the template's origin
  engine::Vector3 rotation{0.0f};  // Euler degrees
  engine::Vector3 scale{1.0f};
  engine::Color color{};
};

// ---- object templates -------------------------------------------------------------------------

enum class ColliderShape { Box, Sphere, Capsule };

struct ColliderDesc {
  ColliderShape shape = ColliderShape::Box;
  engine::Vector3 center{0.0f, 0.5f, 0.0f};
  engine::Vector3 size{1.0f};  // box: full size
  float radius = 0.5f;         // sphere and capsule
  float height = 2.0f;         // capsule, tip to tip
  int direction = 1;           // capsule axis: 0 x, 1 y, 2 z
};

enum class TemplateKind { Prop, Weapon, Key, TrialSkin };

[[nodiscard]] std::string_view TemplateKindName(TemplateKind kind);  // "prop", "weapon", "key", "trialSkin"
[[nodiscard]] std::optional<TemplateKind> TemplateKindFromName(std::string_view name);

// One alternative look of a weapon. Skin 0 is the default look, then the weapon shop's sets.
struct WeaponSkin {
  std::string name;
  float powerPerk = 0;  // extra power in percent while this skin is worn
  std::vector<ModelPart> parts;
};

// The values of the `Weapon` component of a weapon template.
struct WeaponValues {
  WeaponType type = WeaponType::Bullet;
  int collectibleScore = 1;                 // power added when swallowed
  int collectibleCoinsValue = 1;            // coins for it on an ordinary level
  bool isBonusItem = false;                 // earns coins (bonusScore) instead of power
  int bonusScore = 1;                       // coins on a bonus level or for a bonus item
  float minHoleSizeForMagnet = 0;           // hole visual scale from which the magnet pulls it
  std::string powerTextName = "PowerText";  // pooled "+power" text template
  engine::Vector3 battlePosition{0.0f};     // local pose of the model once swallowed
  engine::Vector3 battleRotation{0.0f};
  std::vector<WeaponSkin> skins;  // never empty after loading

  [[nodiscard]] int level() const { return WeaponLevel(type); }
  // `skinPowerPerk`: one entry per skin.
  [[nodiscard]] std::vector<float> SkinPowerPerks() const;
};

struct ObjectTemplate {
  std::string name;
  TemplateKind kind = TemplateKind::Prop;
  std::vector<ModelPart> parts;         // the model (for a weapon: its default look)
  std::vector<ColliderDesc> colliders;  // one compound body; never empty after loading
  float mass = 1.0f;                    // kg
  bool startKinematic = true;           // rests without simulation until the hole takes it
  int layer = kLayerProp;
  std::string tag{kTagUntagged};
  std::optional<WeaponValues> weapon;  // weapon templates only
  // Trial skin pick-up: where the hole skin model stands, local to the template.
  engine::Vector3 spawnPoint{0.0f, 0.5f, 0.0f};
  bool loaded = false;  // false: the file was missing or unusable and this is the fallback crate

  // Half size along x and z of the colliders' union in the template's own frame, and its height.
  [[nodiscard]] engine::Vector2 FootprintHalfExtents() const;
  [[nodiscard]] float Height() const;
};

// ---- level patterns ---------------------------------------------------------------------------

struct Placement {
  std::string templateName;
  engine::Vector3 position{0.0f};
  engine::Vector3 rotation{0.0f};  // Euler degrees
  engine::Vector3 scale{1.0f};
};

// A weapon spawner: the weapon of this kind from the scene's weaponData, at this pose.
struct WeaponPlacement {
  WeaponType type = WeaponType::Bullet;
  engine::Vector3 position{0.0f};
  engine::Vector3 rotation{0.0f};
};

// Colours of the optional `Level` component of a pattern.
struct LevelColors {
  engine::Color groundColor{};
  engine::Color objectColor{};
  engine::Color obstacleColor{};
  engine::Color cameraColor{};
};

struct LevelPattern {
  std::string name;                // "Level_3", "bonus"
  std::string theme;               // what the diorama shows, for the level menu and debugging
  engine::Vector3 position{0.0f};  // the template's own position (the pattern is placed there)
  std::optional<LevelColors> colors;
  std::vector<WeaponPlacement> weapons;
  std::vector<Placement> objects;  // props, and weapon templates placed directly (bonus items)
  std::vector<Placement> keys;     // chest keys
  std::optional<Placement> trialSkin;
  bool loaded = false;  // false: missing or unusable file; the pattern is empty

  [[nodiscard]] size_t WeaponCountOf(WeaponType type) const;
};

// ---- hole skins -------------------------------------------------------------------------------

struct HoleSkinParticles {
  engine::Color color{};
  float rate = 8.0f;   // particles per second
  float size = 0.06f;  // diameter, hole-local
  float speed = 0.4f;  // rise speed, hole-local units per second
};

// Parts are hole-local: the opening is diameter 1 at y = 0, centred on the origin.
struct HoleSkin {
  std::string name;
  std::string pattern = "plain";  // rim pattern: plain, stripes, dots, spikes, flames, ...
  engine::Color rimColor{};
  engine::Color fillColor{0, 0, 0, 1};  // the hole fill's material colour
  HoleSkinParticles particles;
  std::vector<ModelPart> parts;
  bool loaded = false;
};

// ---- tuning tables of the game scene ----------------------------------------------------------

struct LevelManagerTuning {
  int maxLevel = 20;
  std::vector<int> eolSectionData;
  std::vector<engine::Color> groundMaterials;  // ground colour by level
  int testLevel = 1;
  bool shouldTestLevels = false;
};

struct HoleSkinSlot {
  std::string name;  // names the resource "HoleSkins/" + name
  engine::Color holeMat{0, 0, 0, 1};
};

struct PlayerControllerTuning {
  float speed = 6.0f;   // metres per second before hole_speed
  float scale = 0.10f;  // nominal hole size before the size upgrade sets it
  float collMulFactor = 50.0f;
  std::vector<int> victimLayers{kLayerProp, kLayerWeapon, kLayerPickup, kLayerObstacle};
  std::vector<HoleSkinSlot> skins;
};

struct SceneTuning {
  GameManagerTuning gameManager;
  LevelManagerTuning levelManager;
  PlayerControllerTuning playerController;
  bool loaded = false;  // every table file was read (fields may still have fallen back)
};

// ---- loading ----------------------------------------------------------------------------------

// "levelPatterns/Level_" + index. A missing or unusable file is logged and yields an empty pattern.
[[nodiscard]] LevelPattern LoadLevelPattern(int index);
// Three bullets in front of the hole's start: a first level any new hole can finish. Level 0 ends
// only when its last weapon is swallowed (its timer does not run), so the level manager plays
// this instead of a level 0 pattern that spawns no weapon.
[[nodiscard]] LevelPattern FallbackLevel0Pattern();
// "levelPatterns/bonus".
[[nodiscard]] LevelPattern LoadBonusPattern();
// Any pattern by resource path (tests, tools).
[[nodiscard]] LevelPattern LoadLevelPatternAt(std::string_view resourcePath);

// "templates/" + name. A missing or unusable template is logged and yields a plain grey crate
// named `name` (loaded = false), so a level never loses its layout to one bad file.
[[nodiscard]] ObjectTemplate LoadTemplate(std::string_view name);
// "HoleSkins/" + name. A missing skin yields a plain rim (loaded = false).
[[nodiscard]] HoleSkin LoadHoleSkin(std::string_view name);
// data/scene/GameManager, LevelManager and PlayerController; each missing table keeps its defaults.
[[nodiscard]] SceneTuning LoadSceneTuning();

// Pattern resource path of a level kind: "levelPatterns/Level_<index>" or "levelPatterns/bonus".
[[nodiscard]] std::string LevelPatternPath(int index);
inline constexpr std::string_view kBonusPatternPath = "levelPatterns/bonus";

// Whether the footprint of `halfExtents` (template frame) turned by `yawDegrees` and centred at
// (x, z) lies on the floor.
[[nodiscard]] bool FootprintInsideFloor(engine::Vector2 halfExtents, float yawDegrees, float x, float z);

}  // namespace pitmaw
