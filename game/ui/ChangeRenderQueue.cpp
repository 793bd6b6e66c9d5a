/*
 * Assigns LayerOnEnter or LayerOnExit to a Player-tagged object from the trigger callbacks;
 * colliders on objects with other tags change nothing.
 */
#include "game/ui/ChangeRenderQueue.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace pitmaw {

void ChangeRenderQueue::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) other.gameObject().SetLayer(LayerOnEnter);
}

void ChangeRenderQueue::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) other.gameObject().SetLayer(LayerOnExit);
}

}  // namespace pitmaw
