#pragma once
// Tests put the game manager into the state a case needs (play started, a given time left, a
// revive open) and read the views it drives, without a public way for game code to do either.
#include "game/session/GameManager.h"

namespace pitmaw::testing {

struct GameManagerAccess {
  static GameManager::State& State(GameManager& gm) { return gm._state; }
  static GameManagerTuning& Tuning(GameManager& gm) { return gm._tuning; }
  static GameManager::Managers& Managers(GameManager& gm) { return gm._managers; }
  static const GameViews& Views(const GameManager& gm) { return gm._views; }
};

}  // namespace pitmaw::testing
