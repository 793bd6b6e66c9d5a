#pragma once
// Triangle geometry shared by many renderers. Front faces wind so that (b - a) x (c - a) points
// out of the surface. Edit `vertices` / `indices`, then call Apply(): it refreshes the bounds and
// tells the backend to upload the mesh again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
  Vector3 position{0};
  Vector3 normal{0, 1, 0};
  Vector2 uv{0};
  uint32_t color = 0xFFFFFFFFu;  // RGBA8, r in the lowest byte; multiplies the material colour
};

struct MeshBounds {
  Vector3 center{0};
  Vector3 extents{0};  // half size
  float radius = 0;    // of the sphere around `center` that holds every vertex
};

class Mesh {
 public:
  explicit Mesh(std::string name = {});
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  // Coarser stand-ins, drawn instead of this mesh when it is small on screen: a level applies
  // while one metre of the mesh spans at most `maxPixelsPerMetre` pixels of the view. Listed
  // from the finest to the coarsest, each with fewer pixels per metre than the one before.
  struct Lod {
    std::shared_ptr<const Mesh> mesh;
    float maxPixelsPerMetre = 0;
  };
  std::vector<Lod> lods;
  // The mesh to draw at `pixelsPerMetre`: this one or one of its stand-ins.
  [[nodiscard]] const Mesh& ForPixelsPerMetre(float pixelsPerMetre) const {
    const Mesh* chosen = this;
    for (const Lod& lod : lods) {
      if (pixelsPerMetre > lod.maxPixelsPerMetre) break;
      chosen = lod.mesh.get();
    }
    return *chosen;
  }

  // Call after changing the geometry.
  void Apply();

  [[nodiscard]] uint32_t id() const { return _id; }
  [[nodiscard]] uint32_t revision() const { return _revision; }
  [[nodiscard]] const MeshBounds& bounds() const { return _bounds; }
  [[nodiscard]] int triangleCount() const { return static_cast<int>(indices.size() / 3); }

  // Backend side: ids of meshes deleted since the last call, so their GPU buffers can go.
  static void TakeReleased(std::vector<uint32_t>& out);

 private:
  uint32_t _id;
  uint32_t _revision = 0;
  MeshBounds _bounds;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
