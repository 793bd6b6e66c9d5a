#include "engine/render/HoleMask.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

HoleMask::HoleMask() : _pitMaterial(std::make_shared<Material>("HolePit", Color{0.3f, 0.3f, 0.36f, 1})) {
  _pitMaterial->unlit = true;
  _pitMaterial->doubleSided = true;
}

HoleMask::~HoleMask() { RenderRegistry<HoleMask>::Remove(this, _registrySlot); }
void HoleMask::OnEnable() { RenderRegistry<HoleMask>::Add(this, _registrySlot); }
void HoleMask::OnDisable() { RenderRegistry<HoleMask>::Remove(this, _registrySlot); }

float HoleMask::worldRadius() const {
  const Vector3 s = transform().lossyScale();
  return radius * std::max(std::abs(s.x), std::abs(s.z));
}

}  // namespace engine
