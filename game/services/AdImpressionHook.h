#pragma once
// Turns on the publisher's ad-impression analytics on its first frame; nothing else.
#include "engine/scene/Component.h"

namespace pitmaw {

class AdImpressionHook final : public engine::Component {
 public:
  void Start() override;
};

}  // namespace pitmaw
