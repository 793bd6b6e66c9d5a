#pragma once
// Something a tween can be bound to and outlive: a value, and how often a tween wrote it.
#include "engine/core/Object.h"

namespace tween_test {

struct Box : engine::Object {
  float value = 0;
  int writes = 0;
};

}  // namespace tween_test
