#pragma once
// A small low-poly model made of primitive parts, each with its own local pose and colour.
// Bake() merges the parts into one mesh with vertex colours, so the whole model is one draw
// (and one instance in a batch) instead of one per part.
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class Model {
 public:
  struct Part {
    MeshPtr mesh;
    Matrix4 local{1};
    Color color;
  };

  Model& Add(MeshPtr mesh, const Vector3& position, const Quaternion& rotation = Quaternion(1, 0, 0, 0),
             const Vector3& scale = Vector3(1), const Color& color = {});
  Model& Add(MeshPtr mesh, const Matrix4& local, const Color& color = {});
  // Colour only, at the origin.
  Model& Add(MeshPtr mesh, const Color& color) { return Add(std::move(mesh), Matrix4(1), color); }

  [[nodiscard]] const std::vector<Part>& parts() const { return _parts; }
  [[nodiscard]] std::shared_ptr<Mesh> Bake(std::string name = "Model") const;

 private:
  std::vector<Part> _parts;
};

}  // namespace engine
