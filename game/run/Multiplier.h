#pragma once
// A score multiplier gate on the run path. The run manager gives each gate its value and colour
// in path order (InitMultiplier); the runner passes through it once (Interact), which lights it
// in the passed colour. Its labels show "x" and the value with one decimal ("x1.5").
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
class Text;
}  // namespace engine

namespace pitmaw {

class Multiplier final : public engine::Component {
 public:
  static inline const std::string kTag = "Multiplier";

  float multiplierValue = 0;
  std::vector<engine::Text*> multiplierTexts;     // the labels showing the value
  std::vector<engine::MeshRenderer*> _renderers;  // what takes the gate's colour
  engine::MaterialPtr _activeMat;                 // the colour once passed
  bool isUsed = false;                            // the runner has passed it

  // Stores the value and the colour, shows the colour on every renderer and the value on every
  // label.
  void InitMultiplier(float value, const engine::MaterialPtr& mat);
  // Passed: used, and every renderer takes _activeMat.
  void Interact();

  [[nodiscard]] const engine::MaterialPtr& material() const { return _material; }
  // "x" and the value with one decimal.
  [[nodiscard]] static std::string Label(float value);

 private:
  engine::MaterialPtr _material;
};

}  // namespace pitmaw
