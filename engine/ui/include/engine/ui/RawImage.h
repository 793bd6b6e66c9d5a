#pragma once
// A texture drawn in its rectangle, e.g. a camera's render texture. uvRect picks the part of
// the texture shown (x, y, width, height in texture coordinates, v up).
#include "engine/render/UiDrawList.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage final : public Graphic {
 public:
  TextureId texture = 0;
  Vector4 uvRect{0, 0, 1, 1};

  void Populate(UiMesh& mesh, float alpha) override;
};

}  // namespace engine
