#pragma once
// Small null-safe helpers of the end screen's two source files (not part of its interface).
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/foundation/SceneObjects.h"

namespace pitmaw::rewards {

using pitmaw::SetActive;
using pitmaw::SetText;

// Formats into a buffer on the stack: the count-ups write a label every step and must not
// allocate for it.
template <class... Args>
void SetTextf(engine::Text* text, fmt::format_string<Args...> format, Args&&... args) {
  if (!text) return;
  char buffer[64];
  const auto result = fmt::format_to_n(buffer, sizeof buffer, format, std::forward<Args>(args)...);
  text->SetText(std::string_view(buffer, std::min(result.size, sizeof buffer)));
}

}  // namespace pitmaw::rewards
