/*
 * Describes an opening in a floor and converts its measures to world units. Each hole creates its
 * own pit material, so recolouring one leaves the others alone.
 */
#include "engine/render/HoleMask.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

HoleMask::HoleMask() : _pitMaterial(std::make_shared<Material>("HolePit", Color{0.02f, 0.02f, 0.03f, 1})) {
  _pitMaterial->unlit = true;
  _pitMaterial->doubleSided = true;
}

HoleMask::~HoleMask() { RenderRegistry<HoleMask>::Remove(this, _registrySlot); }
void HoleMask::OnEnable() { RenderRegistry<HoleMask>::Add(this, _registrySlot); }
void HoleMask::OnDisable() { RenderRegistry<HoleMask>::Remove(this, _registrySlot); }

float HoleMask::WorldScale() const {
  const Vector3 s = transform().lossyScale();
  return std::max(std::abs(s.x), std::abs(s.z));
}

float HoleMask::worldRadius() const { return radius * WorldScale(); }

// Radius 1 under scale (2, 1, 3) gives an ellipse of 2 by 3, while worldRadius() gives 3.
Vector2 HoleMask::worldRadii() const {
  const Vector3 s = transform().lossyScale();
  return {radius * std::abs(s.x), radius * std::abs(s.z)};
}

// The minimum keeps a depth of zero from flattening the pit.
float HoleMask::worldPitDepth() const { return std::max(pitDepth * WorldScale(), 0.01f); }
float HoleMask::worldShadeDepth() const { return std::max(shadeDepth * WorldScale(), 0.01f); }

}  // namespace engine
