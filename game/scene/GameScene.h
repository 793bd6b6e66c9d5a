#pragma once
// The game scene: one level attempt, built by BuildGameScene (the screens and groups it is made
// of are in GameSceneParts.h).
#include <string_view>

namespace engine {
class Scene;
}

namespace pitmaw {

inline constexpr std::string_view kGameSceneName = "GameScene";

// Registers the scene's own templates: the pooled "+power" text and the flying coin and gem.
void RegisterGameScenePrefabs();

void BuildGameScene(engine::Scene& scene);

}  // namespace pitmaw
