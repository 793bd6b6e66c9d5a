#pragma once
// Draws a mesh with a material at its object's transform. Renderers that share a mesh and a
// material are drawn together as one instanced draw.
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material) : _mesh(std::move(mesh)), _material(std::move(material)) {}
  ~MeshRenderer() override;

  [[nodiscard]] const MeshPtr& mesh() const { return _mesh; }
  void SetMesh(MeshPtr mesh) { _mesh = std::move(mesh); }
  [[nodiscard]] const MaterialPtr& material() const { return _material; }
  void SetMaterial(MaterialPtr material) { _material = std::move(material); }

  void OnEnable() override;
  void OnDisable() override;

  [[nodiscard]] static const std::vector<MeshRenderer*>& All() { return RenderRegistry<MeshRenderer>::All(); }

 private:
  friend class RenderRegistry<MeshRenderer>;
  MeshPtr _mesh;
  MaterialPtr _material;
  size_t _registrySlot = RenderRegistry<MeshRenderer>::kNone;
};

}  // namespace engine
