/*
 * Shows a gate's value and colour, and swaps the colour for _activeMat once the gate is passed.
 */
#include "game/run/Multiplier.h"

#include <fmt/format.h>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"

namespace pitmaw {

// A whole value keeps its decimal: 2 gives "x2.0".
std::string Multiplier::Label(float value) { return fmt::format("x{:.1f}", value); }

void Multiplier::InitMultiplier(float value, const engine::MaterialPtr& mat) {
  multiplierValue = value;
  _material = mat;
  for (engine::MeshRenderer* renderer : _renderers)
    if (renderer) renderer->SetMaterial(mat);
  const std::string text = Label(value);
  for (engine::Text* label : multiplierTexts)
    if (label) label->SetText(text);
}

void Multiplier::Interact() {
  isUsed = true;
  // Without a passed colour the gate still counts as used and keeps its colour.
  if (!_activeMat) return;
  for (engine::MeshRenderer* renderer : _renderers)
    if (renderer) renderer->SetMaterial(_activeMat);
}

}  // namespace pitmaw
