#pragma once
// The directional light of the scene: it shines along its transform's forward axis. When several
// are enabled the first one enabled is used.
#include "engine/core/Math.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class Light final : public Component {
 public:
  Color color{1, 0.96f, 0.9f, 1};  // = warm white
  float intensity = 1.0f;

  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;

  // The direction the light travels, in world space.
  [[nodiscard]] Vector3 direction() const;
  // The light in use, or null when none is enabled (then surfaces get the ambient light only).
  [[nodiscard]] static Light* main();

 private:
  friend class RenderRegistry<Light>;
  size_t _registrySlot = RenderRegistry<Light>::kNone;
};

}  // namespace engine
