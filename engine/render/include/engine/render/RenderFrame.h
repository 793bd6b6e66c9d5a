#pragma once
// What one frame draws, built from the scene by FrameBuilder and consumed by a backend. Every
// list is reused from frame to frame, so building allocates nothing once warm.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Mesh;
class Material;

struct ParticleInstance {
  Vector4 positionSize;  // world position, size in metres
  Vector4 color;
  Vector4 spin;  // rotation (radians), tumble (height factor -1..1), look (0 spark, 1 confetti), unused
};

struct TrailVertex {
  Vector3 position;
  uint32_t color;  // RGBA8
};

// An opening in the floors as the mesh shading sees it: below `floorY`, fragments are drawn
// only inside the ellipse and fade toward `deep` with depth.
struct HoleView {
  Vector3 centre{0};     // on the floor plane
  Vector2 radii{1, 1};   // half-axes along x and z, metres
  float shadeDepth = 1;  // metres below the floor over which the pit dims by a factor e
  Color wall;            // the inner wall just below the rim
  Color deep;            // the pit's depths
};

enum class BatchKind : uint8_t {
  HoleMask,   // writes the stencil where floors must not be drawn; no colour, no depth
  Pit,        // the shaft under an opening (holes[hole]), drawn only where the stencil is set
  Mesh,       // instanced mesh with a material
  Particles,  // instanced camera-facing quads
  Trails,     // triangles in trailVertices
};

struct DrawBatch {
  BatchKind kind = BatchKind::Mesh;
  const Mesh* mesh = nullptr;          // HoleMask, Pit, Mesh
  const Material* material = nullptr;  // Pit, Mesh
  TextureId texture = 0;               // Particles
  uint32_t first =
      0;  // first instance (HoleMask, Pit, Mesh: in instances; Particles: in particles) or vertex
  uint32_t count = 0;
  uint32_t hole = 0;     // Pit: index into the view's holes
  bool clipped = false;  // Mesh: some instance reaches below a hole's floor (shaded by the holes)
};

struct RenderView {
  TextureId target = 0;  // 0: the window
  int width = 0, height = 0;
  Matrix4 view{1}, projection{1}, viewProjection{1};
  Vector3 eye{0};
  Camera::ClearFlags clear = Camera::ClearFlags::SolidColor;
  Color clearColor;
  std::vector<DrawBatch> batches;  // in draw order
  // The openings this view's meshes are clipped by (at most kMaxHoles; further ones are not
  // cut out).
  static constexpr size_t kMaxHoles = 4;
  std::vector<HoleView> holes;
};

struct FrameLight {
  bool present = false;
  Vector3 direction{0, -1, 0};  // the way the light travels
  Color color;
  float intensity = 0;
  Color ambient;
};

struct FrameFog {
  bool enabled = false;
  Color color;
  float start = 0, end = 1;
};

struct RenderFrame {
  std::vector<RenderView> views;  // only the first viewCount are this frame's
  size_t viewCount = 0;
  std::vector<Matrix4> instances;  // model matrices of every batch
  std::vector<ParticleInstance> particles;
  std::vector<TrailVertex> trailVertices;
  FrameLight light;
  FrameFog fog;

  void Clear() {
    for (size_t i = 0; i < viewCount; ++i) {
      views[i].batches.clear();
      views[i].holes.clear();
    }
    viewCount = 0;
    instances.clear();
    particles.clear();
    trailVertices.clear();
  }
  RenderView& AddView() {
    if (viewCount == views.size()) views.emplace_back();
    RenderView& v = views[viewCount++];
    v.batches.clear();
    v.holes.clear();
    return v;
  }
};

}  // namespace engine
