/*
 * Collects mesh parts with a placement and a tint, then bakes them into a single mesh. Bake copies
 * the parts' vertices as they are at that moment, so later changes to a part do not reach the
 * baked result.
 */
#include "engine/render/Model.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {
// Works on each 8-bit channel in place, rounding and clamping: 200 times 0.5 gives 100, and 200
// times 1.5 stops at 255 instead of spilling into the next channel.
uint32_t Multiply(uint32_t packed, const Color& c) {
  auto channel = [&](int shift, float f) {
    const float v = static_cast<float>((packed >> shift) & 0xFFu) * f;
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v + 0.5f)) << shift;
  };
  return channel(0, c.r) | channel(8, c.g) | channel(16, c.b) | channel(24, c.a);
}
}  // namespace

Model& Model::Add(MeshPtr mesh, const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                  const Color& color) {
  const Matrix4 m =
      glm::translate(Matrix4(1), position) * glm::mat4_cast(rotation) * glm::scale(Matrix4(1), scale);
  return Add(std::move(mesh), m, color);
}

Model& Model::Add(MeshPtr mesh, const Matrix4& local, const Color& color) {
  // Bake follows each part's mesh pointer without a test, so null is turned away here.
  if (!mesh) {
    LogWarning("Model::Add: a part without a mesh was left out");
    return *this;
  }
  _parts.push_back({std::move(mesh), local, color});
  return *this;
}

std::shared_ptr<Mesh> Model::Bake(std::string name) const {
  auto out = std::make_shared<Mesh>(std::move(name));
  size_t vertexCount = 0, indexCount = 0;
  for (const Part& p : _parts) {
    vertexCount += p.mesh->vertices.size();
    indexCount += p.mesh->indices.size();
  }
  out->vertices.reserve(vertexCount);
  out->indices.reserve(indexCount);
  for (const Part& p : _parts) {
    // Indices of a part count from its own first vertex; base shifts them to where its vertices
    // start in the baked mesh.
    const auto base = static_cast<uint32_t>(out->vertices.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale, where
    // the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.local)));
    for (const MeshVertex& v : p.mesh->vertices) {
      MeshVertex w = v;
      w.position = Vector3(p.local * Vector4(v.position, 1));
      const Vector3 n = normalMatrix * v.normal;
      w.normal = glm::dot(n, n) > 0 ? glm::normalize(n) : v.normal;
      w.color = Multiply(v.color, p.color);
      out->vertices.push_back(w);
    }
    // A mirroring part turns its triangles inside out; swap two corners to keep them facing out.
    const bool mirrored = glm::determinant(glm::mat3(p.local)) < 0;
    const auto& idx = p.mesh->indices;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      out->indices.push_back(base + idx[i]);
      out->indices.push_back(base + idx[mirrored ? i + 2 : i + 1]);
      out->indices.push_back(base + idx[mirrored ? i + 1 : i + 2]);
    }
  }
  // Sets the bounds, which culling reads.
  out->Apply();
  return out;
}

}  // namespace engine
