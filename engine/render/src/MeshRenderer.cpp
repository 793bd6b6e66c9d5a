/*
 * Keeps a mesh renderer in the registry while it is enabled and removes it on destruction.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::~MeshRenderer() { RenderRegistry<MeshRenderer>::Remove(this, _registrySlot); }
void MeshRenderer::OnEnable() { RenderRegistry<MeshRenderer>::Add(this, _registrySlot); }
void MeshRenderer::OnDisable() { RenderRegistry<MeshRenderer>::Remove(this, _registrySlot); }

}  // namespace engine
