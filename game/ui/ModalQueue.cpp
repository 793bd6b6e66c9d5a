/*
 * Polls the listed modals once a frame and settles on a single one in _current, hiding the others
 * and queueing them in _waiting. Modals are held through Refs, so a destroyed one reads as null
 * and is skipped.
 */
#include "game/ui/ModalQueue.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "game/session/GameManager.h"

namespace pitmaw {

void ModalQueue::Add(engine::GameObject& modal) {
  for (const auto& ref : _modals)
    if (ref.Get() == &modal) return;
  _modals.emplace_back(&modal);
  _waiting.reserve(_modals.size());
}

bool ModalQueue::IsWaiting(const engine::GameObject& modal) const {
  return std::any_of(_waiting.begin(), _waiting.end(),
                     [&modal](const auto& ref) { return ref.Get() == &modal; });
}

void ModalQueue::LateUpdate() {
  engine::GameObject* up = _current.Get();
  if (up && !up->activeInHierarchy()) up = nullptr;
  const bool playing = GameManager::gm && GameManager::gm->state().started;
  // During play, extra modals are still hidden below but no longer queued.
  if (playing) _waiting.clear();

  for (const auto& ref : _modals) {
    engine::GameObject* modal = ref.Get();
    if (!modal || modal == up || !modal->activeInHierarchy()) continue;
    // With nothing up, the first active modal in list order takes the place; if B and C open while
    // A is up, they queue as B, C.
    if (!up) {
      up = modal;
      continue;
    }
    modal->SetActive(false);
    if (!playing && !IsWaiting(*modal)) _waiting.emplace_back(modal);
  }

  // The one up has closed: the next in line opens where its opener left it.
  while (!up && !_waiting.empty()) {
    engine::GameObject* next = _waiting.front().Get();
    _waiting.erase(_waiting.begin());
    if (!next) continue;
    next->SetActive(true);
    up = next;
  }
  _current = up;
}

}  // namespace pitmaw
