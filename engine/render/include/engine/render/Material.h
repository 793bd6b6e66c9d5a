#pragma once
// How a mesh is shaded. Materials are shared (std::shared_ptr) and edited in place: a level that
// recolours its ground material recolours every renderer that uses it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Material {
 public:
  // Render queues: lower draws first. Queues above kQueueAlphaTest are sorted back to front.
  static constexpr int kQueueBackground = 1000;
  static constexpr int kQueueGeometry = 2000;
  static constexpr int kQueueAlphaTest = 2450;
  static constexpr int kQueueTransparent = 3000;
  static constexpr int kQueueOverlay = 4000;

  explicit Material(std::string name = {}, const Color& color = {});
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  std::string name;
  Color color;                             // = white; multiplies the texture and the mesh's vertex colours
  TextureId texture = 0;                   // = 0: none
  Vector4 textureScaleOffset{1, 1, 0, 0};  // uv * xy + zw
  bool transparent = false;                // alpha blended, no depth write, sorted back to front
  bool unlit = false;                      // ignores the light (colour as is), still fogged
  bool receiveFog = true;
  bool doubleSided = false;  // draws back faces too
  // Not drawn where a HoleMask marked the stencil: the floor around a hole.
  bool stencilCutout = false;

  // The queue set with SetRenderQueue, or Geometry / Transparent from `transparent`.
  [[nodiscard]] int renderQueue() const {
    return _queue >= 0 ? _queue : (transparent ? kQueueTransparent : kQueueGeometry);
  }
  void SetRenderQueue(int queue) { _queue = queue; }  // -1: from `transparent`
  // Sorted back to front and drawn after the opaque queues.
  [[nodiscard]] bool sortsByDistance() const { return transparent || renderQueue() > kQueueAlphaTest; }

  [[nodiscard]] uint32_t id() const { return _id; }

 private:
  int _queue = -1;
  uint32_t _id;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
