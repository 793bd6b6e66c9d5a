/*
 * Numbers meshes, measures their bounds and collects the ids of destroyed ones. Call Apply after
 * changing vertices or indices: it raises the revision and recomputes box and sphere.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {
uint32_t gNextMeshId = 1;  // 0 never names a mesh
std::vector<uint32_t> gReleased;
}  // namespace

Mesh::Mesh(std::string meshName) : name(std::move(meshName)), _id(gNextMeshId++) {}

Mesh::~Mesh() { gReleased.push_back(_id); }

void Mesh::Apply() {
  assert(indices.size() % 3 == 0 && "Mesh::Apply: indices must come in threes");
  ++_revision;
  if (vertices.empty()) {
    _bounds = {};
    return;
  }
  Vector3 lo = vertices[0].position, hi = lo;
  for (const auto& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  _bounds.center = (lo + hi) * 0.5f;
  _bounds.extents = (hi - lo) * 0.5f;
  // Measured to the farthest vertex, so the sphere is never larger than one around the box's
  // corners.
  float r2 = 0;
  for (const auto& v : vertices) {
    const Vector3 d = v.position - _bounds.center;
    r2 = std::max(r2, glm::dot(d, d));
  }
  _bounds.radius = std::sqrt(r2);
}

// Appends to out and empties the list, so each id is handed over once.
void Mesh::TakeReleased(std::vector<uint32_t>& out) {
  out.insert(out.end(), gReleased.begin(), gReleased.end());
  gReleased.clear();
}

}  // namespace engine
