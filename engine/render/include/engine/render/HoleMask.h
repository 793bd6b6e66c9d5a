#pragma once
// Cuts a round opening into every floor whose material has `stencilCutout`: a disc of `radius`
// (times the object's scale in x/z) at the object's position, in the xz plane. Under the opening
// a pit is drawn, a dark shaft `pitDepth` deep, so objects falling in are seen sinking, never
// vanishing at the floor.
#include "engine/render/Material.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class HoleMask final : public Component {
 public:
  HoleMask();
  ~HoleMask() override;

  float radius = 0.5f;    // metres before the transform's scale
  float pitDepth = 6.0f;  // metres below the opening
  // Colour of the shaft; its walls shade from this at the rim to near black at the bottom.
  void SetPitColor(const Color& color) { _pitMaterial->color = color; }
  [[nodiscard]] const MaterialPtr& pitMaterial() const { return _pitMaterial; }

  // Radius in world metres (radius times the larger of the x and z scales).
  [[nodiscard]] float worldRadius() const;

  void OnEnable() override;
  void OnDisable() override;
  [[nodiscard]] static const std::vector<HoleMask*>& All() { return RenderRegistry<HoleMask>::All(); }

 private:
  friend class RenderRegistry<HoleMask>;
  MaterialPtr _pitMaterial;
  size_t _registrySlot = RenderRegistry<HoleMask>::kNone;
};

}  // namespace engine
