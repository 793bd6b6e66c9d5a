#pragma once
// Cuts an opening into every floor whose material has `stencilCutout`: an ellipse of `radius`
// times the object's x and z scales, at the object's position, in the xz plane (a circle unless
// the hole is squashed). Under the opening a pit is drawn: an inner wall that darkens from
// `wallColor` just below the rim to the pit colour in its depths, and a floor far below. Any
// fragment of any mesh below the floor plane is drawn only inside the opening, darkened as the
// wall is at its depth, so an object falling in is seen sinking into the dark, and whatever
// lies under the floor elsewhere stays hidden.
#include "engine/render/Material.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class HoleMask final : public Component {
 public:
  HoleMask();
  ~HoleMask() override;

  // Sizes in local units: scaled, as the radius is, by the larger of the x and z scales.
  float radius = 0.5f;
  float pitDepth = 6.0f;    // from the opening to the pit's floor
  float shadeDepth = 0.6f;  // below the floor, the depth over which the pit dims by a factor e
  // Colour of the inner wall just below the rim (before the light's shading).
  Color wallColor{0.34f, 0.34f, 0.4f, 1};
  // Colour of the pit's depths: the wall and whatever sinks fade into it.
  void SetPitColor(const Color& color) { _pitMaterial->color = color; }
  [[nodiscard]] const MaterialPtr& pitMaterial() const { return _pitMaterial; }

  // Radius in world metres (radius times the larger of the x and z scales).
  [[nodiscard]] float worldRadius() const;
  // The opening's half-axes in world metres along x and z.
  [[nodiscard]] Vector2 worldRadii() const;
  // Pit depth and shade depth in world metres.
  [[nodiscard]] float worldPitDepth() const;
  [[nodiscard]] float worldShadeDepth() const;

  void OnEnable() override;
  void OnDisable() override;
  [[nodiscard]] static const std::vector<HoleMask*>& All() { return RenderRegistry<HoleMask>::All(); }

 private:
  friend class RenderRegistry<HoleMask>;
  [[nodiscard]] float WorldScale() const;
  MaterialPtr _pitMaterial;
  size_t _registrySlot = RenderRegistry<HoleMask>::kNone;
};

}  // namespace engine
