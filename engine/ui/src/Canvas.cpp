/*
 * Keeps the list of enabled canvases and, for each canvas, the scale and offset that take canvas
 * units to window pixels. OnEnable registers a canvas and places it; UpdateMapping has to run
 * again when the window size changes, because the conversions only read the stored values. Nested
 * canvases convert through their root's mapping, and the two free functions at the end use it to
 * relate a rectangle to the screen.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {
namespace {

std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> list;
  return list;
}
std::vector<Canvas*>& Sorted() {
  static std::vector<Canvas*> list;
  return list;
}
uint64_t& EnableCounter() {
  static uint64_t n = 0;
  return n;
}

}  // namespace

void Canvas::Awake() {
  assert(gameObject().rectTransform() && "a Canvas needs a UI object (CreateUIObject)");
}

void Canvas::OnEnable() {
  // Enabling a canvas again gives it a new, higher number, so it then sorts last among canvases of
  // equal sortOrder.
  _enableOrder = ++EnableCounter();
  Enabled().push_back(this);
  // Placed at once, so points can be mapped before the first layout pass.
  UpdateMapping(Input::screenSize());
}

void Canvas::OnDisable() { std::erase(Enabled(), this); }

// The result is one shared buffer that the next call refills, so a caller that may cause another
// call while iterating needs its own copy.
const std::vector<Canvas*>& Canvas::SortedRoots() {
  auto& sorted = Sorted();
  sorted.clear();
  for (Canvas* c : Enabled())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) sorted.push_back(c);
  // Ties need the enable order because std::sort does not keep equal elements in place. Sort
  // orders 0, 5, 0, enabled in that sequence, come out as first, third, second.
  std::sort(sorted.begin(), sorted.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->_enableOrder < b->_enableOrder;
  });
  return sorted;
}

// The search starts at the parent, so the canvas cannot count as its own ancestor.
bool Canvas::isRootCanvas() const {
  const GameObject* parent = gameObject().parentObject();
  return !parent || !parent->GetComponentInParent<Canvas>(true);
}

const Canvas& Canvas::root() const {
  // The loop runs to the top without stopping, so the last canvas found, the outermost one, wins.
  const Canvas* top = this;
  for (const GameObject* go = gameObject().parentObject(); go; go = go->parentObject())
    if (const Canvas* c = go->GetComponent<Canvas>()) top = c;
  return *top;
}

RectTransform& Canvas::rectTransform() const {
  RectTransform* rt = gameObject().rectTransform();
  assert(rt && "a Canvas needs a UI object (CreateUIObject)");
  return *rt;
}

void Canvas::UpdateMapping(Vector2 screen) {
  if (const CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    const CanvasScaler::Mapping m = scaler->Compute(screen);
    _scale = m.scale;
    _offset = m.offset;
    _size = m.canvasSize;
  } else {
    _scale = 1;
    _offset = {0, 0};
    _size = screen;
  }
  // The canvas rectangle: lower-left corner at the origin of canvas space.
  RectTransform& rt = rectTransform();
  if (rt.pivot() != Vector2(0, 0)) rt.SetPivot({0, 0});
  if (rt.sizeDelta() != _size) rt.SetSizeDelta(_size);
  // A canvas below another object keeps its own position and scale; for a root canvas,
  // canvasToScreenMatrix cancels them instead.
  if (rt.parent() == nullptr) {
    if (rt.localPosition() != Vector3(0)) rt.SetLocalPosition(Vector3(0));
    if (rt.localScale() != Vector3(1)) rt.SetLocalScale(Vector3(1));
  }
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  const Canvas& r = root();
  // The fallback to 1 avoids a division by zero. With scale 2 and offset (100, 0), screen point
  // (300, 50) becomes (100, 25).
  return (screen - r._offset) / (r._scale > 0 ? r._scale : 1.0f);
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const {
  const Canvas& r = root();
  return r._offset + canvas * r._scale;
}

Matrix4 Canvas::canvasToScreenMatrix() const {
  const Canvas& r = root();
  // GLM matrices are indexed by column, so m[3] holds the translation.
  Matrix4 m(1);
  m[0][0] = r._scale;
  m[1][1] = r._scale;
  m[3][0] = r._offset.x;
  m[3][1] = r._offset.y;
  // A root canvas below a plain object still takes its place as the origin of canvas space.
  if (r.gameObject().parentObject()) m = m * r.rectTransform().worldToLocalMatrix();
  return m;
}

bool ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screen, Vector2& local) {
  const Canvas* canvas = rect.gameObject().GetComponentInParent<Canvas>(true);
  if (!canvas) return false;
  // The product goes from local to world to screen; its inverse takes the pointer back, also for
  // rotated or scaled rectangles.
  const Matrix4 toLocal = glm::inverse(canvas->canvasToScreenMatrix() * rect.localToWorldMatrix());
  const Vector4 p = toLocal * Vector4(screen.x, screen.y, 0, 1);
  local = {p.x, p.y};
  return true;
}

// Gives the upright box around the four corners, so a rotated rectangle gets a box larger than
// itself. Without a canvas the world coordinates are used as they are.
void ScreenRectOf(const RectTransform& rect, Vector2& min, Vector2& max) {
  const Canvas* canvas = rect.gameObject().GetComponentInParent<Canvas>(true);
  const Matrix4 m = canvas ? canvas->canvasToScreenMatrix() : Matrix4(1);
  Vector3 corners[4];
  rect.GetWorldCorners(corners);
  min = Vector2(1e30f);
  max = Vector2(-1e30f);
  for (const Vector3& c : corners) {
    const Vector4 p = m * Vector4(c, 1);
    min = glm::min(min, Vector2(p.x, p.y));
    max = glm::max(max, Vector2(p.x, p.y));
  }
}

}  // namespace engine
