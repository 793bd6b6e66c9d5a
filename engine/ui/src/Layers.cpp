/*
 * Keeps one process-wide table that gives layer indices their names, filled with the built-in
 * names on first use. An empty string marks a free index, and an index is also the layer's bit in
 * a mask. Lookups compare names exactly, so case matters.
 */
#include "engine/ui/Layers.h"

#include <array>
#include <cstdint>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[Layers::kDefault] = "Default";
    n[Layers::kIgnoreRaycast] = "Ignore Raycast";
    n[Layers::kUI] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

bool Layers::Define(std::string_view name, int index) {
  if (index < 0 || index >= kCount) {
    LogError("Layers::Define: layer index {} for \"{}\" is outside 0..31", index, name);
    return false;
  }
  if (name.empty()) {
    LogError("Layers::Define: empty name for layer {}", index);
    return false;
  }
  auto& names = Names();
  // A name may belong to one index only, or NameToLayer would be ambiguous. Giving an index a new
  // name replaces the old one, built-in names included.
  const int existing = NameToLayer(name);
  if (existing >= 0 && existing != index) {
    LogError("Layers::Define: \"{}\" already names layer {}, not {}", name, existing, index);
    return false;
  }
  names[static_cast<size_t>(index)] = std::string(name);
  return true;
}

int Layers::NameToLayer(std::string_view name) {
  const auto& names = Names();
  for (int i = 0; i < kCount; ++i)
    if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

// The reference points into the table, so its text changes when Define or Reset changes that
// layer; copy it to keep it.
const std::string& Layers::LayerToName(int index) {
  static const std::string kNone;
  if (index < 0 || index >= kCount) return kNone;
  return Names()[static_cast<size_t>(index)];
}

// Unknown names add no bit. Layers 0 and 5 give 1 + 32 = 33.
uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names)
    if (int i = NameToLayer(n); i >= 0) mask |= 1u << static_cast<uint32_t>(i);
  return mask;
}

void Layers::Reset() {
  auto& names = Names();
  // Clearing first removes the names added by Define.
  for (auto& n : names) n.clear();
  names[kDefault] = "Default";
  names[kIgnoreRaycast] = "Ignore Raycast";
  names[kUI] = "UI";
}

}  // namespace engine
