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

enum class BatchKind : uint8_t {
  HoleMask,   // writes the stencil where floors must not be drawn; no colour, no depth
  Pit,        // the shaft under an opening, drawn only where the stencil is set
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
};

struct RenderView {
  TextureId target = 0;  // 0: the window
  int width = 0, height = 0;
  Matrix4 view{1}, projection{1}, viewProjection{1};
  Vector3 eye{0};
  Camera::ClearFlags clear = Camera::ClearFlags::SolidColor;
  Color clearColor;
  std::vector<DrawBatch> batches;  // in draw order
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
    for (size_t i = 0; i < viewCount; ++i) views[i].batches.clear();
    viewCount = 0;
    instances.clear();
    particles.clear();
    trailVertices.clear();
  }
  RenderView& AddView() {
    if (viewCount == views.size()) views.emplace_back();
    RenderView& v = views[viewCount++];
    v.batches.clear();
    return v;
  }
};

}  // namespace engine
