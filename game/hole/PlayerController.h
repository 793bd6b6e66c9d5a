#pragma once
// The hole the player steers. It follows the joystick, loosens the level objects inside its
// swallow sphere (they go to the swallowing layer 10 and drop through the floor's opening),
// counts the weapons that fall into the pit trigger as power, grows through its size steps,
// wears the equipped hole skin and runs the magnet powerup. One per game scene: Instance, and
// GameManager::gm->managers().pc. The power it collects is its own; what shows it (the power
// bar, the hub's target check) follows OnPowerChanged.
//
// Sizes. The hole's size s is the uniform scale of `visuals` and of the mover; the opening is
// kHoleMetresPerScale x s metres across (2 m at 0.1). Visuals and mover therefore use a local
// unit of s metres, in which the opening always has the radius kHoleMetresPerScale / 2. The
// swallow sphere and the pit trigger are sized in metres from the opening's diameter D:
// sphere radius D / 2.3; pit centre 1 + D/2 below the floor, radius D/2.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/hole/LevelData.h"

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
class Image;
class Joystick;
class MeshRenderer;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace engine

namespace pitmaw {

class Weapon;

// Calls into parts of the game that are built after the hole (trial skin offer, sound). The
// game-scene builder fills them once those parts exist; an empty one is skipped.
// The equipped skin and its perks come from the hole skin shop (managers().shopManager); without
// one the hole wears skin 0 with no perks.
struct HoleLinks {
  std::function<void()> trialSkinCollected;  // trial skin offer, after the hole wears it
  // Sound cue by its AudioType name ("ItemCollect", "BonusItemCollect", "SizeUp",
  // "Upgrade_Size", "Upgrade_Power") and the weapon index: the swallowed weapon's level - 1 (its
  // clip group), or -1 for the cue's own clip.
  std::function<void(std::string_view cue, int weaponIndex)> playAudio;
};

class PlayerController final : public engine::Component {
 public:
  struct SkinData {
    engine::MaterialPtr holeMat;              // material of the hole fill
    engine::Transform* spawnPoint = nullptr;  // its name names "HoleSkins/<name>"; places the skin
    engine::Ref<engine::GameObject> spawnedSkin;
  };

  static constexpr int kQueryBufferSize = 500;  // results of each sphere query per frame
  static inline PlayerController* Instance = nullptr;
  static inline float _tempPlayerMul = 1;

  // ---- scene-set ------------------------------------------------------------------------
  engine::Transform* visuals = nullptr;
  engine::Rigidbody* _rbMover = nullptr;
  engine::Joystick* floatingJoystick = nullptr;
  engine::SphereCollider* detector = nullptr;   // the pit trigger
  std::vector<engine::BoxCollider*> colliders;  // the rim
  uint32_t victimMask = engine::LayerBit(kLayerProp) | engine::LayerBit(kLayerWeapon) |
                        engine::LayerBit(kLayerPickup) | engine::LayerBit(kLayerObstacle);
  engine::Transform* magnetAttractionPoint = nullptr;
  engine::GameObject* magnetVFX = nullptr;
  std::vector<SkinData> skins, skins_EOL;
  engine::GameObject* holeMask = nullptr;
  engine::GameObject* holeFill = nullptr;
  engine::MeshRenderer* holeFillRenderer_EOL = nullptr;
  engine::GameObject* fillRing_default = nullptr;
  engine::GameObject* fillRing_default_EOL = nullptr;
  engine::GameObject* fillRing_skin = nullptr;
  engine::GameObject* smokePoof = nullptr;
  engine::Image* playerFill = nullptr;
  engine::Image* playerFill_skin = nullptr;
  engine::Transform* powerTextParent = nullptr;
  engine::GameObject* sizeUpText = nullptr;
  engine::GameObject* sizeUpVFX = nullptr;
  engine::GameObject* powerUpVFX = nullptr;
  engine::Transform* keySpawnPoint = nullptr;
  engine::GameObject* keySpawnVFX = nullptr;
  engine::Transform* cameraTransitionPoint = nullptr;
  std::vector<engine::Transform*> colliderSets;
  // The floor the hole's opening stays on (world x and z).
  engine::Vector2 floorMin{-kFloorWidth / 2, -kFloorLength / 2};
  engine::Vector2 floorMax{kFloorWidth / 2, kFloorLength / 2};
  HoleLinks links;

  // ---- events ---------------------------------------------------------------------------
  engine::Signal<float> OnPowerChanged;  // the total power after a swallowed weapon added to it
  // A size-up: whether it took the next entry of the scale table (upgradeScales), and the hole
  // level it reached.
  engine::Signal<bool, int> OnSizeUp;
  // An object fell into the pit (once per body, as it enters the pit trigger), with the power it
  // added (0 for anything but a weapon counted now).
  engine::Signal<engine::GameObject&, float> OnSwallowed;

  // ---- tuning and state -----------------------------------------------------------------
  float speed = 6;  // metres per second; x hole_speed at level start, +0.1 per size step
  float speedMultiplier = 1;
  float speedPerk = 0, timerPerk = 0, powerPerk = 0;
  float powerPercentModifier = 0;
  float scale = 0.1f;  // nominal hole size (pull force, size-ups)
  float overlapSphereRadius = 0;
  float collMulFactor = 50;
  std::vector<engine::Rigidbody*> victims;
  std::vector<engine::Rigidbody*> collectedRbs;
  std::vector<Weapon*> collectedWeapons;
  int scoreMultiplier = 1;
  int holeLevel = 1;
  float x = 0, y = 0;
  engine::Vector3 targetPos{0};
  bool isInteracting = false;
  bool isMagnetActive = false;
  std::vector<engine::Rigidbody*> magnetizedRbs;
  std::array<engine::Collider*, kQueryBufferSize> _nearbyObjects{};
  std::array<engine::Collider*, kQueryBufferSize> _magnetizedObjects{};
  int _nearbyCount = 0;  // results of this frame's swallow query
  float _hapticDelay = 0.1f;
  bool _canPlayHaptic = true;
  bool creativeScaleUp = false;

  // Power collected this attempt (what the level's requirement is measured against).
  [[nodiscard]] float TotalPower() const { return totalPower; }
  // Level 0 always counts as passed: the end of the phase credits the requirement in full.
  void SetTotalPower(float value) { totalPower = value; }
  // Power toward the next size-up.
  [[nodiscard]] float PlayerPower() const { return _playerPower; }
  void SetPlayerPower(float value) { _playerPower = value; }

  // Copies the hole's table (speed, scale, collMulFactor, victim layers).
  void Configure(const PlayerControllerTuning& tuning);

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDestroy() override;

  void SetInitialScale(float scaleValue);
  void InitSkinPerks();
  void InitPlayerSkin();
  void SetTrialSkin(engine::GameObject* skinObject);
  [[nodiscard]] engine::GameObject* FetchSkinGameObject(int index);
  void UpgradeScale();
  void PowerUpgrade();
  void EnableMagnet();
  void DisableMagnet();
  void ResetHapticFlag() { _canPlayHaptic = true; }

  void MoveHole();
  void AddScore(float amount, Weapon* weapon);
  void CheckSize();
  void RefreshScale(bool sizeUpFlag);
  // The opening's diameter in metres for hole size s.
  [[nodiscard]] static float OpeningDiameter(float s) { return kHoleMetresPerScale * s; }
  [[nodiscard]] float CurrentVisualScale() const;
  // The nearest centre (world x, z) at which the whole opening lies on the floor.
  [[nodiscard]] engine::Vector2 ClampToFloor(engine::Vector2 centre) const;

 private:
  void ApplySizing(float s);
  // The pull on the victims of this physics step; the hole's rim is at `centre` moving at
  // `holeVelocity` (metres per second).
  void PullVictims(const engine::Vector3& centre, const engine::Vector3& holeVelocity);
  void SwallowSphere();
  void Magnet();
  void ReleaseVictims();
  void TakeVictim(engine::Collider& collider);
  void Freeze(engine::Collider& collider);
  void ShowSkin(int index, bool alwaysSetFill);
  void ShowPowerText(float amount, const Weapon* weapon);
  void AnimateSizeUpText();
  void ShowCopyOf(engine::GameObject* effect);
  void PlayAudio(std::string_view cue, int weaponIndex) const;
  [[nodiscard]] bool PlayRunning() const;
  [[nodiscard]] bool IsOwnObject(const engine::GameObject& go) const;

  float totalPower = 0;
  float _playerPower = 0;
  engine::MaterialPtr _fillMaterial;                      // the hole mask's pit: the fill the skin colours
  std::vector<engine::Collider*> _childColliders;         // scratch of the victim release
  std::vector<engine::Ref<engine::Rigidbody>> _fallenIn;  // bodies OnSwallowed has reported
};

}  // namespace pitmaw
