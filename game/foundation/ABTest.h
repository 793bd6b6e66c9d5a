#pragma once
// The resident holder of the remote-tuned values. The first holder created becomes `instance`,
// survives every scene load and copies the remote values; a later one (its scene loaded again)
// destroys itself at once. Other parts read ABTest::instance->hole_speed and so on.
#include "engine/scene/Component.h"
#include "game/foundation/ABTestValues.h"

namespace pitmaw {

class ABTest final : public engine::Component, public ABTestValues {
 public:
  // The resident holder; null until the first holder wakes.
  static inline ABTest* instance = nullptr;
  // The resident holder's values, or the built-in defaults while there is none.
  [[nodiscard]] static const ABTestValues& Current();

  // Copies every remote value again. The game scene calls it each time it starts, so values
  // delivered while a scene runs take effect at the next start.
  void LoadABTests();

  void Awake() override;
  void OnDestroy() override;

 private:
  void FetchABValues();
};

}  // namespace pitmaw
