/*
 * Flattens the scene into one RenderFrame: fog and light once, then a view for each camera with
 * its own list of batches. Instance matrices, particles and trail vertices of all views share the
 * frame's arrays, and a batch names its part by first index and count, so its entries must be
 * appended without a gap. Within a view the order is hole masks, pits, meshes, particles, trails.
 * The item and matrix lists are scratch storage that each view refills.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/HoleMask.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

using Planes = std::array<Vector4, 6>;

// The six planes of the view volume, normals pointing inside.
Planes FrustumPlanes(const Matrix4& m) {
  // glm stores columns, so a row takes element i of each one. Clip space keeps points with x, y
  // and z between -w and w, hence row 3 plus or minus each other row.
  auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Planes p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
              row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  // With unit normals the plane equation gives a distance in metres, which SphereVisible compares
  // with a radius.
  for (Vector4& plane : p) plane /= glm::length(Vector3(plane));
  return p;
}

// Errs on the side of drawing: a sphere outside near an edge of the volume can pass, since it need
// only be fully behind one plane to be dropped.
bool SphereVisible(const Planes& planes, const Vector3& c, float r) {
  for (const Vector4& p : planes)
    if (glm::dot(Vector3(p), c) + p.w < -r) return false;
  return true;
}

constexpr float kRestingDip = 0.05f;  // metres an object may reach into a floor and count as on it

// Layers outside 0 to 31 have no bit in the mask and are not drawn; the range test also keeps the
// shift defined.
bool InMask(const Camera& camera, const GameObject& object) {
  const int layer = object.layer();
  return layer >= 0 && layer < 32 && (camera.cullingMask & (1u << static_cast<uint32_t>(layer))) != 0;
}

// Queue in the top 16 bits, then 24 bits each of material and mesh id: queue 2000, material 3,
// mesh 5 gives 0x07D0000003000005. Ids that wrap past 24 bits can only worsen the grouping,
// because batches are split by comparing pointers.
uint64_t KeyOf(const Material& material, const Mesh& mesh) {
  const auto queue = static_cast<uint64_t>(std::clamp(material.renderQueue(), 0, 0xFFFF));
  return (queue << 48) | (static_cast<uint64_t>(material.id() & 0xFFFFFFu) << 24) | (mesh.id() & 0xFFFFFFu);
}

// The first three columns' lengths are the scales of the local axes. Squares are compared, so one
// square root is enough.
float MaxScale(const Matrix4& m) {
  const float sx = glm::dot(Vector3(m[0]), Vector3(m[0]));
  const float sy = glm::dot(Vector3(m[1]), Vector3(m[1]));
  const float sz = glm::dot(Vector3(m[2]), Vector3(m[2]));
  return std::sqrt(std::max({sx, sy, sz}));
}

}  // namespace

// Built once and stretched for each hole by its instance matrix. Batches keep raw pointers to
// these meshes, so the builder must outlive the use of its frames.
FrameBuilder::FrameBuilder() : _maskDisc(primitives::Disc(1.0f, 48)), _pit(primitives::PitInterior(48)) {}

void FrameBuilder::Build(RenderFrame& frame) {
  frame.Clear();

  const RenderSettings& settings = RenderSettings::Get();
  frame.fog = {settings.fog, settings.fogColor, settings.fogStartDistance, settings.fogEndDistance};
  frame.light.ambient = settings.ambientLight;
  if (Light* light = Light::main()) {
    frame.light.present = true;
    frame.light.direction = light->direction();
    frame.light.color = light->color;
    frame.light.intensity = light->intensity;
  } else {
    frame.light.present = false;
    frame.light.intensity = 0;
  }

  // The sort works on a copy and leaves the registry's order alone. Being stable, it draws cameras
  // of equal depth in registry order.
  _cameras.assign(Camera::All().begin(), Camera::All().end());
  // Previews into textures first (the interface may show them this frame), then by depth.
  std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
    if ((a->targetTexture != nullptr) != (b->targetTexture != nullptr)) return a->targetTexture != nullptr;
    return a->depth < b->depth;
  });
  for (Camera* camera : _cameras) BuildView(frame, *camera);
}

void FrameBuilder::BuildView(RenderFrame& frame, Camera& camera) {
  // The texture has to exist before its id is read for the view.
  if (camera.targetTexture && !camera.targetTexture->IsCreated()) camera.targetTexture->Create();
  RenderView& view = frame.AddView();
  view.target = camera.targetTexture ? camera.targetTexture->texture() : 0;
  view.width = camera.pixelWidth();
  view.height = camera.pixelHeight();
  view.view = camera.worldToCameraMatrix();
  view.projection = camera.projectionMatrix();
  view.viewProjection = view.projection * view.view;
  view.eye = camera.transform().position();
  view.clear = camera.clearFlags;
  view.clearColor = camera.backgroundColor;
  const Planes planes = FrustumPlanes(view.viewProjection);
  const Vector3 forward = camera.transform().forward();
  // Pixels one metre spans at clip-space w = 1 (a perspective view divides by the depth).
  const float pixelsAtUnitW = std::abs(view.projection[1][1]) * 0.5f * static_cast<float>(view.height);

  // Openings first: the stencil must be set before any floor is drawn.
  const auto masksFirst = static_cast<uint32_t>(frame.instances.size());
  for (HoleMask* hole : HoleMask::All()) {
    if (!InMask(camera, hole->gameObject())) continue;
    if (view.holes.size() == RenderView::kMaxHoles) {
      if (!_warnedHoleCount)
        LogWarning("FrameBuilder: more than {} holes in view; '{}' and any further ones are not cut out",
                   RenderView::kMaxHoles, hole->gameObject().name());
      _warnedHoleCount = true;
      break;
    }
    HoleView& h = view.holes.emplace_back();
    h.centre = hole->transform().position();
    // The lower limit keeps the instance matrix invertible when a hole is scaled to nothing.
    h.radii = glm::max(hole->worldRadii(), Vector2(1e-4f));
    h.shadeDepth = hole->worldShadeDepth();
    h.wall = hole->wallColor;
    h.deep = hole->pitMaterial()->color;
    frame.instances.push_back(glm::translate(Matrix4(1), h.centre) *
                              glm::scale(Matrix4(1), Vector3(h.radii.x, 1, h.radii.y)));
  }
  const auto masks = static_cast<uint32_t>(view.holes.size());
  if (masks > 0) {
    // One instanced draw covers all masks, since their matrices were pushed back to back from
    // masksFirst.
    view.batches.push_back({BatchKind::HoleMask, _maskDisc.get(), nullptr, 0, masksFirst, masks});
    uint32_t index = 0;
    // Pits need a second pass, as their matrices would otherwise break up the run of mask
    // matrices. This loop must skip the same objects in the same order as the first, or index
    // would pair a pit with another hole's view data. Each pit is its own batch because each hole
    // has its own material.
    for (HoleMask* hole : HoleMask::All()) {
      if (index == masks) break;
      if (!InMask(camera, hole->gameObject())) continue;
      const HoleView& h = view.holes[index];
      const auto first = static_cast<uint32_t>(frame.instances.size());
      frame.instances.push_back(glm::translate(Matrix4(1), h.centre) *
                                glm::scale(Matrix4(1), Vector3(h.radii.x, hole->worldPitDepth(), h.radii.y)));
      view.batches.push_back({BatchKind::Pit, _pit.get(), hole->pitMaterial().get(), 0, first, 1, index});
      ++index;
    }
  }

  // Meshes. Whatever reaches lower than this is drawn by the holes' shading (a hair under the
  // floor does not count: resting objects sink that far into it, and the floor hides it).
  float clipBelow = -std::numeric_limits<float>::infinity();
  // The highest hole decides: openings at heights 0 and 2 give 1.95. Without holes the value stays
  // at minus infinity and no mesh is marked as clipped.
  for (const HoleView& h : view.holes) clipBelow = std::max(clipBelow, h.centre.y - kRestingDip);
  _items.clear();
  _matrices.clear();
  for (MeshRenderer* renderer : MeshRenderer::All()) {
    const Mesh* mesh = renderer->mesh().get();
    const Material* material = renderer->material().get();
    if (!mesh || !material || mesh->indices.empty()) continue;
    if (!InMask(camera, renderer->gameObject())) continue;
    const Matrix4& m = renderer->transform().localToWorldMatrix();
    const MeshBounds& bounds = mesh->bounds();
    const Vector3 centre = Vector3(m * Vector4(bounds.center, 1));
    // Culling uses the full mesh's bounds, before a level of detail replaces the pointer.
    if (!SphereVisible(planes, centre, bounds.radius * MaxScale(m))) continue;
    // Depth along the view direction, not distance from the eye; the sort below relies on it.
    const float depth = glm::dot(centre - view.eye, forward);
    // The lowest corner of the mesh's box in the world.
    const float reach = std::abs(m[0][1]) * bounds.extents.x + std::abs(m[1][1]) * bounds.extents.y +
                        std::abs(m[2][1]) * bounds.extents.z;
    if (!mesh->lods.empty()) {
      // For this projection w is the view depth. The limit covers a centre at or behind the eye,
      // whose mesh can still reach into view.
      const float w = std::max((view.viewProjection * Vector4(centre, 1)).w, 1e-3f);
      // At a 90 degree field of view and 1080 rows pixelsAtUnitW is 540, so an unscaled mesh 10
      // metres away gets 54 pixels per metre. The chosen level goes into the key and the item, so
      // instances batch by level.
      mesh = &mesh->ForPixelsPerMetre(MaxScale(m) * pixelsAtUnitW / w);
    }
    // The item refers to its matrix by index, so sorting does not move matrices around.
    _items.push_back({KeyOf(*material, *mesh), depth, static_cast<uint32_t>(_matrices.size()), mesh, material,
                      centre.y - reach < clipBelow});
    _matrices.push_back(m);
  }
  // Opaque queues by key (state changes stay low), each batch front to back; sorted queues back
  // to front, by queue first.
  std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
    const bool sa = a.material->sortsByDistance(), sb = b.material->sortsByDistance();
    if (sa != sb) return sb;  // opaque before sorted
    if (!sa) {
      if (a.key != b.key) return a.key < b.key;
      // Clipped instances follow the unclipped ones of the same key, which keeps each group in one
      // run.
      if (a.clipped != b.clipped) return b.clipped;
      return a.depth < b.depth;
    }
    const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    if (qa != qb) return qa < qb;
    if (a.depth != b.depth) return a.depth > b.depth;
    // At equal depth the key brings like items together, so they can still share a batch.
    return a.key < b.key;
  });
  DrawBatch* open = nullptr;
  for (const Item& item : _items) {
    // Only neighbours merge, which preserves the sorted order: a transparent sequence A, B, A
    // becomes three batches.
    if (!open || open->mesh != item.mesh || open->material != item.material ||
        open->clipped != item.clipped) {
      view.batches.push_back({BatchKind::Mesh, item.mesh, item.material, 0,
                              static_cast<uint32_t>(frame.instances.size()), 0, 0, item.clipped});
      // Taken again after each push, because growing the vector can move its elements.
      open = &view.batches.back();
    }
    frame.instances.push_back(_matrices[item.matrix]);
    ++open->count;
  }

  // Particles: one batch per texture in use.
  for (ParticleSystem* system : ParticleSystem::All()) {
    if (system->particleCount() == 0 || !InMask(camera, system->gameObject())) continue;
    // Systems sharing a texture extend the last batch; another texture starts a new one.
    DrawBatch* batch = view.batches.empty() ? nullptr : &view.batches.back();
    // A batch of another kind at the end, such as the last mesh batch, also forces a new one.
    if (!batch || batch->kind != BatchKind::Particles || batch->texture != system->texture) {
      view.batches.push_back({BatchKind::Particles, nullptr, nullptr, system->texture,
                              static_cast<uint32_t>(frame.particles.size()), 0});
      batch = &view.batches.back();
    }
    const float look = system->look == ParticleSystem::Look::Confetti ? 1.0f : 0.0f;
    for (const auto& p : system->particles()) {
      const Color c = system->ColorOf(p);
      const float tumble = look > 0 ? std::cos(p.tumblePhase) : 1.0f;
      // The third vector carries rotation, tumble and look. Confetti's tumble is a cosine between
      // -1 and 1; other particles send 1.
      frame.particles.push_back({Vector4(p.position, system->SizeOf(p)), Vector4(c.r, c.g, c.b, c.a),
                                 Vector4(p.rotation, tumble, look, 0)});
      ++batch->count;
    }
  }

  // Trails: every ribbon of the view in one list of triangles.
  const auto trailFirst = static_cast<uint32_t>(frame.trailVertices.size());
  const double now = Time::time();
  for (TrailRenderer* trail : TrailRenderer::All()) {
    // Skipping a lifetime of zero or less also protects the division by trail->time below.
    if (trail->time <= 0 || !InMask(camera, trail->gameObject())) continue;
    const auto& points = trail->points();
    if (points.empty()) continue;
    const Vector3 head = trail->transform().position();
    // The head follows the object between samples.
    const Vector3 tail = head - points.back().position;
    // The live position counts as an extra point once it is more than 0.1 mm from the last sample
    // (1e-8 is a squared length). A ribbon needs at least two points.
    const size_t count = points.size() + (glm::dot(tail, tail) > 1e-8f ? 1 : 0);
    if (count < 2) continue;
    auto positionAt = [&](size_t i) { return i < points.size() ? points[i].position : head; };
    auto ageAt = [&](size_t i) {
      return i < points.size() ? static_cast<float>(now - points[i].birth) : 0.0f;
    };
    Vector3 prevLeft{0}, prevRight{0};
    uint32_t prevColor = 0;
    for (size_t i = 0; i < count; ++i) {
      const Vector3 p = positionAt(i);
      // The tangent spans both neighbours; clamping the indices makes it one-sided at the two
      // ends.
      const Vector3 next = positionAt(std::min(i + 1, count - 1));
      const Vector3 prev = positionAt(i == 0 ? 0 : i - 1);
      Vector3 tangent = next - prev;
      if (glm::dot(tangent, tangent) < 1e-12f) tangent = forward;
      // Perpendicular to both the path and the line to the eye, so the ribbon turns its face to
      // the camera. The product vanishes when the path points at the eye; the fallbacks keep
      // normalize from dividing by zero.
      Vector3 side = glm::cross(tangent, view.eye - p);
      if (glm::dot(side, side) < 1e-12f) side = glm::cross(tangent, Vector3(0, 1, 0));
      if (glm::dot(side, side) < 1e-12f) side = Vector3(1, 0, 0);
      // t is the share of life used, not the position along the ribbon: with a lifetime of 0.5 s,
      // a point 0.1 s old gives 0.2. Points past their lifetime are held at 1.
      const float t = math::Clamp01(ageAt(i) / trail->time);
      side = glm::normalize(side) * (trail->WidthAt(t) * 0.5f);
      const uint32_t color = PackColor(trail->colorGradient.Evaluate(t));
      const Vector3 left = p - side, right = p + side;
      if (i > 0) {
        // Each pair of neighbouring points adds two triangles, so 5 points give 24 vertices.
        // Separate triangles let all ribbons share one batch without joining up.
        frame.trailVertices.insert(frame.trailVertices.end(), {{prevLeft, prevColor},
                                                               {prevRight, prevColor},
                                                               {right, color},
                                                               {prevLeft, prevColor},
                                                               {right, color},
                                                               {left, color}});
      }
      prevLeft = left;
      prevRight = right;
      prevColor = color;
    }
  }
  const auto trailCount = static_cast<uint32_t>(frame.trailVertices.size()) - trailFirst;
  if (trailCount > 0)
    view.batches.push_back({BatchKind::Trails, nullptr, nullptr, 0, trailFirst, trailCount});
}

}  // namespace engine
