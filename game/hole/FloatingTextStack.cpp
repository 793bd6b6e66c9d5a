#include "game/hole/FloatingTextStack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace pitmaw {

void FloatingText::Update() {
  _age += engine::Time::deltaTime();
  if (fadeFrom < 0 || _age <= fadeFrom) return;
  if (auto* group = GetComponent<engine::CanvasGroup>()) {
    const float span = std::max(lifetime - fadeFrom, 1e-3f);
    group->alpha = std::clamp(1 - (_age - fadeFrom) / span, 0.0f, 1.0f);
  }
}

void FloatingTextStack::Layout() {
  _members.clear();
  for (engine::Transform* child : transform().children()) {
    engine::GameObject& go = child->gameObject();
    if (!go.activeSelf() || go.IsDestroyed()) continue;
    auto* text = go.GetComponent<FloatingText>();
    engine::RectTransform* rect = go.rectTransform();
    if (text && rect && text->alive()) _members.push_back({text, rect});
  }
  // Newest first: it keeps its place nearest the rest line, the older ones make room above it.
  std::sort(_members.begin(), _members.end(),
            [](const Member& a, const Member& b) { return a.text->age() < b.text->age(); });
  float below = floor - gap;  // top edge of the text placed last
  int shown = 0;
  for (const Member& m : _members) {
    if (!m.text->keep && ++shown > maxShown) {
      m.text->gameObject().SetActive(false);
      continue;
    }
    const float height = m.rect->rect().height * std::abs(m.rect->localScale().y);
    const float centre = std::max(m.text->rise(), below + gap + height / 2);
    below = centre + height / 2;
    // The pivot may sit off the middle; a scale shrinks the rectangle about the pivot.
    const float pivotToMiddle = (0.5f - m.rect->pivot().y) * height;
    const engine::Vector2 at = m.rect->anchoredPosition();
    m.rect->SetAnchoredPosition({at.x, centre - pivotToMiddle});
  }
}

}  // namespace pitmaw
