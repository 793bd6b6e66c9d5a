#pragma once
// Says on a rewarded-video button whether a video can be shown now: while none is available the
// button greys and its label reads `unavailableText` ("NO VIDEO"); it stays tappable, and a tap
// still asks for a video (the hub then waits for one). Availability is read a few times a second
// while the button is shown.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace pitmaw {

class VideoButtonState final : public engine::Component {
 public:
  engine::Text* label = nullptr;        // the button's caption
  engine::Image* background = nullptr;  // the button's body
  std::string availableText;            // the caption with a video to show
  std::string unavailableText = "NO VIDEO";
  engine::Color unavailableColor{0.6f, 0.64f, 0.71f, 1};
  float pollSeconds = 0.25f;  // real seconds between two looks at the video service

  [[nodiscard]] bool showsAvailable() const { return _available; }

  void OnEnable() override;
  void Update() override;

 private:
  void Apply(bool available);
  engine::Color _availableColor{1, 1, 1, 1};
  bool _colorTaken = false;
  bool _available = true;
  float _untilPoll = 0;
};

}  // namespace pitmaw
