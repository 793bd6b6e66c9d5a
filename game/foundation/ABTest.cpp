/*
 * Keeps a single holder of the tuned values alive across scenes and lends out built-in defaults
 * while there is none.
 */
#include "game/foundation/ABTest.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace pitmaw {

const ABTestValues& ABTest::Current() {
  static const ABTestValues defaults;
  return instance ? static_cast<const ABTestValues&>(*instance) : defaults;
}

void ABTest::Awake() {
  if (instance == nullptr) {
    instance = this;
  } else if (instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  engine::DontDestroyOnLoad(gameObject());
  FetchABValues();
}

void ABTest::OnDestroy() {
  // A duplicate removed by Awake also ends here, and must leave the resident's pointer alone.
  if (instance == this) instance = nullptr;
}

void ABTest::LoadABTests() { FetchABValues(); }

void ABTest::FetchABValues() { CopyRemoteValues(); }

}  // namespace pitmaw
