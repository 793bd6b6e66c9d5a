#pragma once
// The short announcement of a boss or a bonus level: two bands slide in from above and below
// their resting heights, the two words fly in from the sides, hold, fly out the other way while
// the bands leave, and the banner hides. The resting heights are taken the first time it plays,
// so a banner started again while one runs never drifts; a second start replaces the first.
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace pitmaw {

struct LevelBannerWidgets {
  engine::GameObject* mainPanel = nullptr;
  engine::RectTransform* topText = nullptr;
  engine::RectTransform* bottomText = nullptr;
  engine::RectTransform* topPanel = nullptr;
  engine::RectTransform* bottomPanel = nullptr;
};

class LevelBanner {
 public:
  static constexpr float kTextOffset = 1000;  // reference pixels the words start and end beside the screen
  static constexpr float kPanelsInSeconds = 0.2f;
  static constexpr float kTextInSeconds = 0.6f;
  static constexpr float kHoldSeconds = 0.5f;
  static constexpr float kTextOutSeconds = 0.6f;
  static constexpr float kPanelsOutDelay = 0.3f;  // after the words start to leave
  static constexpr float kPanelsOutSeconds = 0.2f;
  // From the first band's start to the banner hiding.
  static constexpr float kTotalSeconds = kPanelsInSeconds + kTextInSeconds + kHoldSeconds + kTextOutSeconds;

  // Plays the banner on these widgets (the same ones every time); nothing without a main panel.
  void Play(const LevelBannerWidgets& widgets);
  [[nodiscard]] bool IsPlaying() const { return _sequence.IsActive(); }

 private:
  bool _captured = false;
  float _topRest = 0;  // anchored heights of the bands as the scene placed them
  float _bottomRest = 0;
  engine::TweenHandle _sequence;
};

}  // namespace pitmaw
