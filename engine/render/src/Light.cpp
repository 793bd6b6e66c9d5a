/*
 * Registers lights while they are enabled and gives their direction; main() takes whichever stands
 * first in the registry, or null when it is empty.
 */
#include "engine/render/Light.h"

#include "engine/scene/Transform.h"

namespace engine {

Light::~Light() { RenderRegistry<Light>::Remove(this, _registrySlot); }
void Light::OnEnable() { RenderRegistry<Light>::Add(this, _registrySlot); }
void Light::OnDisable() { RenderRegistry<Light>::Remove(this, _registrySlot); }
Vector3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::main() {
  const auto& all = RenderRegistry<Light>::All();
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine
