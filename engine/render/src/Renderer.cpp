/*
 * Keeps a borrowed pointer to the current renderer, which must outlive its use here; while none is
 * set, Current() returns a shared NullRenderer.
 */
#include "engine/render/Renderer.h"

#include "engine/render/NullRenderer.h"

namespace engine {
namespace {
NullRenderer& Fallback() {
  static NullRenderer renderer;
  return renderer;
}
Renderer* gCurrent = nullptr;
}  // namespace

Renderer& Renderer::Current() { return gCurrent ? *gCurrent : Fallback(); }
void Renderer::SetCurrent(Renderer* renderer) { gCurrent = renderer; }

}  // namespace engine
