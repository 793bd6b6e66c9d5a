#pragma once

namespace pitmaw {

// Registers the game's scenes with the scene manager in build order; the boot scene is
// first (build index 0), the game scene second (1), the empty scene "Empty" third.
void RegisterScenes();

}  // namespace pitmaw
