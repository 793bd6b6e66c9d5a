/*
 * Draws a texture, or the part of it that uvRect selects, as one quad filling the rect.
 */
#include "engine/ui/RawImage.h"

#include "UiMesh.h"

namespace engine {

void RawImage::Populate(UiMesh& mesh, float alpha) {
  const uint32_t c = VertexColor(color, alpha);
  // The top byte is alpha, so a fully transparent image adds no geometry.
  if ((c >> 24) == 0) return;
  const RectTransform::Rect r = rectTransform().rect();
  mesh.SetTexture(texture);
  mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {uvRect.x, uvRect.y},
               {uvRect.x + uvRect.z, uvRect.y + uvRect.w}, c);
}

}  // namespace engine
