/*
 * Turns the hole's swallow and size-up signals into short visual effects. Start finds the
 * PlayerController on its own object and subscribes; from then on the signals run Swallowed and
 * SizedUp until OnDestroy unsubscribes. A swallow emits particles in the colour ColorOf picks and
 * then squashes the body, while a size-up punches the body and runs the ring flash. Both scale the
 * same transform, so running tweens are cleared first, and an active punch keeps a squash from
 * starting.
 */
#include "game/hole/HoleJuice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/hole/PlayerController.h"

namespace pitmaw {
namespace {

using engine::Color;
using engine::Vector3;

// Red sits in the lowest byte and alpha in the highest, so 0xFF0080FF gives red 1, green 128/255
// or about 0.5, blue 0 and alpha 1.
Color Unpack(uint32_t c) {
  return {static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
          static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 24) & 0xFF) / 255.0f};
}

// The hole's radius in metres (the pop and its speeds follow the hole's size).
float OpeningRadius(const PlayerController& hole) {
  return PlayerController::OpeningDiameter(hole.CurrentVisualScale()) / 2;
}

}  // namespace

void HoleJuice::Start() {
  auto* hole = GetComponent<PlayerController>();
  if (!hole) return;
  _hole = engine::Ref<PlayerController>(hole);
  _swallowToken =
      hole->OnSwallowed.AddListener([this](engine::GameObject& object, float) { Swallowed(object); });
  _sizeUpToken = hole->OnSizeUp.AddListener([this](bool, int) { SizedUp(); });
}

void HoleJuice::OnDestroy() {
  // The controller may be gone first; the Ref then yields null and there is nothing to unsubscribe
  // from.
  if (PlayerController* hole = _hole.Get()) {
    hole->OnSwallowed.RemoveListener(_swallowToken);
    hole->OnSizeUp.RemoveListener(_sizeUpToken);
  }
}

Color HoleJuice::ColorOf(const engine::GameObject& object) {
  const auto* renderer = object.GetComponentInChildren<engine::MeshRenderer>();
  const engine::Mesh* mesh = renderer ? renderer->mesh().get() : nullptr;
  if (!mesh || mesh->indices.size() < 3) return {1, 1, 1, 1};
  // A few distinct colours at most (low-poly models): sum the triangle areas of each.
  struct Bucket {
    uint32_t color = 0;
    float area = 0;
  };
  std::array<Bucket, 8> buckets{};
  size_t used = 0;
  const auto& v = mesh->vertices;
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const engine::MeshVertex& a = v[mesh->indices[i]];
    // Half the cross product of two edges is the area in the mesh's own units: edges of 2 and 3 at
    // a right angle give 3. The first corner's colour stands for the whole triangle.
    const float area = 0.5f * glm::length(glm::cross(v[mesh->indices[i + 1]].position - a.position,
                                                     v[mesh->indices[i + 2]].position - a.position));
    size_t k = 0;
    while (k < used && buckets[k].color != a.color) ++k;
    if (k == used) {
      if (used == buckets.size()) continue;  // a ninth colour is too small to matter
      buckets[used++].color = a.color;
    }
    buckets[k].area += area;
  }
  // At least one triangle was read, so the range is not empty; on equal areas the colour met first
  // wins.
  const auto best = std::max_element(buckets.begin(), buckets.begin() + static_cast<std::ptrdiff_t>(used),
                                     [](const Bucket& x, const Bucket& y) { return x.area < y.area; });
  Color c = Unpack(best->color);
  if (const engine::Material* m = renderer->material().get())
    c = {c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, 1};
  c.a = 1;
  return c;
}

void HoleJuice::Swallowed(engine::GameObject& object) {
  const PlayerController* hole = _hole.Get();
  if (pop && hole) {
    const float r = OpeningRadius(*hole);
    const Color c = ColorOf(object);
    pop->startColor = c;
    pop->startColorAlt = Color::Lerp(c, Color{1, 1, 1, 1}, 0.45f);
    pop->randomBetweenColors = true;
    // The burst is sized to the opening: a wider hole throws bigger bits further.
    pop->shapeRadius = 0.55f * r;
    // At r = 2 the bits leave at 4.4 to 7.2 and measure 0.14 to 0.28.
    pop->startSpeed = {2.2f * r, 3.6f * r};
    pop->startSize = {0.07f * r, 0.14f * r};
    pop->Emit(popCount);
  }
  Squash();
}

void HoleJuice::Squash() {
  if (!body || _punch.IsActive()) return;  // a size-up's punch is the bigger show
  // Swallows can come faster than a squash ends, so the old one is dropped and the scale reset
  // before the next starts. With the default values x goes to 1.14 and z to 0.86 in 0.09 s, then
  // both return in 0.21 s.
  engine::DOKill(*body);
  body->SetLocalScale(1.0f);
  engine::Tweens::Sequence()
      .Append(engine::DOScale(*body, Vector3(1 + squash, 1, 1 - squash), squashTime * 0.3f)
                  .SetEase(engine::Ease::OutQuad))
      .Append(engine::DOScale(*body, Vector3(1), squashTime * 0.7f).SetEase(engine::Ease::OutBack))
      .SetTarget(*body, body->gameObject());
}

void HoleJuice::SizedUp() {
  if (body) {
    engine::DOKill(*body);
    body->SetLocalScale(1.0f);
    _punch = engine::DOPunchScale(*body, Vector3(punch, 0, punch), punchTime, 6, 0.6f);
  }
  if (flash) {
    engine::Transform& ring = flash->transform();
    engine::DOKill(ring);
    flash->SetActive(true);
    ring.SetLocalScale(1.0f);
    engine::DOScale(ring, flashReach, flashTime).SetEase(engine::Ease::OutQuad).OnComplete([ring = &ring] {
      ring->gameObject().SetActive(false);
    });
    if (auto* renderer = flash->GetComponent<engine::MeshRenderer>(); renderer && renderer->material()) {
      engine::Material* m = renderer->material().get();
      // Tied to the ring like its growth, so the DOKill above stops both when another size-up
      // comes mid-flash. Both last flashTime, so the fade reaches 0 as the ring is hidden.
      engine::Tweens::FromTo([m](float a) { m->color.a = a; }, 0.9f, 0.0f, flashTime)
          .SetEase(engine::Ease::InQuad)
          .SetTarget(ring, *flash);
    }
  }
}

}  // namespace pitmaw
