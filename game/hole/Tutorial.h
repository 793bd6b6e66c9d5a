#pragma once
// The looping demonstration on the first-play screen: a model hole slides under a row of
// weapons, each falls in as the hole reaches it, a "+1" floats up and a counter rises (the last
// weapon counts 3), and the scene resets to go again. It runs while its object is shown.
//
// The model hole carries a trigger whose events reach the demonstration through
// TutorialTrigger. Every field is set by the scene builder; the texts and the bar may be null.
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Collider;
class RectTransform;
class Rigidbody;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class Tutorial final : public engine::Component {
 public:
  static inline constexpr const char* kCollectibleTag = "Collectible";  // the demonstration's weapons
  static constexpr float kHoleTravel = -0.4f;                           // local x the model hole slides to
  static constexpr float kSlideSeconds = 1.5f;
  static constexpr int kLastWeaponScore = 3;  // what the last weapon of the row counts

  struct CustomTransform {
    engine::Vector3 position{0};  // local position
    engine::Vector3 rotation{0};  // local Euler angles, degrees
  };

  engine::Transform* hole = nullptr;
  std::vector<engine::Rigidbody*> weapons;
  engine::Text* textVFX = nullptr;  // template of the floating score text, hidden
  engine::Slider* progressBar = nullptr;
  engine::Text* progressBarText = nullptr;
  // With both: each score text rises from over the hole, where `stageCamera` shows it in
  // `picture` (the text's parent); without: from the template's place.
  engine::Camera* stageCamera = nullptr;
  engine::RectTransform* picture = nullptr;
  std::vector<CustomTransform> weaponTransforms;  // recorded at the start of every loop
  int index = 0;                                  // weapons fallen in this loop
  bool canSpawn = true;

  void OnEnable() override;
  void OnDisable() override;
  // Starts the demonstration again from its first pose.
  void ShowTutorial();
  // A body entered the model hole's trigger.
  void OnHoleTriggerEnter(engine::Collider& other);

 private:
  engine::Routine Loop();
  void Record();
  void ResetScene();
  void ShowScoreText();
  void SetCount(float value);
  [[nodiscard]] engine::Vector2 ScoreTextStart(const engine::RectTransform& from) const;

  engine::RoutineHandle _loop;
};

// On the model hole: hands its trigger's events to the demonstration.
class TutorialTrigger final : public engine::Component {
 public:
  Tutorial* tutorial = nullptr;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace pitmaw
