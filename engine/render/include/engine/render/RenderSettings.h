#pragma once
// Scene-wide look: linear fog and the ambient light. The game sets these when it builds or
// changes a scene; ResetRenderSettings() gives the defaults back.
#include "engine/core/Math.h"

namespace engine {

struct RenderSettings {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStartDistance = 0;                // metres from the camera where fog begins
  float fogEndDistance = 300;                // metres where the fog colour is all that is left
  Color ambientLight{0.4f, 0.4f, 0.46f, 1};  // added to every lit surface

  [[nodiscard]] static RenderSettings& Get();
};

inline void ResetRenderSettings() { RenderSettings::Get() = RenderSettings{}; }

}  // namespace engine
