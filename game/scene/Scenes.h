#pragma once

namespace pitmaw {

// Registers the game's scenes with the scene manager in build order; the boot scene is
// first (build index 0).
void RegisterScenes();

}  // namespace pitmaw
