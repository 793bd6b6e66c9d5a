/*
 * Builds simple solids and surfaces as indexed triangle meshes with normals and texture
 * coordinates. Each shape appends vertices to a local Builder, joins them by the returned indices
 * and takes the mesh out with Finish. Shape code need not care about winding: it passes a rough
 * outward direction and Triangle flips what faces the other way. Where neighbouring segments share
 * columns of vertices, the loop runs to `segments` inclusive, so the first and last columns lie in
 * the same place but carry u 0 and u 1.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

#include "engine/render/UiDrawList.h"

namespace engine::primitives {
namespace {

constexpr float kTau = 2.0f * math::kPi;

// Collects vertices and triangles; AddTriangle keeps every front face pointing along `outward`.
class Builder {
 public:
  explicit Builder(std::string name) : _mesh(std::make_shared<Mesh>(std::move(name))) {}

  // Returns the index to use in Triangle and Quad. The normal may have any length except zero,
  // which cannot be normalized.
  uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv, uint32_t color = 0xFFFFFFFFu) {
    _mesh->vertices.push_back({p, glm::normalize(n), uv, color});
    return static_cast<uint32_t>(_mesh->vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
    const auto& v = _mesh->vertices;
    const Vector3 cr = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // The squared cross product is four times the squared area, so this drops triangles below an
    // area of about 5e-8. The limit is absolute and does not scale with the mesh.
    if (glm::dot(cr, cr) < 1e-14f) return;  // collapsed at a pole
    // Swapping two corners reverses the winding. Only the sign of the dot product counts, so
    // `outward` needs neither unit length nor the exact face direction.
    if (glm::dot(cr, outward) < 0) std::swap(b, c);
    _mesh->indices.insert(_mesh->indices.end(), {a, b, c});
  }
  // Two triangles over a, b, c, d (in order around the quad).
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vector3& outward) {
    // Each half is tested on its own, so a quad whose first two corners meet at the top pole of a
    // sphere still yields its second triangle.
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }
  [[nodiscard]] const Vector3& Normal(uint32_t i) const { return _mesh->vertices[i].normal; }
  std::shared_ptr<Mesh> Finish() {
    _mesh->Apply();
    // The mesh is moved out, so the builder must not be used after this.
    return std::move(_mesh);
  }

 private:
  std::shared_ptr<Mesh> _mesh;
};

// Angle 0 points along +x and a quarter turn along +z. With radius 1 the result also serves as a
// direction.
Vector3 Around(float angle, float radius, float y) {
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// A flat fan facing `normal` (+y or -y) at height y.
void Cap(Builder& b, float radius, float y, float normalY, int segments) {
  // The cap has rim vertices of its own with a flat normal; sharing those of a side wall would
  // smooth the shading across the edge.
  const Vector3 n(0, normalY, 0);
  const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
  uint32_t prev = 0;
  for (int i = 0; i <= segments; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const uint32_t v =
        b.Vertex(Around(a, radius, y), n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    if (i > 0) b.Triangle(centre, prev, v, n);
    prev = v;
  }
}

}  // namespace

std::shared_ptr<Mesh> Box(const Vector3& size) {
  Builder b("Box");
  const Vector3 h = size * 0.5f;
  const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : normals) {
    // Any axis not parallel to the normal will do for u; the cross product then gives the second
    // axis of the face. For +x, u is +y and v is +z.
    const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const Vector3 v = glm::cross(n, u);
    // The products are per component: size (2, 4, 6) gives h (1, 2, 3), so the +x face has its
    // centre at (1, 0, 0) and half-edges (0, 2, 0) and (0, 0, 3).
    const Vector3 c = n * h;
    const Vector3 du = u * h, dv = v * h;
    // Every face gets four vertices of its own, 24 in all, so normals are not shared across the
    // edges and they stay sharp.
    const uint32_t i0 = b.Vertex(c - du - dv, n, {0, 0});
    const uint32_t i1 = b.Vertex(c + du - dv, n, {1, 0});
    const uint32_t i2 = b.Vertex(c + du + dv, n, {1, 1});
    const uint32_t i3 = b.Vertex(c - du + dv, n, {0, 1});
    b.Quad(i0, i1, i2, i3, n);
  }
  return b.Finish();
}

namespace {
// Rings of a sphere from the top pole to the bottom one; the upper half is lifted by `lift`
// and the lower half lowered by it (a capsule), with the equator doubled when lift > 0.
std::shared_ptr<Mesh> RoundSolid(const char* name, float radius, float lift, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  // A capsule needs a ring exactly on the equator to split there: 5 rings become 6, and ring 3
  // lies at 90 degrees.
  if (lift > 0 && rings % 2 == 1) ++rings;
  Builder b(name);
  struct RingBand {
    float theta;
    float offset;
  };
  std::vector<RingBand> bands;
  for (int i = 0; i <= rings; ++i) {
    const float theta = math::kPi * static_cast<float>(i) / static_cast<float>(rings);
    if (lift > 0 && i == rings / 2) {
      // Both copies have the same horizontal normal and differ only in height, so the quads
      // between them form the straight wall.
      bands.push_back({theta, lift});
      bands.push_back({theta, -lift});
    } else {
      bands.push_back({theta, lift > 0 ? (i < rings / 2 ? lift : -lift) : 0});
    }
  }
  const float totalHeight = 2 * (radius + lift);
  std::vector<uint32_t> prevRow, row;
  for (size_t r = 0; r < bands.size(); ++r) {
    row.clear();
    const float st = std::sin(bands[r].theta), ct = std::cos(bands[r].theta);
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTau * static_cast<float>(s) / static_cast<float>(segments);
      const Vector3 n(st * std::cos(phi), ct, st * std::sin(phi));
      const Vector3 p = n * radius + Vector3(0, bands[r].offset, 0);
      // Maps the lowest point to 0 and the highest to 1. With radius 1 and lift 1 the total height
      // is 4, so the upper equator at y = 1 gets 0.75.
      const float v = 0.5f + p.y / totalHeight;
      row.push_back(b.Vertex(p, n, {static_cast<float>(s) / static_cast<float>(segments), v}));
    }
    if (!prevRow.empty()) {
      for (int s = 0; s < segments; ++s) {
        const auto i = static_cast<size_t>(s);
        // The sum of the corner normals points away from the surface even where two corners meet
        // at a pole.
        const Vector3 outward =
            b.Normal(prevRow[i]) + b.Normal(prevRow[i + 1]) + b.Normal(row[i]) + b.Normal(row[i + 1]);
        b.Quad(prevRow[i], prevRow[i + 1], row[i + 1], row[i], outward);
      }
    }
    // The finished row becomes the previous one, and the old storage is cleared and reused for the
    // next.
    std::swap(prevRow, row);
  }
  return b.Finish();
}
}  // namespace

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  return RoundSolid("Sphere", radius, 0, segments, rings);
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  // The height includes both round ends: height 2 with radius 0.5 lifts each half by 0.5. A height
  // below the diameter gives a lift of 0, hence a plain sphere.
  const float lift = std::max(height * 0.5f - radius, 0.0f);
  return RoundSolid("Capsule", radius, lift, segments, rings);
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Builder b("Cylinder");
  const float h = height * 0.5f;
  uint32_t prevTop = 0, prevBottom = 0;
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float a = kTau * u;
    const Vector3 n = Around(a, 1, 0);
    const uint32_t top = b.Vertex(Around(a, radius, h), n, {u, 1});
    const uint32_t bottom = b.Vertex(Around(a, radius, -h), n, {u, 0});
    // The outward direction is taken half a segment back, at the middle of the quad: with 8
    // segments the first quad ends at 45 degrees and uses 22.5.
    if (i > 0) b.Quad(prevBottom, bottom, top, prevTop, Around(a - kTau * 0.5f / segments, 1, 0));
    prevTop = top;
    prevBottom = bottom;
  }
  Cap(b, radius, h, 1, segments);
  Cap(b, radius, -h, -1, segments);
  return b.Finish();
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Builder b("Cone");
  const float h = height * 0.5f;
  // The side falls by `height` while it moves out by `radius`, so its normal is in the ratio 1 out
  // to radius / height up: radius 1 and height 2 tilt it by 0.5. The floor avoids a division by
  // zero for a flat cone.
  const float slope = radius / std::max(height, 1e-6f);  // normal tilts up by the side's slope
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const float am = (a0 + a1) * 0.5f;
    const Vector3 n0 = Around(a0, 1, slope), n1 = Around(a1, 1, slope), nm = Around(am, 1, slope);
    const uint32_t v0 = b.Vertex(Around(a0, radius, -h), n0, {static_cast<float>(i) / segments, 0});
    const uint32_t v1 = b.Vertex(Around(a1, radius, -h), n1, {static_cast<float>(i + 1) / segments, 0});
    // Each segment has its own tip vertex with the normal of its middle angle, since no single
    // normal at the tip would suit all sides.
    const uint32_t tip = b.Vertex({0, h, 0}, nm, {(static_cast<float>(i) + 0.5f) / segments, 1});
    b.Triangle(v0, v1, tip, nm);
  }
  Cap(b, radius, -h, -1, segments);
  return b.Finish();
}

std::shared_ptr<Mesh> Disc(float radius, int segments) {
  Builder b("Disc");
  // The disc lies at y = 0 and has only an upward face.
  Cap(b, radius, 0, 1, std::max(segments, 3));
  return b.Finish();
}

std::shared_ptr<Mesh> Ring(float innerRadius, float outerRadius, int segments) {
  segments = std::max(segments, 3);
  Builder b("Ring");
  const Vector3 up(0, 1, 0);
  uint32_t prevIn = 0, prevOut = 0;
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float a = kTau * u;
    const uint32_t in = b.Vertex(Around(a, innerRadius, 0), up, {u, 0});
    const uint32_t out = b.Vertex(Around(a, outerRadius, 0), up, {u, 1});
    // With an inner radius of 0 the second half of each quad collapses and Triangle drops it,
    // which leaves a filled disc.
    if (i > 0) b.Quad(prevIn, prevOut, out, in, up);
    prevIn = in;
    prevOut = out;
  }
  return b.Finish();
}

std::shared_ptr<Mesh> Plane(float width, float depth, int cellsX, int cellsZ) {
  // At least one cell each way, since the counts are divisors below.
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  Builder b("Plane");
  const Vector3 up(0, 1, 0);
  const auto stride = static_cast<uint32_t>(cellsX + 1);
  for (int z = 0; z <= cellsZ; ++z)
    for (int x = 0; x <= cellsX; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(cellsX);
      const float v = static_cast<float>(z) / static_cast<float>(cellsZ);
      b.Vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, up, {u, v});
    }
  for (uint32_t z = 0; z < static_cast<uint32_t>(cellsZ); ++z)
    for (uint32_t x = 0; x < static_cast<uint32_t>(cellsX); ++x) {
      // Vertices were added row by row along x, so this index relies on the loop order above. With
      // 2 cells in x the stride is 3, and cell (1, 1) uses vertices 4, 5, 8 and 7.
      const uint32_t i = z * stride + x;
      b.Quad(i, i + 1, i + 1 + stride, i + stride, up);
    }
  return b.Finish();
}

// An open shaft of radius 1 from y = 0 down to -1, with a floor. The faces point inwards, so it is
// meant to be seen from inside or above.
std::shared_ptr<Mesh> PitInterior(int segments) {
  segments = std::max(segments, 3);
  Builder b("PitInterior");
  // Brightness at the rim and at the bottom: the shaft fades to near black.
  const uint32_t rim = PackColor({0.55f, 0.55f, 0.6f, 1});
  const uint32_t deep = PackColor({0.04f, 0.04f, 0.05f, 1});
  uint32_t prevTop = 0, prevBottom = 0;
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float a = kTau * u;
    const Vector3 inward = -Around(a, 1, 0);
    // The wall's colours differ only between top and bottom, so the fade comes from interpolation
    // down each quad.
    const uint32_t top = b.Vertex(Around(a, 1, 0), inward, {u, 1}, rim);
    const uint32_t bottom = b.Vertex(Around(a, 1, -1), inward, {u, 0}, deep);
    if (i > 0) b.Quad(prevBottom, bottom, top, prevTop, -Around(a - kTau * 0.5f / segments, 1, 0));
    prevTop = top;
    prevBottom = bottom;
  }
  const Vector3 up(0, 1, 0);
  // Built here and not with Cap, whose vertices keep the default white; the floor needs the same
  // dark colour as the foot of the wall.
  const uint32_t centre = b.Vertex({0, -1, 0}, up, {0.5f, 0.5f}, deep);
  uint32_t prev = 0;
  for (int i = 0; i <= segments; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const uint32_t v = b.Vertex(Around(a, 1, -1), up, {0.5f, 0.5f}, deep);
    if (i > 0) b.Triangle(centre, prev, v, up);
    prev = v;
  }
  return b.Finish();
}

}  // namespace engine::primitives
