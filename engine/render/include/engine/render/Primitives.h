#pragma once
// Procedural low-poly meshes, centred on the origin, y up. Every solid is closed and wound
// outwards. Sizes follow one rule: the default of each shape fits a 1 m cube.
#include "engine/render/Mesh.h"

namespace engine::primitives {

[[nodiscard]] std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1));
[[nodiscard]] std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
// Upright (along y), caps included.
[[nodiscard]] std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
// Upright; `height` is the full length including both half-spheres (at least 2 * radius).
[[nodiscard]] std::shared_ptr<Mesh> Capsule(float radius = 0.25f, float height = 1.0f, int segments = 16,
                                            int rings = 8);
// Base at y = -height/2, tip at +height/2.
[[nodiscard]] std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
// Flat shapes in the xz plane, facing up.
[[nodiscard]] std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 32);
[[nodiscard]] std::shared_ptr<Mesh> Ring(float innerRadius = 0.4f, float outerRadius = 0.5f,
                                         int segments = 32);
[[nodiscard]] std::shared_ptr<Mesh> Plane(float width = 1.0f, float depth = 1.0f, int cellsX = 1,
                                          int cellsZ = 1);
// The inside of a pit: an open tube of radius 1 from y = 0 down to y = -1, facing inwards, and
// its floor. Vertex colours darken with depth, so an unlit material reads as a deep shaft.
[[nodiscard]] std::shared_ptr<Mesh> PitInterior(int segments = 32);

}  // namespace engine::primitives
