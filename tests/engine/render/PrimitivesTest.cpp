/*
 * Checks the procedural meshes and the baking of models on the geometry alone, without drawing
 * anything. Closed solids are judged by signed volume, which exposes both holes and inverted
 * faces, and by comparing each triangle's winding with its stored normals. Open shapes have no
 * volume to measure, so their triangles are tested one by one for direction. The model test reuses
 * both helpers on the baked mesh, so a part placed with a mirroring matrix is held to the same
 * rules.
 */
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Model.h"

using namespace engine;

namespace {

// Signed volume by the divergence theorem: positive and close to the solid's volume only when
// the mesh is closed and every face winds outwards.
float SignedVolume(const Mesh& m) {
  double v = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const Vector3 a = m.vertices[m.indices[i]].position;
    const Vector3 b = m.vertices[m.indices[i + 1]].position;
    const Vector3 c = m.vertices[m.indices[i + 2]].position;
    // Each triangle forms a tetrahedron with the origin, and its sign follows the winding: corners
    // (1,0,0), (0,1,0), (0,0,1) add 1/6, and swapping two of them subtracts it.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

// Each face's normal agrees with its vertex normals (lighting and culling see the same side).
void ExpectNormalsAgreeWithWinding(const Mesh& m, const char* name) {
  int disagreeing = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
    // Only the sign matters, so the cross product stays unnormalised. Summing the three normals
    // judges a curved surface by its average direction, and <= also counts zero-area triangles as
    // failures.
    if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++disagreeing;
  }
  EXPECT_EQ(disagreeing, 0) << name;
  // A failed ASSERT leaves only this helper; the calling test carries on with its next shape.
  for (const auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
}

}  // namespace

TEST(Primitives, SolidsAreClosedAndWoundOutwards) {
  const float pi = math::kPi;
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    float volume;     // of the ideal shape
    float tolerance;  // low-poly shapes are a little smaller than the ideal
  };
  // The capsule's height includes its caps: 1.5 - 2 * 0.25 leaves a cylinder 1.0 long, plus one
  // whole sphere of radius 0.25.
  const Case cases[] = {
      {"box", primitives::Box({1, 2, 3}), 6.0f, 1e-4f},
      {"sphere", primitives::Sphere(0.5f, 24, 16), 4.0f / 3 * pi * 0.125f, 0.04f},
      {"cylinder", primitives::Cylinder(0.5f, 2, 32), pi * 0.25f * 2, 0.02f},
      {"capsule", primitives::Capsule(0.25f, 1.5f, 24, 12), pi * 0.0625f * 1.0f + 4.0f / 3 * pi * 0.015625f,
       0.04f},
      {"cone", primitives::Cone(0.5f, 1, 32), pi * 0.25f / 3, 0.02f},
  };
  for (const Case& c : cases) {
    const float v = SignedVolume(*c.mesh);
    EXPECT_GT(v, 0) << c.name << " winds inwards";
    // Dividing by the ideal volume makes the tolerance relative, so 0.04 allows four percent
    // whatever the size.
    EXPECT_NEAR(v / c.volume, 1.0f, c.tolerance) << c.name;
    ExpectNormalsAgreeWithWinding(*c.mesh, c.name);
  }
}

TEST(Primitives, FlatShapesFaceUpAndThePitFacesItsAxis) {
  for (const auto& mesh :
       {primitives::Disc(0.5f), primitives::Ring(0.3f, 0.5f), primitives::Plane(2, 3, 4, 2)}) {
    // An empty mesh would skip the loop below and pass unchecked.
    ASSERT_FALSE(mesh->indices.empty()) << mesh->name;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      const Vector3 a = mesh->vertices[mesh->indices[i]].position;
      const Vector3 b = mesh->vertices[mesh->indices[i + 1]].position;
      const Vector3 c = mesh->vertices[mesh->indices[i + 2]].position;
      ASSERT_GT(glm::cross(b - a, c - a).y, 0) << mesh->name;
    }
  }
  const auto plane = primitives::Plane(2, 3, 4, 2);
  // 4 x 2 cells of two triangles each; the extents below are half of the 2 x 3 size.
  EXPECT_EQ(plane->triangleCount(), 16);
  EXPECT_FLOAT_EQ(plane->bounds().extents.x, 1.0f);
  EXPECT_FLOAT_EQ(plane->bounds().extents.z, 1.5f);

  const auto pit = primitives::PitInterior(16);
  int walls = 0;
  for (size_t i = 0; i < pit->indices.size(); i += 3) {
    const Vector3 a = pit->vertices[pit->indices[i]].position;
    const Vector3 b = pit->vertices[pit->indices[i + 1]].position;
    const Vector3 c = pit->vertices[pit->indices[i + 2]].position;
    const Vector3 face = glm::cross(b - a, c - a);
    const Vector3 centre = (a + b + c) / 3.0f;
    if (std::abs(face.y) < 1e-6f) {
      ++walls;
      // With y dropped, the centre is the direction from the axis out to the wall, so a negative
      // dot product means the face looks inwards.
      EXPECT_LT(glm::dot(face, Vector3(centre.x, 0, centre.z)), 0) << "a wall faces away from the axis";
    } else {
      EXPECT_GT(face.y, 0) << "the floor of the pit faces up";
    }
  }
  // Two triangles for each of the 16 segments; the count also proves that the wall branch ran.
  EXPECT_EQ(walls, 32);
  EXPECT_FLOAT_EQ(pit->bounds().center.y, -0.5f);
}

TEST(Model, BakesPartsIntoOneColouredMeshThatStillFacesOut) {
  const auto box = primitives::Box();
  const auto ball = primitives::Sphere(0.5f, 12, 8);
  Model model;
  model.Add(box, {0, 0.5f, 0}, Quaternion(1, 0, 0, 0), Vector3(1), Color{1, 0, 0, 1})
      .Add(ball, {0, 1.5f, 0}, Quaternion(1, 0, 0, 0), Vector3(1), Color{0, 0, 1, 1})
      .Add(box, glm::scale(glm::translate(Matrix4(1), {3, 0, 0}), Vector3(-1, 1, 1)),
           Color{0, 1, 0, 1})  // mirrored
      .Add(nullptr, Color{});  // left out with a warning
  ASSERT_EQ(model.parts().size(), 3u);
  const auto baked = model.Bake("Thing");
  EXPECT_EQ(baked->vertices.size(), 2 * box->vertices.size() + ball->vertices.size());
  EXPECT_EQ(baked->indices.size(), 2 * box->indices.size() + ball->indices.size());
  // Colours are packed with red in the lowest byte and alpha in the highest.
  EXPECT_EQ(baked->vertices.front().color, 0xFF0000FFu) << "white vertices take the part's red";
  // Parts are baked in the order they were added, so the ball's vertices start right after the
  // first box's.
  EXPECT_EQ(baked->vertices[box->vertices.size()].color, 0xFFFF0000u) << "the ball is blue";
  EXPECT_FLOAT_EQ(baked->bounds().center.y, 0.75f);  // from -0.5 (mirrored box) to 2.0 (ball top)
  // The ball's own measured volume is used because a 12 x 8 sphere falls short of the ideal. A
  // mirrored box left inside out would count as -1 and put the sum off by 2.
  const float expected = 1.0f + SignedVolume(*ball) + 1.0f;
  EXPECT_NEAR(SignedVolume(*baked), expected, 1e-3f) << "the mirrored box must still wind outwards";
  ExpectNormalsAgreeWithWinding(*baked, "baked model");
}
