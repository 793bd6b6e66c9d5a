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
  // The bounds in the stack's own space, less the margin.
  float left = -1.0e9f, right = 1.0e9f, ceiling = 1.0e9f;
  if (bounds) {
    engine::Vector3 corners[4];
    bounds->GetWorldCorners(corners);
    const engine::Vector3 low = transform().InverseTransformPoint(corners[0]);
    const engine::Vector3 high = transform().InverseTransformPoint(corners[2]);
    left = low.x + margin;
    right = high.x - margin;
    ceiling = high.y - margin;
  }
  auto putAway = [](Member& m) {
    m.text->gameObject().SetActive(false);
    m.text = nullptr;
  };
  // Newest first: it keeps its place nearest the rest line, the older ones make room above it.
  std::sort(_members.begin(), _members.end(),
            [](const Member& a, const Member& b) { return a.text->age() < b.text->age(); });
  float below = floor - gap;  // top edge of the text placed last
  int shown = 0;
  for (size_t i = 0; i < _members.size(); ++i) {
    Member& m = _members[i];
    if (!m.text->keep && ++shown > maxShown) {
      putAway(m);
      continue;
    }
    const float height = m.rect->rect().height * std::abs(m.rect->localScale().y);
    float centre = std::max(m.text->rise(), below + gap + height / 2);
    if (centre + height / 2 > ceiling) {
      if (!m.text->keep) {
        putAway(m);
        continue;
      }
      // A kept label stops at the top; the newer texts it now covers make way for it.
      centre = ceiling - height / 2;
      for (size_t j = 0; j < i; ++j) {
        Member& newer = _members[j];
        if (newer.text && newer.top + gap > centre - height / 2 && newer.bottom < centre + height / 2)
          putAway(newer);
      }
    }
    m.bottom = centre - height / 2;
    m.top = below = centre + height / 2;
    // Centred over the hole, or as near as the sides allow.
    const float halfWidth = m.rect->rect().width * std::abs(m.rect->localScale().x) / 2;
    const float x = left + halfWidth > right - halfWidth
                        ? (left + right) / 2
                        : std::clamp(0.0f, left + halfWidth, right - halfWidth);
    // The pivot may sit off the middle; a scale shrinks the rectangle about the pivot.
    const float pivotToMiddle = (0.5f - m.rect->pivot().y) * height;
    const float pivotToCentre = (0.5f - m.rect->pivot().x) * halfWidth * 2;
    m.rect->SetAnchoredPosition({x - pivotToCentre, centre - pivotToMiddle});
  }
}

void FloatingTextStack::PutAwayAll() {
  for (engine::Transform* child : transform().children())
    if (child->gameObject().GetComponent<FloatingText>()) child->gameObject().SetActive(false);
}

}  // namespace pitmaw
