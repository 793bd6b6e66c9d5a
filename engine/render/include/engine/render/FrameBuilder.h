#pragma once
// Turns the live render components into a RenderFrame: one view per enabled camera (those with a
// render texture first, then by depth), objects outside the camera's layers or its view left
// out. First the holes in view (their masks in one batch, then one pit each, and the view's list
// of openings the mesh shading clips by), then meshes grouped by (queue, material, mesh) into
// instanced batches, queues above alpha-test sorted back to front, then particles and trails.
// Opaque instances go front to back within their batch (the depth test rejects what they hide
// early), and those reaching below a hole's floor get batches of their own, shaded by the holes. The batch
// count depends on how many distinct meshes and materials are visible, not on how many objects use them.
#include <cstdint>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class FrameBuilder {
 public:
  FrameBuilder();
  void Build(RenderFrame& frame);

 private:
  struct Item {
    uint64_t key;     // queue, then material, then mesh
    float depth;      // distance along the view: back to front, or front to back in a batch
    uint32_t matrix;  // index into _matrices
    const Mesh* mesh;
    const Material* material;
    bool clipped;  // reaches below a hole's floor
  };
  void BuildView(RenderFrame& frame, Camera& camera);

  std::vector<Camera*> _cameras;
  std::vector<Item> _items;
  std::vector<Matrix4> _matrices;
  std::shared_ptr<Mesh> _maskDisc;  // radius 1, facing up
  std::shared_ptr<Mesh> _pit;       // PitInterior
  bool _warnedHoleCount = false;
};

}  // namespace engine
