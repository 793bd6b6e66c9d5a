#pragma once
// Builds the runner on `root` (PlayerStickman.h): a kinematic body that walks along z, the model
// with the stickman figure (runner clips), its trigger capsule on kLayerRunner, one hand-held model
// per weapon kind (hidden) and the throws' origins in the right hand, with the tuning's speed,
// reach and steering. The scene adds the caption, the steering hint and the manager.
#include "game/run/EOLTuning.h"

namespace engine {
class GameObject;
}

namespace pitmaw {

class PlayerStickman;

PlayerStickman& BuildRunner(engine::GameObject& root, const EOLTuning& tuning);

}  // namespace pitmaw
