#pragma once

namespace pitmaw {

struct ABTestValues;

// Registers the game's scenes with the scene manager in build order; the boot scene is
// first (build index 0), the game scene second (1), the empty scene "Empty" third.
void RegisterScenes();

// The switches of the remote values' holder that are not remote values, from
// data/scene/ABTest.json (the boot scene's holder reads them); a missing file or field keeps the
// value it has.
void ReadHolderSettings(ABTestValues& values);

}  // namespace pitmaw
