#pragma once
// Names of the 32 object layers. The engine names "Default" (0), "Ignore Raycast" (2) and
// "UI" (5); the game names the rest it uses ("UpgradeButton", "Ground", ...) at start-up.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kUI = 5;

  // Names layer `index`. A bad index or a name already used by another layer is refused with
  // a log line; returns whether the name was taken.
  static bool Define(std::string_view name, int index);
  // The layer's index, or -1 when no layer has that name.
  [[nodiscard]] static int NameToLayer(std::string_view name);
  // The layer's name, or "" for an unnamed or invalid index.
  [[nodiscard]] static const std::string& LayerToName(int index);
  // A bit mask with the bits of the named layers set; unknown names add nothing.
  [[nodiscard]] static uint32_t GetMask(std::initializer_list<std::string_view> names);
  // Back to the engine's names only (tests).
  static void Reset();
};

}  // namespace engine
