#pragma once
// Keeps an interface text over a point of the run as if it stood there: after every frame it
// moves to where the main camera sees `target` (plus `worldOffset`), takes the size a text
// `worldHeight` metres tall has at that distance, and fades into the fog with the scene around
// it (or over its own distances), and fades out when it comes too close. Behind the camera, or
// beyond its distance, it is hidden. The text's rectangle must be anchored at
// its canvas's lower-left corner.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace pitmaw {

class WorldLabel final : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  engine::Vector3 worldOffset{0};
  float worldHeight = 1.5f;  // metres from the text's lowest to highest line
  engine::Text* text = nullptr;
  engine::GameObject* showWith = nullptr;  // when set, shown only while this object is
  // Metres from the camera over which it fades out; both 0: with the fog.
  float fadeFrom = 0, fadeTo = 0;
  // Metres in front of the camera over which it fades in: a label about to pass the camera goes.
  float nearFrom = 3, nearTo = 7;

  void LateUpdate() override;

  [[nodiscard]] bool visible() const { return _visible; }

 private:
  void Show(bool visible);
  bool _visible = true;
};

}  // namespace pitmaw
